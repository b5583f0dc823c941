# The two commands of the README, and a few helpers.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
# Builds print warnings and errors only; `make VERBOSE=1 ...` shows every command.
QUIET_FLAGS = --log-level=WARNING -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_TARGET_MESSAGES=OFF

.PHONY: play test deps configure build sanitize soak install deb contact-sheet levels-report clean web web-serve

play: build
	./$(BUILD)/ridgeline

test: CMAKE_FLAGS += -DRL_WERROR=ON
test: build sanitize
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
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(WEB_BUILD)

# The browser version in $(WEB_BUILD)/site, with the desktop build's assets. Its libraries are
# built from Debian's sources once per machine (~/.cache/ridgeline-web, scripts/web-deps).
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
web: configure
	cmake --build $(BUILD) -j $(JOBS) --target assets_pictures assets_sounds levels
	JOBS=$(JOBS) ./scripts/web-build $(WEB_BUILD) $(BUILD)/assets $(WEB_CMAKE_FLAGS)

web-serve: web
	./scripts/web-serve --port $(WEB_PORT) --root $(WEB_BUILD)/site

# The game built with AddressSanitizer and UndefinedBehaviorSanitizer (leaks too), in a folder of
# its own; the fault harness (tools/soak) runs it. `make test` runs a sample of the harness.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_TARGETS ?= ridgeline
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRL_SANITIZE=address,undefined \
	  -DRL_BUILD_BENCH=OFF $(QUIET_FLAGS) $(CMAKE_FLAGS)
	@echo "building $(SANITIZE_BUILD)/ (warnings and errors only)"
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target $(SANITIZE_TARGETS) -- --no-print-directory

# The whole fault harness: every test under the sanitizers, 1000 soak runs over every level, mode
# and screen, 1000 kills while saving, a million inputs for each fuzz target, the hostile files.
SOAK_RUNS ?= 1000
SOAK_KILLS ?= 1000
FUZZ_RUNS ?= 1000000
SOAK_JOBS ?= 8
soak: SANITIZE_TARGETS = all
soak: build sanitize
	python3 tools/soak/soak.py --game $(SANITIZE_BUILD)/ridgeline --assets $(BUILD)/assets \
	  --runs $(SOAK_RUNS) --kills $(SOAK_KILLS) --fuzz $(BUILD)/fuzz --fuzz-runs $(FUZZ_RUNS) \
	  --unit-tests $(SANITIZE_BUILD) --jobs $(SOAK_JOBS); soak=$$?; \
	python3 tools/soak/hostile.py --game $(SANITIZE_BUILD)/ridgeline --assets $(BUILD)/assets && exit $$soak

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
