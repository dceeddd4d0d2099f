# make play: set up, build and start the game in a window.
# make test: set up, build and run every test.
# make web: build the browser page; its folder to publish is build-web/site/.
# make serve-web: serve that folder.
# make windows: kelvarin.exe and its zip in build-windows/ (mingw-w64).
# make install PREFIX=...: install the game (default /usr/local).
# make package: a Debian package in build-package/package/.
# make install and make package build in build-package/, without the tests,
# the benchmarks, the bot and the page, and need only the game's own build
# dependencies (scripts/setup --game).
# make dist: the source tarball of HEAD, build/dist/kelvarin-VERSION.tar.gz,
# and its SHA-256 beside it. make dist-check: that tarball builds and passes
# its suite.
# make lint: clang-tidy over every source file (.clang-tidy holds the checks).
# make format, make format-check: lay out every source file by .clang-format,
# or only check that each one already is.
BUILD ?= build
PACKAGE_BUILD ?= build-package
WEB_BUILD ?= build-web
WINDOWS_BUILD ?= build-windows
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# The version, as CMake's project() line has it.
VERSION = $(shell grep -o '^project[^ ]* VERSION [0-9.]*' CMakeLists.txt | grep -o '[0-9.]*$$')
SOURCES = $(shell find src tests bench bot tools fuzz -name '*.h' -o -name '*.cpp' | sort)

.PHONY: play test build package-build setup setup-game bench test-sanitize fuzz lint format format-check clean web serve-web windows install package dist dist-check font-texts

setup:
	@./scripts/setup

setup-game:
	@./scripts/setup --game

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) -G Ninja -DKELVARIN_TESTS=ON -DKELVARIN_WEB=ON

$(PACKAGE_BUILD)/build.ninja: | setup-game
	cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DKELVARIN_TESTS=OFF -DKELVARIN_WEB=OFF

package-build: setup-game $(PACKAGE_BUILD)/build.ninja
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

play: build
	cd $(BUILD)/game && ./kelvarin

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The page, built with emscripten; the resource files come from the native
# build, whose tools make them.
web: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target kelvarin_resources
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -G Ninja \
	  -DKELVARIN_RESOURCES=$(CURDIR)/$(BUILD)/game -DKELVARIN_ICONS=$(CURDIR)/$(BUILD)/icons
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

serve-web: web
	node scripts/serve-web.js $(WEB_BUILD)/site 8000

# kelvarin.exe for 64-bit Windows and build-windows/kelvarin-VERSION-windows-x64.zip:
# SDL2 built once from Debian's source into $(WINDOWS_BUILD)/sdl2, the
# resource files and the icon from the native build's tools.
windows: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target kelvarin_resources kelvarin_icon_files
	./scripts/build-windows $(WINDOWS_BUILD) $(BUILD) $(JOBS)

install: package-build
	cmake --install $(PACKAGE_BUILD) --prefix $(PREFIX)

package: package-build
	cd $(PACKAGE_BUILD) && cpack -G DEB

# The tarball holds what git holds at HEAD (what is not committed is not in
# it), in one folder kelvarin-VERSION/.
# The tarball of HEAD made, unpacked in an empty folder, built and its suite
# run there (a whole build without the page; some minutes). CI runs it; it
# is not in make test, whose suite it would run a second time.
dist-check: setup
	scripts/check-dist $(CURDIR) $(VERSION)

dist:
	@git diff --quiet HEAD || echo "dist: the work tree has changes that are not committed; the tarball holds HEAD"
	mkdir -p $(BUILD)/dist
	git archive --format=tar.gz --prefix=kelvarin-$(VERSION)/ -o $(BUILD)/dist/kelvarin-$(VERSION).tar.gz HEAD
	cd $(BUILD)/dist && sha256sum kelvarin-$(VERSION).tar.gz > kelvarin-$(VERSION).tar.gz.sha256
	@cat $(BUILD)/dist/kelvarin-$(VERSION).tar.gz.sha256

# The game's texts the fonts are solved for, copied into tools/fonts/ anew
# after an edit of them (a test says when).
font-texts: build
	cmake --build $(BUILD) --target font_texts

bench: build
	for b in $(BUILD)/bench/bench_*; do $$b; done

test-sanitize: setup
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DKELVARIN_SANITIZE=ON -DKELVARIN_TESTS=ON -DKELVARIN_WEB=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# Every fuzzer for FUZZ_SECONDS, side by side (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer).
fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DKELVARIN_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	./fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Every file the build compiles (build/compile_commands.json), with the
# project's own headers; any finding fails.
lint: build
	run-clang-tidy -p $(BUILD) -j $(JOBS) -quiet '$(CURDIR)/(src|tests|bench|bot|tools)/' > $(BUILD)/lint.log 2>&1 \
	  || { sed 's/\x1b\[[0-9;]*m//g' $(BUILD)/lint.log | grep -A3 -E 'warning:|error:'; exit 1; }
	@echo "lint: clean"

format: setup
	clang-format -i $(SOURCES)

format-check: setup
	clang-format --dry-run -Werror $(SOURCES)

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WEB_BUILD) $(WINDOWS_BUILD)
