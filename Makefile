# Front end for the CMake presets. Each target installs the Debian packages it lacks
# (as root; otherwise it prints the apt-get line and stops).
SHELL := /bin/bash
ENSURE := tools/ensure-packages.sh
JOBS ?= $(shell nproc)

.PHONY: all test unit asan checks linux linux-x11 linux-wayland linux-asan windows run bench fuzz \
	clean

all: linux windows

unit:
	@$(ENSURE) tools/packages/core.txt
	cmake --preset null >/dev/null
	cmake --build --preset null -j $(JOBS)

# The headless build once more with AddressSanitizer and UndefinedBehaviorSanitizer.
asan:
	@$(ENSURE) tools/packages/core.txt
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

# Layout (.clang-format), every end-to-end test file registered with CTest, and clang-tidy
# (.clang-tidy) over the headless, Linux and Windows builds.
checks: unit linux windows
	tools/check-format.sh
	tools/check-e2e-registered.sh build/linux build/windows
	tools/check-tidy.sh build/null build/linux build/windows

linux:
	@$(ENSURE) tools/packages/core.txt tools/packages/linux.txt tools/packages/wayland.txt
	cmake --preset linux >/dev/null
	cmake --build --preset linux -j $(JOBS)

# The Linux program with one display backend only (KREUZLICHT_X11, KREUZLICHT_WAYLAND): built,
# not tested.
linux-x11:
	@$(ENSURE) tools/packages/core.txt tools/packages/linux.txt
	cmake --preset linux-x11 >/dev/null
	cmake --build --preset linux-x11 -j $(JOBS)

linux-wayland:
	@$(ENSURE) tools/packages/core.txt tools/packages/linux.txt tools/packages/wayland.txt
	cmake --preset linux-wayland >/dev/null
	cmake --build --preset linux-wayland -j $(JOBS)

# The Linux program and its end-to-end tests with AddressSanitizer and UndefinedBehaviorSanitizer.
linux-asan:
	@$(ENSURE) tools/packages/core.txt tools/packages/linux.txt tools/packages/wayland.txt
	cmake --preset linux-asan >/dev/null
	cmake --build --preset linux-asan -j $(JOBS)

windows:
	@$(ENSURE) tools/packages/core.txt tools/packages/windows.txt
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)

# Builds everything and runs every test: the checks, the unit tests on the headless backend
# (plain and with sanitizers), then the end-to-end tests of the Linux program under Xvfb and
# headless sway (plain and with sanitizers) and of the Windows program under Wine. The Linux
# builds with one display backend are only built.
test: checks unit asan linux linux-x11 linux-wayland linux-asan windows
	ctest --preset null -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	ctest --preset linux -j 4
	ctest --preset linux-asan -j 4
	ctest --preset windows -j 4

# Runs the Linux program on $$DISPLAY; with no display, under a private Xvfb with a
# compositor, saving a screenshot.
run: linux
	tools/run.sh build/linux/kreuzlicht

# Runs the benchmark drivers and rewrites bench/RESULTS.md.
bench: unit linux windows
	bench/run.sh

# Fuzzes the number, shortcut and settings-file parsers for FUZZ_SECONDS each.
FUZZ_SECONDS ?= 60
fuzz:
	@$(ENSURE) tools/packages/core.txt tools/packages/fuzz.txt
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	tools/run-fuzzers.sh build/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
