"""The strict address checks of the package functions (stand-in: no function has a check yet).

`has_check(name)` says whether the package function `name` checks that its indices and ids
address something; `call_checked(name, call, arguments)` then runs the call, where
`call(arguments)` makes the native call with the given package arguments and returns its
parsed result.
"""

from __future__ import annotations

from typing import Any, Callable, Dict


def has_check(name: str) -> bool:
    return False


def call_checked(name: str, call: Callable[[Dict[str, Any]], Any], arguments: Dict[str, Any]) -> Any:
    return call(arguments)
