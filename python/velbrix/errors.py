"""The errors of the velbrix package: one class per kind of failure of the native module.

Every native failure is a RuntimeError whose message starts with its kind ("io error: ...").
`translate` turns it into the matching VelbrixError subclass, keeping the message unchanged.
An I/O failure is also an OSError (and, by its errno, a FileNotFoundError, PermissionError and
so on); an invalid input is also a ValueError; NotFound, raised by the package when an index
or id addresses nothing, is also an IndexError.
"""

from __future__ import annotations

import errno as errno_codes
import re
from typing import Dict, Iterable, Optional, Tuple, Type

__all__ = ["VelbrixError", "IoError", "ZipError", "XmlError", "XmlTextDecodeError", "InvalidInput", "NotFound",
           "translate"]


class VelbrixError(RuntimeError):
    """Every failure of a velbrix call. `.message` is the native text, `.function` the
    package function that failed."""

    def __init__(self, message: str, function: str = ""):
        super().__init__(message)
        self.message = message
        self.function = function

    def __str__(self) -> str:
        return self.message

    def __reduce__(self):
        return type(self), (self.message, self.function)


class IoError(VelbrixError, OSError):
    """A file could not be read or written. `.errno`, `.strerror` and `.filename` are set
    from the message ("io error: No such file or directory (os error 2): deck.pptx")."""

    def __init__(self, message: str, function: str = "", errno: Optional[int] = None,
                 strerror: Optional[str] = None, filename: Optional[str] = None):
        VelbrixError.__init__(self, message, function)
        self.errno = errno
        self.strerror = strerror
        self.filename = filename

    def __str__(self) -> str:
        return self.message

    def __reduce__(self):
        return type(self), (self.message, self.function, self.errno, self.strerror, self.filename)


class ZipError(VelbrixError):
    """The package is not a readable ZIP archive."""


class XmlError(VelbrixError):
    """A part's XML is malformed."""


class XmlTextDecodeError(VelbrixError):
    """A part's XML lacks what an edit needs or its text cannot be decoded."""


class InvalidInput(VelbrixError, ValueError):
    """An argument, a JSON input or the package's content is not acceptable."""


class NotFound(VelbrixError, IndexError):
    """An index or id addresses nothing (raised by the package layer, never by the native module)."""


class FileNotFoundIoError(IoError, FileNotFoundError):
    """A file or folder does not exist."""


class PermissionIoError(IoError, PermissionError):
    """Access to a file or folder was refused."""


class IsADirectoryIoError(IoError, IsADirectoryError):
    """A path names a folder where a file was expected."""


class NotADirectoryIoError(IoError, NotADirectoryError):
    """A path goes through something that is not a folder."""


class FileExistsIoError(IoError, FileExistsError):
    """A file exists where none was expected."""


# The IoError subclass of each errno that Python gives an OSError subclass of its own.
IO_ERRORS_BY_ERRNO: Dict[int, Type[IoError]] = {
    errno_codes.ENOENT: FileNotFoundIoError,
    errno_codes.EACCES: PermissionIoError,
    errno_codes.EPERM: PermissionIoError,
    errno_codes.EISDIR: IsADirectoryIoError,
    errno_codes.ENOTDIR: NotADirectoryIoError,
    errno_codes.EEXIST: FileExistsIoError,
}

# The message prefix of each kind; any other text (the JSON reader's, an argument's) is InvalidInput.
KINDS: Tuple[Tuple[str, Type[VelbrixError]], ...] = (
    ("io error: ", IoError),
    ("zip error: ", ZipError),
    ("xml error: ", XmlError),
    ("xml text decode error: ", XmlTextDecodeError),
    ("invalid input: ", InvalidInput),
)

OS_ERROR = re.compile(r"^io error: (?P<strerror>.*?) \(os error (?P<errno>\d+)\)(?:: (?P<filename>.*))?$", re.DOTALL)


def kind_of(message: str) -> Type[VelbrixError]:
    return next((kind for prefix, kind in KINDS if message.startswith(prefix)), InvalidInput)


def named_path(message: str, tail: Optional[str], paths: Iterable[str]) -> Optional[str]:
    """The call's path that the message ends with, else the text after the last ": "."""
    for path in paths:
        if path and message.endswith(": " + path):
            return path
    return tail


def io_error(message: str, function: str, paths: Iterable[str]) -> IoError:
    found = OS_ERROR.match(message)
    if found is None:
        return IoError(message, function, filename=named_path(message, None, paths))
    number = int(found["errno"])
    kind = IO_ERRORS_BY_ERRNO.get(number, IoError)
    return kind(message, function, number, found["strerror"], named_path(message, found["filename"], paths))


def translate(error: RuntimeError, function: str, paths: Iterable[str] = ()) -> VelbrixError:
    """The typed error for a native RuntimeError raised by `function`; `paths` are the call's
    path arguments, matched first against the path an I/O message ends with."""
    message = str(error)
    kind = kind_of(message)
    if kind is IoError:
        return io_error(message, function, paths)
    return kind(message, function)
