# make demo: pack a box and analyse it (examples/).  make test: every test.
SHELL := /bin/bash
VENV := .venv
PY := $(VENV)/bin/python
WERROR ?= OFF
CMAKE_FLAGS := -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRINDLE_WERROR=$(WERROR)

.PHONY: all build demo test test-cpp test-sanitize test-python bench clean

all: build

$(VENV)/.ready: pyproject.toml tools/find-python
	@python=$$(tools/find-python) || exit 1; \
	  echo "using $$python"; \
	  rm -rf $(VENV) && "$$python" -m venv $(VENV)
	$(PY) -m pip install -q --upgrade pip
	$(PY) -m pip install -q "scikit-build-core>=0.10" "pybind11==3.0.1" numpy pytest hypothesis cmake ninja
	touch $@

build: $(VENV)/.ready
	$(PY) -m pip install -q --no-build-isolation --no-deps \
	  -Ccmake.define.BRINDLE_WERROR=$(WERROR) .

test: test-cpp test-sanitize test-python

test-cpp: $(VENV)/.ready
	tools/ensure-debian-packages libgtest-dev
	PATH=$(CURDIR)/$(VENV)/bin:$$PATH cmake -S . -B build/cpp $(CMAKE_FLAGS) \
	  -DBRINDLE_BUILD_MODULES=OFF -DBRINDLE_BUILD_TESTS=ON
	PATH=$(CURDIR)/$(VENV)/bin:$$PATH cmake --build build/cpp
	PATH=$(CURDIR)/$(VENV)/bin:$$PATH ctest --test-dir build/cpp --output-on-failure --no-tests=error

# The C++ tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: $(VENV)/.ready
	tools/ensure-debian-packages libgtest-dev
	PATH=$(CURDIR)/$(VENV)/bin:$$PATH cmake -S . -B build/sanitize $(CMAKE_FLAGS) \
	  -DBRINDLE_BUILD_MODULES=OFF -DBRINDLE_BUILD_TESTS=ON -DBRINDLE_SANITIZE=ON
	PATH=$(CURDIR)/$(VENV)/bin:$$PATH cmake --build build/sanitize
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  PATH=$(CURDIR)/$(VENV)/bin:$$PATH ctest --test-dir build/sanitize --output-on-failure --no-tests=error

# pytest exits with 5 when it collects no test, which fails the target too.
test-python: build
	$(PY) -m pytest

# Every benchmark in one table (a few minutes); BENCH_FLAGS=--quick for smaller sizes.
bench: build
	$(PY) bench/run_all.py $(BENCH_FLAGS)

demo: build
	$(PY) -c "import matplotlib" 2>/dev/null || $(PY) -m pip install -q matplotlib
	$(PY) examples/demo.py examples/figures

clean:
	rm -rf build $(VENV)
