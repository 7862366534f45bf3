# Build, install and test velbrix on a Debian 12 machine (run as root, or with the Debian
# packages already installed). Re-running is incremental: each interpreter keeps its own
# build tree under build/, and the C++ unit tests build in build/cpp.
#
#   make test    C++ unit tests, then pytest under CPython and PyPy (with LibreOffice and
#                poppler-utils for the LibreOffice-written decks and the render test)
#   make demo    inspect, round-trip, edit and summarise the bundled example deck
#   make bench   the benchmarks of bench/ against zipfile, python-pptx, openpyxl and cp
#   make fuzz    run the XML tokenizer's libFuzzer target for a minute (clang 16; not part of test)

SHELL := /bin/bash
PYTHON ?= python3
PYPY ?= pypy3
VENV := .venv
VENV_PYPY := .venv-pypy
# libreoffice-impress, libreoffice-calc and poppler-utils serve the tests: LibreOffice-written
# decks for the sweeps, the render smoke test (soffice to PDF, pdfinfo for the page count), and
# a workbook opened in Calc.
DEBIAN_PACKAGES := libzip-dev zlib1g-dev libssl-dev libgtest-dev pypy3 pypy3-dev pypy3-venv g++ pkg-config \
	libreoffice-impress libreoffice-calc poppler-utils
BUILD_TOOLS := scikit-build-core pytest
CPP_BUILD := build/cpp
EXAMPLE := examples/example.pptx
CMAKE_GENERATOR := $(if $(shell command -v ninja),-G Ninja,)

.PHONY: test test-cpp test-python test-cpython test-pypy demo bench install install-cpython install-pypy \
	debian-packages fuzz clean

test: test-cpp test-python

# Installs the Debian packages that are missing (apt-get update only when one is).
debian-packages:
	@missing=""; \
	for p in $(DEBIAN_PACKAGES) $$(command -v cmake >/dev/null || echo cmake) $$(command -v make >/dev/null || echo make); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing Debian packages:$$missing"; \
	  apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing; \
	fi

# The virtual environments, with the build backend pre-installed so that reinstalls can
# skip build isolation and reuse the persistent build tree. They are brought up to date when
# this file changes, so a new test dependency reaches existing environments too. python-pptx
# and openxml-audit (a schema validator) are test oracles, installed under CPython only;
# openpyxl is the workbook oracle under both interpreters.
TEST_ORACLES := python-pptx openxml-audit openpyxl
$(VENV)/.tools: Makefile | debian-packages
	$(PYTHON) -m venv $(VENV)
	$(VENV)/bin/python -m pip install -q --upgrade pip
	$(VENV)/bin/python -m pip install -q $(BUILD_TOOLS) $(TEST_ORACLES)
	touch $@

$(VENV_PYPY)/.tools: Makefile | debian-packages
	$(PYPY) -m venv $(VENV_PYPY)
	$(VENV_PYPY)/bin/python -m pip install -q --upgrade pip
	$(VENV_PYPY)/bin/python -m pip install -q $(BUILD_TOOLS) openpyxl
	touch $@

# Always reinstalled: the persistent build tree makes an unchanged module a quick no-op build.
install-cpython: $(VENV)/.tools
	$(VENV)/bin/python -m pip install -q --no-build-isolation --no-deps --force-reinstall .

install-pypy: $(VENV_PYPY)/.tools
	$(VENV_PYPY)/bin/python -m pip install -q --no-build-isolation --no-deps --force-reinstall .

install: install-cpython install-pypy

test-cpp: | debian-packages
	cmake -S . -B $(CPP_BUILD) $(CMAKE_GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	  -DVELBRIX_BUILD_TESTS=ON -DVELBRIX_BUILD_MODULE=OFF >/dev/null
	cmake --build $(CPP_BUILD)
	ctest --test-dir $(CPP_BUILD) --output-on-failure

test-python: test-cpython test-pypy

test-cpython: install-cpython
	$(VENV)/bin/python -m pytest -q tests/python

test-pypy: install-pypy
	$(VENV_PYPY)/bin/python -m pytest -q tests/python

$(EXAMPLE): tools/make_deck.py
	$(PYTHON) tools/make_deck.py $@ --slides 3 --notes --tables --groups --picture-sizes 2048,4096

demo: install-cpython $(EXAMPLE)
	$(VENV)/bin/python examples/demo.py $(EXAMPLE)
	@echo; echo "velbrix summarize_presentation $(EXAMPLE) --outline"
	@$(VENV)/bin/velbrix summarize_presentation $(EXAMPLE) --outline

bench: install-cpython
	$(VENV)/bin/python bench/bench_inspect.py
	$(VENV)/bin/python bench/bench_summaries.py
	$(VENV)/bin/python bench/bench_slides.py
	$(VENV)/bin/python bench/bench_text.py
	$(VENV)/bin/python bench/bench_tables.py
	$(VENV)/bin/python bench/bench_workbook.py
	$(VENV)/bin/python bench/bench_shapes.py
	$(VENV)/bin/python bench/bench_batch.py
	$(VENV)/bin/python bench/bench_media.py
	$(VENV)/bin/python bench/bench_placeholders.py
	$(VENV)/bin/python bench/bench_json_memory.py
	$(VENV)/bin/python bench/bench_media_memory.py

# libFuzzer needs clang; clang 16 is the first Debian 12 clang whose C++23 library support
# covers std::expected.
FUZZ_BUILD := build/fuzz
fuzz:
	@dpkg -s clang-16 libclang-rt-16-dev >/dev/null 2>&1 || \
	  (apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q clang-16 libclang-rt-16-dev)
	CXX=clang++-16 cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GENERATOR) -DVELBRIX_BUILD_MODULE=OFF -DVELBRIX_BUILD_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) --target fuzz_xml_tokenizer
	mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/fuzz_xml_tokenizer -max_total_time=$${FUZZ_SECONDS:-60} -max_len=8192 $(FUZZ_BUILD)/corpus

clean:
	rm -rf build $(VENV) $(VENV_PYPY) $(EXAMPLE)
