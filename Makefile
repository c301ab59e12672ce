# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Porukami: `make run` builds and starts the game, `make test` builds and runs every test.
BUILD ?= build
BUILD_ASAN ?= build-asan
BUILD_WEB ?= build-web
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

.PHONY: run build test test-fast test-sanitize test-web web web-serve bench bench-web install package deps clean

deps:
	@tools/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: deps build
	$(BUILD)/porukami

# The whole suite: the normal build, then the same tests under AddressSanitizer and UBSan.
test: deps
	$(MAKE) test-fast
	$(MAKE) test-sanitize
	$(MAKE) test-web

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(BUILD_ASAN)/build.ninja:
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPORUKAMI_SANITIZE=ON

test-sanitize: $(BUILD_ASAN)/build.ninja
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --output-on-failure -j $(JOBS) -LE smoke

# The web edition: the core in WebAssembly, the page in $(BUILD_WEB)/site, served on 127.0.0.1 only.
web: deps
	$(MAKE) -C web OUT=$(CURDIR)/$(BUILD_WEB)

web-serve: web
	$(MAKE) -C web OUT=$(CURDIR)/$(BUILD_WEB) serve

# The page in headless Chromium, played through real mouse input.
test-web: web
	$(MAKE) -C web OUT=$(CURDIR)/$(BUILD_WEB) test

# Start-up, opening, timer fidelity, idle cost and memory, each beside its reference.
bench: build
	@tools/install-deps.sh --bench
	bench/run.sh $(BUILD)

# The web edition: transfer size, page load to the menu, input to response.
bench-web: web
	/usr/bin/python3 bench/web_bench.py $(BUILD_WEB)/site

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package in $(BUILD), for handing the game on.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_WEB)
