"""Every JSON-text parameter of every function, fed malformed texts: each is refused with a
RuntimeError in the reader's own words, naming the line and column, before any file is read."""

import re

import pytest

import velbrix_native
from support import stub_functions, stub_parameters

# A well-typed value for every other parameter (a path under /dev/null names nothing that
# exists, so a text that were read would fail on the input instead).
VALID = {"str": "/dev/null/missing/x.pptx", "str | None": None, "int": 0, "int | None": None, "bytes": b"",
         "list[int]": [], "list[str]": [], "list[str] | None": None, "list[int] | None": None}

JSON_PARAMETERS = [(function, p.name) for function, node in stub_functions().items()
                   for p in stub_parameters(node) if p.name.endswith("_json")]

# Texts that no JSON-text parameter accepts.
MALFORMED = {
    "not JSON": "not json",
    "empty": "",
    "only space": " \n ",
    "byte order mark": "\ufeff[]",
    "trailing garbage": "[] x",
    "two documents": "[][]",
    "object, not a list": "{}",
    "string, not a list": '"[]"',
    "unclosed list": "[",
    "unclosed string": '["abc',
    "control character": '["a\u0001"]',
    "lone surrogate": '["\\ud800"]',
    "bad escape": '["\\q"]',
    "trailing comma": '[["x", 1],]',
    "deep nesting": "[" * 300 + "]" * 300,
    "wrong nesting": "[[[[]]]]",
    "scalar elements": "[true]",
    "null element": "[null]",
    "number element": "[1.5]",
    "negative element": "[-1]",
    "overflowing number": "[1e999]",
    "too many elements": "[[1, 2, 3, 4, 5, 6, 7, 8]]",
    "unknown tag": '[{"type": "no_such_kind"}]',
    "unknown member": '[{"bogus": 1}]',
    "misspelt edit member": '[{"type": "set_text_run_bold", "slide_index": 0, "run_index": 0, "bold": true, "bolt": 1}]',
    "misspelt operation member": '[{"type": "close", "x": 1}]',
    "misspelt placeholder member": '[{"placeholder_typ": "title"}]',
    "misspelt guide member": '[{"name": "adj", "value": 1, "val": 2}]',
    "extra element": '[["adj", 1, 2]]',
    "integer past 64 bits first": '[[18446744073709551616, 0, "x"]]',
    "integer past 64 bits second": '[["x", 18446744073709551616, 0, 0]]',
    "integer below -2^63": '[["adj", -9223372036854775809]]',
    "long string echoed": '[["' + "x" * 100_000 + '", {}]]',
}


# Parameters that take an object of strings, which an empty object is: there, an object whose
# member is not a string stands for it.
OBJECT_PARAMETERS = {"fields_json"}
OBJECT_INSTEAD = {MALFORMED["object, not a list"]: '{"k": []}'}


@pytest.mark.parametrize("text", list(MALFORMED.values()), ids=list(MALFORMED))
@pytest.mark.parametrize("function, param", JSON_PARAMETERS, ids=[f"{f}-{p}" for f, p in JSON_PARAMETERS])
def test_malformed_json_is_refused_in_the_readers_words(function, param, text):
    args = {p.name: VALID[p.annotation] for p in stub_parameters(stub_functions()[function])}
    args[param] = OBJECT_INSTEAD.get(text, text) if param in OBJECT_PARAMETERS else text
    with pytest.raises(RuntimeError) as caught:
        getattr(velbrix_native, function)(**args)
    message = str(caught.value)
    assert "json.exception" not in message
    assert re.search(r" at line \d+ column \d+$", message), message
    assert not message.startswith(("io error", "zip error", "invalid input")), message
    assert len(message) < 2000, message[:300]  # echoed values are cut
