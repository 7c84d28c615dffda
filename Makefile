# Nestbox: the two set-up commands are `make play` and `make test`.

PACKAGES := build-essential cmake ninja-build clang-14 libclang-rt-14-dev \
            libgtest-dev libgmock-dev libbenchmark-dev \
            libsdl2-dev libfreetype-dev libfontconfig1-dev libpng-dev \
            fonts-dejavu-core fonts-noto-cjk libgl1-mesa-dri libegl1 libegl-mesa0 \
            libfluidsynth-dev fluid-soundfont-gm sox
# The browser build and its test in a real browser (make web, make test).
WEB_PACKAGES := emscripten libstb-dev vorbis-tools
BROWSER_PACKAGES := chromium

JOBS      ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 30

.PHONY: all deps deps-web deps-test build play test test-unit test-sanitize test-fuzz bench prove clean web serve-web test-web

# Debian's emscripten runs its script optimiser on the distribution's node modules.
EMENV := NODE_PATH=/usr/share/nodejs

all: build

# Installs the named distribution packages that are missing (as root, or through sudo).
define install_missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if ! command -v apt-get >/dev/null 2>&1; then \
	    echo "nestbox: this system has no apt-get; install these packages by hand:$$missing"; exit 1; \
	  fi; \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" = "0" ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

deps-web: deps
	$(call install_missing,$(WEB_PACKAGES))

# node and npm for the browser test (a node that brings its own npm is kept).
deps-test: deps-web
	$(call install_missing,$(BROWSER_PACKAGES))
	@if ! command -v npm >/dev/null 2>&1; then \
	  if [ "$$(id -u)" = "0" ]; then SUDO=""; else SUDO="sudo"; fi; \
	  $$SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq nodejs npm; \
	fi
	@if [ ! -d tests/web/node_modules/puppeteer-core ]; then \
	  cd tests/web && npm ci --no-audit --no-fund --loglevel=error; \
	fi

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS)

play: build
	./build/nestbox

test: deps-test build test-unit test-web test-sanitize test-fuzz

# The browser test plays the first area only, so the page it loads carries that music alone
# (make web renders every score).
test test-web: WEB_SCORES ?= Area_00_Intro

# The game as a web page (WebAssembly, WebGL2) in build-web/, served on 127.0.0.1 only.
web: deps-web
	$(EMENV) emcmake cmake -S src/platform/web -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release
	$(EMENV) cmake --build build-web -j $(JOBS)
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS) --target nestbox
	WEB_SCORES="$(WEB_SCORES)" tools/web_stems.sh build/nestbox build-web $(JOBS)

serve-web: web
	node src/platform/web/serve.mjs build-web $(or $(PORT),8080)

# The page in headless Chromium, against the native build's pictures and rules; and the
# content walkthrough (a fresh save wins every portal) in the web build, under node.
test-web: deps-test build web
	node tests/web/browser_test.mjs --web build-web --native build/nestbox
	node --no-experimental-fetch build-web/nestbox_content_tests.js \
	  --gtest_filter='ShippedContent.FreshSave*:ShippedContent.EverySolutionWins*:NumberText.*:Util.*'

# Before shipping: proves every puzzle's recorded solution shortest with the full solver
# and rewrites data/proofs.txt (left as it was when a solution is not shortest), then runs
# the designers' check over every puzzle and writes its figures into data/PUZZLES.md.
prove: build
	./build/nestbox solve --prove-all --max-states 100000000 --max-memory 8192 --out data/proofs.txt
	python3 tools/check.py --write --jobs 4

test-unit:
	cd build && ctest --output-on-failure -j $(JOBS)

# The same tests, built with clang under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DNESTBOX_SANITIZE=ON -DNESTBOX_FUZZ=ON -DNESTBOX_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# Every fuzz target runs for a short fixed time from its seed corpus.
test-fuzz: test-sanitize
	@set -e; for f in build-asan/fuzz_*; do \
	  [ -x "$$f" ] || continue; \
	  name=$$(basename $$f); corpus=build-asan/corpus_$$name; mkdir -p $$corpus; \
	  if [ -d fuzz/corpus/$${name#fuzz_} ]; then cp -n fuzz/corpus/$${name#fuzz_}/* $$corpus/ 2>/dev/null || true; fi; \
	  echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 $$corpus 2>build-asan/$$name.log \
	    || { tail -50 build-asan/$$name.log; exit 1; }; \
	done

bench: build
	@for b in build/bench_*; do [ -x "$$b" ] && $$b; done

clean:
	rm -rf build build-asan build-web
