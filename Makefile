# The make targets behind the README's two commands (./build.sh installs make
# first where it is missing):
#   make run    installs what is missing, builds, and starts the game on the sample data
#   make test   installs what is missing, builds with warnings as errors, and runs every test
#   make fuzz-long  before a release: every fuzz target for an hour (not in CI)
# Options: make run ARGS="--headless --frames 600"   JOBS=8

BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_LONG_SECONDS ?= 3600
ARGS       ?=

.PHONY: all deps build run test test-main test-asan test-tsan fuzz-build test-fuzz fuzz-long bench clean

all: build

deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash tools/run-game.sh $(BUILD) $(ARGS)

test: deps test-main test-asan test-tsan test-fuzz

test-main:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every test once more, the whole-program runs too, under AddressSanitizer
# and UndefinedBehaviorSanitizer.
test-asan:
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_WERROR=ON -DQM_SANITIZE=ON -DQM_BUILD_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The kit's threaded tests (worker pool, file loader, mixer and streaming,
# texture decoding, the frame loop; QM_THREADED_TEST_PROGRAMS in
# kit/CMakeLists.txt) and a run of the game's title with its music
# streaming (tests/runs.cmake) under ThreadSanitizer: only those test
# programs and the game with its folder are built (target threaded_tests).
test-tsan:
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_WERROR=ON -DQM_TSAN=ON -DQM_BUILD_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target threaded_tests
	cd $(TSAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L threads

# The readers of outside bytes built for libFuzzer: the game's libraries
# built by clang (QM_BUILD_FUZZ) and a target per tools/fuzz/fuzz_*.cpp. A
# fuzz folder configured from another source folder (an older layout) is
# made anew.
fuzz-build:
	@if [ -f $(FUZZ_BUILD)/CMakeCache.txt ] && \
	    ! grep -qx 'CMAKE_HOME_DIRECTORY:INTERNAL=$(CURDIR)' $(FUZZ_BUILD)/CMakeCache.txt; then \
	  rm -rf $(FUZZ_BUILD); \
	fi
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_WERROR=ON -DQM_BUILD_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Short, bounded fuzzing runs (CI): every target at once for FUZZ_SECONDS.
test-fuzz: fuzz-build
	bash tools/fuzz/run-all.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Long fuzzing runs before a release, not in CI: every target at once for
# FUZZ_LONG_SECONDS (an hour) each, at low priority. The corpus of every
# run stays in $(FUZZ_BUILD)/corpus and grows from run to run; a finding is
# kept in $(FUZZ_BUILD)/findings/TARGET/.
fuzz-long: deps fuzz-build
	nice bash tools/fuzz/run-all.sh $(FUZZ_BUILD) $(FUZZ_LONG_SECONDS)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
