# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Porukami: `make run` builds and starts the game, `make test` builds and runs every test.
# Each build is a preset of the one CMake project (CMakePresets.json): desktop, dev, sanitize, web.
BUILD ?= build
BUILD_ASAN := build-asan
BUILD_WEB := build-web
BUILD_RELEASE ?= build-release
DIST ?= dist
VERSION := $(shell grep -m1 -o 'project.porukami VERSION [0-9.]*' CMakeLists.txt | cut -d' ' -f3)
# Every file of a release carries the time of the commit it is built from, so that it builds the same twice.
ifeq ($(SOURCE_DATE_EPOCH),)
SOURCE_DATE_EPOCH := $(shell git log -1 --format=%ct 2>/dev/null)
endif
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)
export CTEST_PARALLEL_LEVEL := $(JOBS)

.PHONY: run build build-dev test test-fast test-sanitize test-web test-release web web-serve bench bench-web \
  install uninstall package release deps clean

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
	$(MAKE) test-release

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

# Served on 127.0.0.1 only, unless `make web-serve ADDRESS=0.0.0.0` opens it to a PC class on the
# machine's network; the site's own files only, no folder listings.
ADDRESS ?= 127.0.0.1
PORT ?= 8014
web-serve: web
	/usr/bin/python3 web/tools/serve.py $(BUILD_WEB)/site $(ADDRESS) $(PORT)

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

# What a person downloads, in $(DIST): the Debian package, the site as a zip, the game as one HTML file,
# the guides as one HTML file beside it, SHA256SUMS. Built from the desktop and web presets in folders of its own, with SOURCE_DATE_EPOCH from the
# commit; the fonts, which carry it, are made afresh each time. The program's debug information (and so
# its build id) names neither the source nor the build folder.
release:
	@tools/install-deps.sh run
	@tools/install-deps.sh web
	@test -n "$(SOURCE_DATE_EPOCH)" || { echo "SOURCE_DATE_EPOCH: no commit to take it from"; exit 1; }
	cmake --preset desktop -B $(BUILD_RELEASE)/desktop \
	  "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$(CURDIR)=. -ffile-prefix-map=$(abspath $(BUILD_RELEASE))/desktop=build"
	SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) cmake --build $(BUILD_RELEASE)/desktop
	rm -f $(BUILD_RELEASE)/desktop/porukami_*.deb
	cd $(BUILD_RELEASE)/desktop && SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) cpack -G DEB
	cmake --preset web -B $(BUILD_RELEASE)/web -DBUILD_TESTING=OFF
	rm -f $(BUILD_RELEASE)/web/site/fonts/*.woff2
	SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) cmake --build $(BUILD_RELEASE)/web
	SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) /usr/bin/python3 tools/make_release.py $(DIST) $(VERSION) \
	  $(BUILD_RELEASE)/desktop/porukami_$(VERSION)_*.deb $(BUILD_RELEASE)/web/site \
	  $(BUILD_RELEASE)/web/guides/porukami-guide-$(VERSION).html

# The release: built twice in separate folders it gives the same bytes; SHA256SUMS holds; the single file
# plays from a folder in Chromium, offline too; the zip plays from a sub-folder of a web server and installs.
test-release: release
	@tools/install-deps.sh test
	$(MAKE) release BUILD_RELEASE=$(BUILD_RELEASE)-again DIST=$(BUILD_RELEASE)-again/dist
	tools/compare_release.sh $(DIST) $(BUILD_RELEASE)-again/dist
	/usr/bin/python3 web/tests/release.py $(DIST) $(BUILD_RELEASE)/screenshots

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_WEB) $(BUILD_RELEASE) $(BUILD_RELEASE)-again $(DIST)
