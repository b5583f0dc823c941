# The two commands of the README, and a few helpers.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: play test deps configure build contact-sheet levels-report clean web web-serve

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
	rm -rf $(BUILD) $(WEB_BUILD)

# The browser version in $(WEB_BUILD)/site, with the desktop build's assets. Its libraries are
# built from Debian's sources once per machine (~/.cache/ridgeline-web, scripts/web-deps).
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
web: configure
	cmake --build $(BUILD) -j $(JOBS) --target assets_pictures assets_sounds levels
	JOBS=$(JOBS) ./scripts/web-build $(WEB_BUILD) $(BUILD)/assets $(WEB_CMAKE_FLAGS)

web-serve: web
	./scripts/web-serve --port $(WEB_PORT) --root $(WEB_BUILD)/site

# One PNG of every picture with its name and size, and the screens laid out with them, for review.
contact-sheet: configure
	cmake --build $(BUILD) --target assets_pictures
	python3 tools/pictures/contact_sheet.py --src assets/pictures --assets $(BUILD)/assets \
	  --out $(BUILD)/contact-sheet.png

# Every level ridden by the autopilot (starting bike, then the garage), measured and drawn:
# $(BUILD)/levels-report/index.md with a profile picture per level. Two rides at a time.
REPORT_JOBS ?= 2
levels-report: configure
	cmake --build $(BUILD) -j $(JOBS) --target autopilot
	./$(BUILD)/autopilot --report $(BUILD)/levels-report --jobs $(REPORT_JOBS)
