# The make targets behind the README's two commands (./build.sh installs make
# first where it is missing):
#   make run    installs what is missing, builds, and starts the game on the sample data
#   make test   installs what is missing, builds with warnings as errors, and runs every test
# Options: make run ARGS="--headless --frames 600"   JOBS=8

BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 60
ARGS       ?=

.PHONY: all deps build run test test-main test-asan test-tsan test-fuzz bench clean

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
# kit/CMakeLists.txt) under ThreadSanitizer: only the kit's libraries and
# those test programs are built.
test-tsan:
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_WERROR=ON -DQM_TSAN=ON -DQM_BUILD_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target kit_threaded_tests
	cd $(TSAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L threads

# Short, bounded fuzzing runs of the readers of outside bytes: the game's
# libraries built by clang for libFuzzer (QM_BUILD_FUZZ), every target at
# once for FUZZ_SECONDS. A fuzz folder configured from another source folder
# (an older layout) is made anew.
test-fuzz:
	@if [ -f $(FUZZ_BUILD)/CMakeCache.txt ] && \
	    ! grep -qx 'CMAKE_HOME_DIRECTORY:INTERNAL=$(CURDIR)' $(FUZZ_BUILD)/CMakeCache.txt; then \
	  rm -rf $(FUZZ_BUILD); \
	fi
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_WERROR=ON -DQM_BUILD_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash tools/fuzz/run-all.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
