"""Job functions for the batch runner's tests: module-level, so that worker processes import them."""

import os
import signal
import sys
import time
from pathlib import Path

import velbrix


def summarize_or_die(path, die=None):
    """velbrix.summarize_presentation, after killing its own process (SIGKILL) when `die` is
    "always", or names a file not there yet (made first: the job's second run lives)."""
    if die == "always" or die is not None and not os.path.exists(die):
        if die != "always":
            Path(die).touch()
        os.kill(os.getpid(), signal.SIGKILL)
    return velbrix.summarize_presentation(path)


def slide_texts(path):
    """The deck's slide texts as a set, which JSON cannot hold."""
    return {text for slide in velbrix.summarize_presentation(path)["slides"] for text in slide["texts"]}


def slow_roundtrip(input, output, pause):
    """velbrix.roundtrip_package after a pause: jobs that last long enough to be interrupted."""
    time.sleep(pause)
    return velbrix.roundtrip_package(input, output)


def interrupted_batch(folder, pause):
    """Runs slow round trips of folder/decks/*.pptx into folder/out, results in folder/results.jsonl;
    on Ctrl-C prints the summary's successes and exits with 130."""
    folder = Path(folder)
    try:
        summary = velbrix.batch.run(slow_roundtrip, str(folder / "decks" / "*.pptx"), workers=2, progress=False,
                                    results=folder / "results.jsonl", output=str(folder / "out" / "{name}"),
                                    arguments={"pause": pause})
    except velbrix.batch.Interrupted as stop:
        print(stop.summary.succeeded)
        sys.exit(130)
    print(summary.succeeded)

