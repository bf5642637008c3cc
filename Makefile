# make demo | make test | make bench | make build
# make check (sanitizers) | make fuzz | make faults
# Wraps CMake; installs the Debian packages of debian-packages.txt when missing.

BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Warnings are errors in these builds (a compiler newer than the project's
# may warn about more: WERROR=OFF). CMAKE_FLAGS: more options for a new
# build folder.
WERROR ?= ON
CMAKE_FLAGS ?=
PACKAGES := $(shell sed -e 's/\#.*//' debian-packages.txt)

.PHONY: all build test check fuzz faults demo bench deps clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing || exit 1; \
	  else \
	    echo "Missing Debian packages. Run as root:"; \
	    echo "  apt-get update && apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi

$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEASIER_WERROR=$(WERROR) $(CMAKE_FLAGS)

# A build folder made before keeps its options, but follows WERROR.
build: deps $(BUILD_DIR)/CMakeCache.txt
	@grep -qx 'EASIER_WERROR:BOOL=$(WERROR)' $(BUILD_DIR)/CMakeCache.txt || cmake -S . -B $(BUILD_DIR) -DEASIER_WERROR=$(WERROR)
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# leaks included, in its own build folder.
ASAN_DIR ?= build-asan
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

check: deps
	@test -f $(ASAN_DIR)/CMakeCache.txt || cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEASIER_SANITIZE=ON -DEASIER_WERROR=$(WERROR) $(CMAKE_FLAGS)
	@grep -qx 'EASIER_WERROR:BOOL=$(WERROR)' $(ASAN_DIR)/CMakeCache.txt || cmake -S . -B $(ASAN_DIR) -DEASIER_WERROR=$(WERROR)
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# libFuzzer targets (fuzz/), built with clang and without Qt. Each runs
# FUZZ_SECONDS on its corpus, which starts from the project's own forms and
# tables; a crash leaves its input in $(FUZZ_DIR)/crashes/.
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fuzz_form fuzz_csv fuzz_translate

fuzz: deps
	@test -f $(FUZZ_DIR)/CMakeCache.txt || cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DEASIER_QT=OFF -DEASIER_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_TARGETS)
	@mkdir -p $(FUZZ_DIR)/crashes
	@for target in $(FUZZ_TARGETS); do \
	  echo "== $$target ($(FUZZ_SECONDS) s)"; \
	  mkdir -p $(FUZZ_DIR)/corpus/$$target; \
	  $(SANITIZER_ENV) $(FUZZ_DIR)/bin/$$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -dict=$(FUZZ_DIR)/seeds/$$target.dict -artifact_prefix=$(abspath $(FUZZ_DIR))/crashes/$$target- \
	    $(FUZZ_DIR)/corpus/$$target $(FUZZ_DIR)/seeds/$$target || exit 1; \
	done

# Engine faults too slow for the test run (tests/faults/): locks held past
# the busy timeout; twenty workstations translating while a translator
# imports, on SQLite and on a PostgreSQL server the test starts itself.
faults: build
	$(BUILD_DIR)/bin/slow_faults
	$(BUILD_DIR)/bin/load_faults

# With no display the demo runs on Qt's offscreen platform and saves a
# screenshot of its translated main window instead.
demo: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD_DIR)/bin/chanlang; \
	else \
	  echo "No display: running offscreen and saving a screenshot."; \
	  QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bin/chanlang --screenshot $(abspath $(BUILD_DIR))/easier.png; \
	fi

# Each benchmark program prints a table (and its own summary) and writes
# JSON to $(BUILD_DIR)/bench/<program>.json.
bench: build
	cmake -S . -B $(BUILD_DIR) -DEASIER_BENCHMARKS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@mkdir -p $(BUILD_DIR)/bench
	@for program in $(BUILD_DIR)/bin/*_bench; do \
	  name=$$(basename $$program); echo "== $$name"; \
	  $$program --benchmark_out=$(BUILD_DIR)/bench/$$name.json --benchmark_out_format=json || exit 1; \
	done

clean:
	rm -rf $(BUILD_DIR)
