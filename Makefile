# make play: set up, build and start the game in a window.
# make test: set up, build and run every test.
# make web: build the browser page into build-web/; make serve-web: serve it.
# make install PREFIX=...: install the game (default /usr/local).
# make package: a Debian package in build/package/.
BUILD ?= build
WEB_BUILD ?= build-web
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: play test build setup bench test-sanitize fuzz clean web serve-web install package

setup:
	@./scripts/setup

$(BUILD)/build.ninja: | setup
	cmake -S . -B $(BUILD) -G Ninja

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
	  -DKELVARIN_RESOURCES=$(CURDIR)/$(BUILD)/game
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS)

serve-web: web
	node scripts/serve-web.js $(WEB_BUILD) 8000

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	for b in $(BUILD)/bench/bench_*; do $$b; done

test-sanitize: setup
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DKELVARIN_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# Every fuzzer for FUZZ_SECONDS, side by side (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer).
fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DKELVARIN_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	./fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
