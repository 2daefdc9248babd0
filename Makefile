# The README's commands. Thin wrappers over CMake and CTest.
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLINO_WERROR=ON

.PHONY: all deps build test run bench clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD)

test: build
	cd $(BUILD) && ctest --output-on-failure -j2 --timeout 600

run: build
	@scripts/run-programs $(BUILD)

bench: build
	@scripts/install-deps --bench
	@scripts/run-benchmarks $(BUILD)

clean:
	rm -rf $(BUILD)
