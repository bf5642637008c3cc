# make demo | make test | make bench | make build
# Wraps CMake; installs the Debian packages of debian-packages.txt when missing.

BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := $(shell sed -e 's/\#.*//' debian-packages.txt)

.PHONY: all build test demo bench deps clean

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
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# With no display the demo runs on Qt's offscreen platform and saves a
# screenshot of its translated main window instead.
demo: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD_DIR)/bin/chanlang; \
	else \
	  echo "No display: running offscreen and saving a screenshot."; \
	  QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bin/chanlang --screenshot $(abspath $(BUILD_DIR))/easier.png 2>/dev/null; \
	fi

# Each benchmark program prints a table (and its own summary) and writes
# JSON to $(BUILD_DIR)/bench/<program>.json.
bench: build
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@mkdir -p $(BUILD_DIR)/bench
	@for program in $(BUILD_DIR)/bin/*_bench; do \
	  name=$$(basename $$program); echo "== $$name"; \
	  $$program --benchmark_out=$(BUILD_DIR)/bench/$$name.json --benchmark_out_format=json || exit 1; \
	done

clean:
	rm -rf $(BUILD_DIR)
