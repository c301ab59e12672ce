# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Porukami: `make run` builds and starts the game, `make test` builds and runs every test.
# Each build is a preset of the one CMake project (CMakePresets.json): desktop, dev, sanitize, web.
BUILD ?= build
BUILD_ASAN := build-asan
BUILD_WEB := build-web
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)
export CTEST_PARALLEL_LEVEL := $(JOBS)

.PHONY: run build build-dev test test-fast test-sanitize test-web web web-serve bench bench-web install uninstall package \
  deps clean

# What building and running the program needs, and nothing more.
deps:
	@tools/install-deps.sh run

# The program alone, as a player builds it.
build:
	cmake --preset desktop
	cmake --build --preset desktop

run: deps build
	$(BUILD)/porukami

# The whole suite: the desktop build's tests, the same under AddressSanitizer and UBSan, the web edition.
test:
	@tools/install-deps.sh test
	$(MAKE) test-fast
	$(MAKE) test-sanitize
	$(MAKE) test-web

build-dev:
	cmake --preset dev
	cmake --build --preset dev

test-fast:
	cmake --workflow --preset dev

test-sanitize:
	cmake --workflow --preset sanitize

# The web edition: the core in WebAssembly, the page in $(BUILD_WEB)/site.
web:
	@tools/install-deps.sh web
	cmake --preset web
	cmake --build --preset web

# Served on 127.0.0.1 only.
web-serve: web
	cmake --build --preset web --target serve

# The page in headless Chromium and Firefox, played through real mouse input.
test-web:
	@tools/install-deps.sh test
	cmake --workflow --preset web

# Start-up, opening, timer fidelity, idle cost and memory, each beside its reference.
bench:
	@tools/install-deps.sh bench
	$(MAKE) build-dev
	bench/run.sh $(BUILD)

# The web edition: transfer size, page load to the menu, input to response.
bench-web: web
	/usr/bin/python3 bench/web_bench.py $(BUILD_WEB)/site

# The files installed and the folders made for them are written down in $(INSTALLED).
INSTALLED ?= $(BUILD)
install: build
	DESTDIR="$(DESTDIR)" tools/install.sh install $(BUILD) $(PREFIX) $(INSTALLED)

# Removes exactly what `make install` put there, and nothing else (DESTDIR is in the lists already).
uninstall:
	tools/install.sh uninstall $(INSTALLED)

# A Debian package in $(BUILD), for handing the game on.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_WEB)
