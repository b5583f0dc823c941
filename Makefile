# The two commands of the README, and a few helpers.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
# Builds print warnings and errors only; `make VERBOSE=1 ...` shows every command.
QUIET_FLAGS = --log-level=WARNING -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_TARGET_MESSAGES=OFF

.PHONY: play test deps configure build install deb contact-sheet levels-report clean web web-serve

play: build
	./$(BUILD)/ridgeline

test: CMAKE_FLAGS += -DRL_WERROR=ON
test: build
	SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
	  ./scripts/run-tests $(BUILD) -j $(JOBS) --timeout 600

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(QUIET_FLAGS) $(CMAKE_FLAGS)

build: configure
	@echo "building $(BUILD)/ (warnings and errors only)"
	cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

# The game, its assets, menu entry, metainfo, icons and manual page under $(PREFIX) (and $(DESTDIR)).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the same files under /usr: $(BUILD)/ridgeline_<version>_<arch>.deb.
deb: build
	cd $(BUILD) && cpack -G DEB --config CPackConfig.cmake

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
# Then the human model's success rates, HUMAN_RIDES rides a level and bike, HUMAN_JOBS at a time:
# $(BUILD)/levels-report/human.md.
REPORT_JOBS ?= 2
HUMAN_JOBS ?= 8
HUMAN_RIDES ?= 20
levels-report: configure
	cmake --build $(BUILD) -j $(JOBS) --target autopilot humanrider
	./$(BUILD)/autopilot --report $(BUILD)/levels-report --jobs $(REPORT_JOBS)
	./$(BUILD)/humanrider --report $(BUILD)/levels-report --jobs $(HUMAN_JOBS) --rides $(HUMAN_RIDES)
