# Thin wrapper around CMake.
#   make        build the release tree under build/ (programs in build/dist/)
#   make run    compile the sample program examples/blink.bas with lodrel and show its report
#   make test   build with AddressSanitizer and UndefinedBehaviorSanitizer and run every test
#   make bench  build and run the benchmarks (needs Google Benchmark)
#   make fuzz   build the libFuzzer targets with clang and run each for FUZZ_SECONDS
# WERROR=ON (as a make argument or in the environment) makes every compiler warning an error;
# CI builds so.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR ?= OFF
FUZZ_SECONDS ?= 10

.PHONY: all run test bench fuzz clean

all:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZENT_TESTS=OFF -DZENT_WERROR=$(WERROR)
	cmake --build build -j $(JOBS)

# The outputs go beside the source, so the run works on a copy in build/run/.
run: all
	mkdir -p build/run
	cp examples/blink.bas build/run/blink.bas
	./build/dist/lodrel build/run/blink.bas; echo "lodrel exit status $$?"
	@echo "--- build/run/blink.qer:"
	@cat build/run/blink.qer

test:
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DZENT_SANITIZE=ON -DZENT_TESTS=ON -DZENT_WERROR=$(WERROR)
	cmake --build build/test -j $(JOBS)
	ctest --test-dir build/test --output-on-failure -j $(JOBS)

bench:
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DZENT_TESTS=OFF -DZENT_BENCHMARKS=ON -DZENT_WERROR=$(WERROR)
	cmake --build build/bench -j $(JOBS)
	./build/bench/bench/zent_bench

fuzz:
	CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENT_FUZZ=ON -DZENT_TESTS=OFF -DZENT_WERROR=$(WERROR)
	cmake --build build/fuzz -j $(JOBS)
	fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
