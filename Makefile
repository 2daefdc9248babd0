# The README's commands. Thin wrappers over CMake and CTest.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLINO_WERROR=ON

.PHONY: all deps build build-tools test run bench bench-web clean
.PHONY: test-sanitize fuzz soak lint package test-package netlab

all: build

deps:
	@scripts/install-deps

# The benchmarks, load generators and soak tools are built only for the
# targets that run them.
configure = cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) -DPARLINO_BUILD_BENCH=$(1) >/dev/null

build: deps
	@$(call configure,OFF)
	@cmake --build $(BUILD)

build-tools: deps
	@scripts/install-deps --bench
	@$(call configure,ON)
	@cmake --build $(BUILD)

# The web page's tests run on npm packages, installed into the build tree.
web-modules = tests/web/install-modules $(1)/tests/web/npm

test: build
	@$(call web-modules,$(BUILD))
	cd $(BUILD) && ctest --output-on-failure -j2 --timeout 600

run: build
	@scripts/run-programs $(BUILD)

bench: build-tools
	@scripts/run-benchmarks $(BUILD)

# A room of 200 web users and 200 wire clients: memory per web user and the
# fan-out latency to both kinds.
bench-web: build-tools
	$(BUILD)/bin/parlino-bench-webroom $(BUILD)/bin

# The whole test suite built with AddressSanitizer and UBSan; any report
# fails its test. Leaks inside Qt's own libraries are suppressed, ours never.
ASAN_BUILD ?= build-asan
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
test-sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLINO_WERROR=ON \
		-DPARLINO_SANITIZE=ON -DPARLINO_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(ASAN_BUILD)
	@$(call web-modules,$(ASAN_BUILD))
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j2 --timeout 900

# The libFuzzer targets (clang), each run FUZZ_SECONDS on a copy of its seeds.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps --fuzz
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DPARLINO_FUZZ=ON -DPARLINO_BUILD_TESTS=OFF -DPARLINO_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) --target parlino_fuzz_targets
	@fuzz/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The house rules: the layout of .clang-format over every C++ file, the
# checks of .clang-tidy over the product code.
lint: build
	@scripts/install-deps --lint
	@scripts/lint $(BUILD)

# The network-namespace suite's long tables: every scenario on every
# emulated network condition, 20 tries each (root; not part of make test,
# which runs a few tries of each). NETLAB_PROGRAMS=<folder> measures the
# programs of another build.
netlab: build
	@scripts/run-netlab $(BUILD) $(NETLAB_PROGRAMS)

# The soak tests against the real programs (long; not part of make test).
soak: build-tools
	@scripts/run-soak $(BUILD)

# The Debian package, parlino_<version>_<arch>.deb in $(BUILD), from the
# install rules (CPack, dependencies from dpkg-shlibdeps).
package: build
	@scripts/install-deps --package
	@cmake --build $(BUILD) --target package
	@ls $(BUILD)/parlino_*.deb

# The package checked as a user's machine gets it: lintian, then unpacked
# into a scratch root, every file where the desktop expects it, the programs
# run from there, the unit verified.
test-package: package
	@scripts/test-package $(BUILD)

clean:
	rm -rf $(BUILD)
