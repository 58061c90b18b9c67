# Ovrelund: the two commands a newcomer needs are `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 20
GAME_ARGS ?=
WEB_BUILD ?= build-web
WEB_PORT ?= 8080

.PHONY: all deps configure build run run-with-board test test-programs test-fast test-quick asan-build test-asan test-fuzz bench board web serve-web format clean

all: build

deps:
	@scripts/install-deps.sh

# Our builds stop at any warning (OVRELUND_WERROR); a tree configured before that option
# existed is given it on the way.
WERROR_ON = grep -q '^OVRELUND_WERROR:BOOL=ON' $(1)/CMakeCache.txt 2>/dev/null || cmake -S . -B $(1) -DOVRELUND_WERROR=ON >/dev/null

# Optimised, with line tables and function names (-g1): enough for a backtrace, and the build a
# seventh quicker than with full debug information (configure with CMAKE_BUILD_TYPE=Debug for a
# debugger's whole view).
$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DOVRELUND_WERROR=ON $(CMAKE_FLAGS)

configure: deps $(BUILD)/CMakeCache.txt
	@$(call WERROR_ON,$(BUILD))

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/bin/ovrelund $(GAME_ARGS)

# Every test: the normal build's programs in the browser's, the scripts', the screenshots' and the
# tree's tests; every test again under address and UB sanitizers, the unit tests there alone (so
# that nothing is compiled twice for one run); then each fuzz target for FUZZ_SECONDS over its
# corpus (fuzz/run.sh).
test: test-programs test-asan test-fuzz

# The normal build's tests of its programs (ctest's labels below), without its unit tests.
PROGRAM_LABELS = web|script|screenshot|tree|slow
test-programs: configure web
	cmake --build $(BUILD) -j$(JOBS) --target programs
	cd $(BUILD) && OVRELUND_WEB_SITE=$(abspath $(WEB_BUILD))/site ctest -L '$(PROGRAM_LABELS)' --output-on-failure -j$(JOBS)

# The web tests play the site in a headless Chromium: the site is built first.
test-fast: build web
	cd $(BUILD) && OVRELUND_WEB_SITE=$(abspath $(WEB_BUILD))/site ctest --output-on-failure -j$(JOBS)

# What a change is checked against while it is made: every test of the normal build but the
# browser's and the screenshots' (ctest's label `quick`), in well under a minute.
test-quick: build
	cd $(BUILD) && ctest -L quick --output-on-failure -j$(JOBS)

# The sanitizer build is clang's, so that the libFuzzer targets come out of the same tree; -O1
# keeps asserts on and the fuzzers fast, and line tables are all a sanitizer's report reads. A
# tree configured earlier with gcc starts afresh.
asan-build: deps
	@if [ -f $(ASAN_BUILD)/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' $(ASAN_BUILD)/CMakeCache.txt; then \
	  echo "$(ASAN_BUILD) was configured with another compiler: starting it afresh with clang"; rm -rf $(ASAN_BUILD); fi
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-gline-tables-only -O1" \
	  -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only -O1" -DOVRELUND_SANITIZE=ON -DOVRELUND_FUZZ=ON -DOVRELUND_WINDOW=OFF \
	  -DOVRELUND_WERROR=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j$(JOBS)

# The fuzz targets' runs are ctest tests of their own (label `fuzz`): test-fuzz runs them.
test-asan: asan-build
	cd $(ASAN_BUILD) && ctest -LE fuzz --output-on-failure -j$(JOBS)

test-fuzz: asan-build
	cd $(ASAN_BUILD) && FUZZ_SECONDS=$(FUZZ_SECONDS) ctest -L fuzz --output-on-failure -j$(JOBS)

bench: build web
	@scripts/install-deps.sh bench
	cmake --build $(BUILD) -j$(JOBS) --target benchmarks
	@OVRELUND_WEB_SITE=$(abspath $(WEB_BUILD))/site scripts/bench.sh $(BUILD)

board: build
	@scripts/board.sh $(BUILD)

# The game against the board that `make board` runs (in another terminal), with its codes.
run-with-board: build
	@set -a; . $(BUILD)/board/codes.env; set +a; $(BUILD)/bin/ovrelund --board http://127.0.0.1:$${BOARD_PORT:-8765} $(GAME_ARGS)

# The game as a static site for phones' browsers (build-web/site/), compiled with Emscripten.
# Its optimiser needs Debian's node modules.
web: deps
	@if [ ! -f $(WEB_BUILD)/CMakeCache.txt ]; then \
	  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DOVRELUND_WERROR=ON \
	    $(CMAKE_FLAGS); fi
	@grep -q '^OVRELUND_WERROR:BOOL=ON' $(WEB_BUILD)/CMakeCache.txt || \
	  NODE_PATH=/usr/share/nodejs cmake -S . -B $(WEB_BUILD) -DOVRELUND_WERROR=ON >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j$(JOBS)

# Serves the site on loopback (WEB_PORT, 8080 unless set) and prints its address.
serve-web: web
	@scripts/serve-web.sh $(WEB_BUILD)/site $(WEB_PORT)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)
