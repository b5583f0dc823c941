# The two commands of the README, and a few helpers.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: play test deps configure build contact-sheet levels-report clean

play: build
	./$(BUILD)/ridgeline

test: CMAKE_FLAGS += -DRL_WERROR=ON
test: build
	cd $(BUILD) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD)

# One PNG of every picture with its name and size, and the screens laid out with them, for review.
contact-sheet: configure
	cmake --build $(BUILD) --target assets_pictures
	python3 tools/pictures/contact_sheet.py --src assets/pictures --assets $(BUILD)/assets \
	  --out $(BUILD)/contact-sheet.png

# Every level ridden by the autopilot (starting bike, then the garage), measured and drawn:
# $(BUILD)/levels-report/index.md with a profile picture per level. Two rides at a time.
# Then the human model's success rates, HUMAN_RIDES rides a level and bike, HUMAN_JOBS at a time:
# $(BUILD)/levels-report/human.md.
REPORT_JOBS ?= 2
HUMAN_JOBS ?= 8
HUMAN_RIDES ?= 20
levels-report: configure
	cmake --build $(BUILD) -j $(JOBS) --target autopilot humanrider
	./$(BUILD)/autopilot --report $(BUILD)/levels-report --jobs $(REPORT_JOBS)
	./$(BUILD)/humanrider --report $(BUILD)/levels-report --jobs $(HUMAN_JOBS) --rides $(HUMAN_RIDES)
