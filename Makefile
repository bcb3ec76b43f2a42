# Thin wrapper around CMake.
#   make        build the programs (Release) under build/, laid out in build/dist/
#   make run    build them, then compile the sample program examples/blink.bas with lodrel and
#               show its report; fails when the sample does not compile (lodrel's exit status)
#   make test   build with AddressSanitizer and UndefinedBehaviorSanitizer and run every test
#   make bench  build and run the benchmarks (needs Google Benchmark)
#   make fuzz   build the libFuzzer targets with clang and run each for FUZZ_SECONDS (only those
#               of FUZZ_TARGETS when it names some, e.g. FUZZ_TARGETS="compile include")
#   make values run the random expression tester of the test build: COUNT expressions from each
#               of SEEDS seeds from SEED (WITHOUT: what not to draw, see docs/values.md)
# WERROR=ON (as a make argument or in the environment) makes every compiler warning an error;
# CI builds so.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR ?= OFF
FUZZ_SECONDS ?= 10
FUZZ_TARGETS ?=
SEED ?= 1
SEEDS ?= 1
COUNT ?= 1000
WITHOUT ?=
# The tests build with clang where it links the sanitizers: it compiles them in little more
# than half GCC's time, and its UndefinedBehaviorSanitizer also checks float conversions.
# Elsewhere, and with TEST_CXX=g++, they build with the system's compiler.
TEST_CXX ?= $(shell echo 'int main() {}' | clang++ -x c++ -fsanitize=address,undefined -o /dev/null - >/dev/null 2>&1 && echo clang++ || echo c++)

.PHONY: all run test bench fuzz values clean

all:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZENT_TESTS=OFF -DZENT_WERROR=$(WERROR)
	cmake --build build -j $(JOBS)

# The outputs go beside the source, so the run works on a copy in build/run/.
run: all
	mkdir -p build/run
	cp examples/blink.bas build/run/blink.bas
	@./build/dist/lodrel build/run/blink.bas; status=$$?; \
	echo "lodrel exit status $$status"; \
	echo "--- build/run/blink.qer:"; cat build/run/blink.qer; \
	exit $$status

# One test at a time a core: a test that starts the programs waits on each in turn, so a chain
# keeps one core busy. The longest tests take about half a minute; TEST_TIMEOUT stops a test
# that hangs, where the run would otherwise wait for it without end.
TEST_TIMEOUT ?= 600

test:
	CXX=$(TEST_CXX) cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DZENT_SANITIZE=ON -DZENT_TESTS=ON -DZENT_WERROR=$(WERROR)
	cmake --build build/test -j $(JOBS)
	ctest --test-dir build/test --output-on-failure -j $(JOBS) --timeout $(TEST_TIMEOUT)

bench:
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DZENT_TESTS=OFF -DZENT_BENCHMARKS=ON -DZENT_WERROR=$(WERROR)
	cmake --build build/bench -j $(JOBS)
	./build/bench/bench/zent_bench

fuzz:
	CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENT_FUZZ=ON -DZENT_TESTS=OFF -DZENT_WERROR=$(WERROR)
	cmake --build build/fuzz -j $(JOBS)
	fuzz/run.sh build/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

values:
	CXX=$(TEST_CXX) cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DZENT_SANITIZE=ON -DZENT_TESTS=ON -DZENT_WERROR=$(WERROR)
	cmake --build build/test -j $(JOBS) --target expression_values
	./build/test/tests/expression_values --seed $(SEED) --seeds $(SEEDS) --count $(COUNT) $(if $(WITHOUT),--without $(WITHOUT))

clean:
	rm -rf build
