# User entry points: `make run` and `make test`. Everything else is a step of those two.
BUILD_DIR  ?= build/release
ASAN_DIR   ?= build/sanitize
JOBS       ?= $(shell nproc)
ARGS       ?=

# Headless environment of the tests: offscreen GL, silent audio, background pad events.
TEST_ENV = SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS=1

.PHONY: run test setup configure build sanitize-test

# `make` alone builds; only `make run` starts the player.
.DEFAULT_GOAL := build

run: build
	$(BUILD_DIR)/orvel-player $(ARGS)

test: build
	cd $(BUILD_DIR) && env $(TEST_ENV) ctest --output-on-failure -j $(JOBS)

setup:
	@bash tools/setup.sh

configure: setup
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer (used by CI).
sanitize-test: setup
	@cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DORVEL_SANITIZE=ON -DORVEL_BENCHMARKS=OFF >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && env $(TEST_ENV) ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)
