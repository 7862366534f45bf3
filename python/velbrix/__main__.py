"""`python -m velbrix`: the command line."""

import sys

from velbrix.cli import main

if __name__ == "__main__":
    sys.exit(main())
