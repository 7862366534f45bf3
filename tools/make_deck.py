#!/usr/bin/env python3
"""Writes a small, valid presentation package (.pptx) for examples, tests and benchmarks.

    python tools/make_deck.py out.pptx --slides 3 --notes --picture-sizes 1000,250000

The generator is velbrix._examples (shipped with the package, where it makes the documentation's
example files); this command loads it from the source tree, so it runs without the package or the
native module installed.
"""

import importlib.util
import sys
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent / "python" / "velbrix" / "_examples.py"


def load_generator():
    spec = importlib.util.spec_from_file_location("velbrix_examples_source", SOURCE)
    module = importlib.util.module_from_spec(spec)
    sys.modules[spec.name] = module  # the module's NamedTuples look themselves up there
    spec.loader.exec_module(module)
    return module


generator = load_generator()
NS_A, NS_P, NS_R, REL, XML_DECL = generator.NS_A, generator.NS_P, generator.NS_R, generator.REL, generator.XML_DECL
deck_parts, write_deck, write_parts = generator.deck_parts, generator.write_deck, generator.write_parts

if __name__ == "__main__":
    generator.deck_main()
