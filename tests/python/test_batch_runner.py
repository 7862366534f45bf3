"""velbrix.batch.run and `velbrix batch`: a library of generated decks through the local pool and
a two-worker Dask LocalCluster, every line against the same call made alone; a worker killed
mid-batch; resuming; the refusals; Ctrl-C."""

import json
import os
import signal
import subprocess
import sys
import time
from pathlib import Path

import pytest

import batch_jobs
import velbrix
from support import REPO, write_deck, write_parts
from velbrix import _examples

DECKS = 300
BROKEN = 4  # files that are not ZIP archives: their jobs fail with ZipError
VARIANTS = [dict(slides=1), dict(slides=2, notes=True), dict(slides=3, tables=True), dict(slides=2, groups=True),
            dict(slides=1, picture_sizes=[2000]), dict(slides=3, notes=True, tables=True, groups=True)]
TESTS = Path(__file__).resolve().parent


@pytest.fixture(scope="module")
def library(tmp_path_factory):
    """decks/group<k>/deck-NNN.pptx (copies of a few generated decks) and decks/broken-N.pptx."""
    folder = tmp_path_factory.mktemp("library")
    variants = [write_deck(folder / f"variant{number}.pptx", seed=number, **arguments).read_bytes()
                for number, arguments in enumerate(VARIANTS)]
    for number in range(DECKS):
        deck = folder / "decks" / f"group{number % 3}" / f"deck-{number:03d}.pptx"
        deck.parent.mkdir(parents=True, exist_ok=True)
        deck.write_bytes(variants[number % len(variants)])
    for number in range(BROKEN):
        (folder / "decks" / f"broken-{number}.pptx").write_bytes(b"not a zip archive")
    return folder


@pytest.fixture(scope="module")
def dask_client():
    """Two single-threaded workers; Dask gives a task up when its worker dies the first time."""
    distributed = pytest.importorskip("distributed")
    import dask

    with dask.config.set({"distributed.scheduler.allowed-failures": 0}), distributed.LocalCluster(
            n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster:
        with distributed.Client(cluster) as client:
            yield client


def lines_of(path):
    return [json.loads(line) for line in Path(path).read_text(encoding="utf-8").splitlines()]


def call_alone(function, arguments):
    """The job's call made directly: its result, or its error's kind and message."""
    try:
        return {"result": getattr(velbrix, function)(**arguments)}
    except velbrix.VelbrixError as error:
        kind = next(k for k in ("IoError", "ZipError", "XmlError", "InvalidInput") if isinstance(error, getattr(velbrix, k)))
        return {"error": {"kind": kind, "message": str(error)}}


# ---- the library, line by line ------------------------------------------------------------------

CALLS = [  # function, fixed arguments, output template below the run's folder
    ("summarize_presentation", None, None),
    ("replace_slide_text", {"search": "Slide", "replacement": "Page"}, "out/{parent}/{stem}-fixed{suffix}"),
]


@pytest.mark.parametrize("executor", ["local", "dask"])
@pytest.mark.parametrize("function, arguments, template", CALLS)
def test_every_line_is_the_call_made_alone(library, tmp_path, request, capsys, executor, function, arguments, template):
    client = request.getfixturevalue("dask_client") if executor == "dask" else None
    results = tmp_path / "results.jsonl"
    output = str(tmp_path / template) if template else None
    summary = velbrix.batch.run(function, str(library / "decks" / "**" / "*.pptx"), workers=2, results=results,
                                arguments=arguments, output=output, executor=executor, client=client)
    assert (summary.jobs, summary.succeeded, dict(summary.failed), summary.skipped) == (
        DECKS + BROKEN, DECKS, {"ZipError": BROKEN}, 0)
    assert str(summary) == f"{DECKS + BROKEN} jobs: {DECKS} succeeded, {BROKEN} failed (ZipError: {BROKEN})"
    lines = lines_of(results)
    inputs = sorted(str(path) for path in (library / "decks").rglob("*.pptx"))
    assert sorted(line["arguments"].get("input", line["arguments"].get("path")) for line in lines) == inputs
    for line in lines:
        assert line["function"] == function and line["seconds"] >= 0
        written = Path(line["arguments"]["output"]).read_bytes() if "result" in line and template else None
        assert {k: v for k, v in line.items() if k in ("result", "error")} == call_alone(function, line["arguments"])
        if written is not None:  # the call made alone writes the same bytes again
            assert Path(line["arguments"]["output"]).read_bytes() == written
    if template:  # {parent} keeps the library's folders
        assert (tmp_path / "out" / "group1" / "deck-001-fixed.pptx").is_file()
    if executor == "local":
        assert capsys.readouterr().err == ""  # no progress bar where standard error is not a terminal


# ---- faults, resuming, refusals ------------------------------------------------------------------


@pytest.mark.parametrize("executor, death", [
    ("local", "the worker process was killed by SIGKILL while running this job, twice"),
    ("dask", "KilledWorker: Attempted to run task"),
])
def test_a_killed_worker_is_retried_once_and_the_others_go_on(library, tmp_path, request, executor, death):
    client = request.getfixturevalue("dask_client") if executor == "dask" else None
    decks = sorted(str(path) for path in (library / "decks").glob("group*/*.pptx"))[:40]
    jobs = [{"path": deck} for deck in decks]
    jobs[7]["die"] = str(tmp_path / "died-once")  # kills its process on its first run only
    jobs[20]["die"] = "always"
    summary = velbrix.batch.run(batch_jobs.summarize_or_die, jobs, workers=2, results=tmp_path / "r.jsonl",
                                executor=executor, client=client)
    assert (summary.succeeded, dict(summary.failed)) == (39, {velbrix.runner.WORKER_DIED: 1})
    by_deck = {(line["arguments"]["path"], line["arguments"].get("die")): line for line in lines_of(tmp_path / "r.jsonl")}
    assert len(by_deck) == 40
    for job in jobs:
        line = by_deck[job["path"], job.get("die")]
        if job.get("die") == "always":
            assert line["error"]["kind"] == "WorkerDied"
            assert line["error"]["message"].startswith(death)
            assert line["retried"]
        else:
            assert line["result"] == velbrix.summarize_presentation(job["path"])
    assert "retried" in by_deck[jobs[7]["path"], jobs[7]["die"]]
    assert summary.retried >= 2


def test_a_second_run_does_only_the_rest(library, tmp_path):
    decks = sorted(str(path) for path in (library / "decks").glob("group0/*.pptx"))
    results = tmp_path / "results.jsonl"
    arguments = {"search": "Slide", "replacement": "Page"}
    output = str(tmp_path / "out" / "{stem}.pptx")
    half = len(decks) // 2
    first = velbrix.batch.run("replace_slide_text", decks[:half], results=results, arguments=arguments, output=output)
    assert (first.succeeded, first.skipped) == (half, 0)
    os.remove(tmp_path / "out" / Path(decks[0]).name)  # an output gone: its job runs again
    with results.open("a", encoding="utf-8") as file:
        file.write('{"function": "replace_slide_text", "argum')  # a line cut short by a crash
    second = velbrix.batch.run("replace_slide_text", decks, results=results, arguments=arguments, output=output)
    assert (second.jobs, second.succeeded, second.skipped) == (len(decks), len(decks) - half + 1, half - 1)
    text = results.read_text(encoding="utf-8").splitlines()
    assert len(text) == half + 1 + second.succeeded
    done = [json.loads(line) for line in text if line.endswith("}")]
    assert sorted({line["arguments"]["input"] for line in done}) == decks
    third = velbrix.batch.run("replace_slide_text", decks, results=results, arguments=arguments, output=output)
    assert (third.succeeded, third.skipped) == (0, len(decks))


REFUSALS = [  # jobs (library-relative glob or callable), keywords, the message's start
    ("nothing/*.pptx", dict(function="summarize_presentation"), "batch: no file matches"),
    ("decks/group0/*.pptx", dict(function="replace_slide_text", arguments=["a", "b"], output="OUT/same.pptx"),
     "batch: jobs 0 and 1 would both write"),
    ("decks/group0/*.pptx", dict(function="replace_slide_text", arguments=["a", "b"], output="DECKS/group0/{name}"),
     "batch: job 0 would write its output"),
    ("decks/group0/*.pptx", dict(function="replace_slide_text", arguments=["a", "b"], output="OUT/{title}.pptx"),
     "batch: the output template"),
    ("decks/group0/*.pptx", dict(function="replace_slide_text", arguments=["a", "b"]),
     "batch: the function writes an output: give an output template"),
    ("decks/group0/*.pptx", dict(function="summarize_presentation", output="OUT/{name}"),
     "batch: the function writes no output"),
    ("decks/group0/*.pptx", dict(function="summarize_deck"), "batch: no velbrix function 'summarize_deck'"),
    ("decks/group0/*.pptx", dict(function="replace_slide_text", arguments=["a", "b", "c"], output="OUT/{name}"),
     "batch: 3 fixed arguments for 2 parameters"),
]


@pytest.mark.parametrize("pattern, keywords, message", REFUSALS)
def test_refused_before_any_job_runs(library, tmp_path, pattern, keywords, message):
    keywords = {key: value.replace("OUT", str(tmp_path / "out")).replace("DECKS", str(library / "decks"))
                if isinstance(value, str) and key == "output" else value for key, value in keywords.items()}
    with pytest.raises(velbrix.InvalidInput, match="^" + message.replace("(", r"\(")):
        velbrix.batch.run(jobs=str(library / pattern), results=tmp_path / "results.jsonl", **keywords)
    assert not (tmp_path / "results.jsonl").exists() and not (tmp_path / "out").exists()


def test_job_arguments_are_bound_before_any_job_runs(library, tmp_path):
    with pytest.raises(TypeError, match="^batch: job 1: "):
        velbrix.batch.run("summarize_presentation", [{"path": "a.pptx"}, {"path": "b.pptx", "slide": 1}],
                          results=tmp_path / "results.jsonl")
    assert not (tmp_path / "results.jsonl").exists()


def test_what_cannot_travel_between_processes(library, tmp_path):
    deck = str(library / "decks" / "group0" / "deck-000.pptx")
    with pytest.raises(TypeError, match="^batch: the function cannot be sent to worker processes"):
        velbrix.batch.run(lambda path: path, [deck])
    summary = velbrix.batch.run(batch_jobs.slide_texts, [deck], workers=1)  # a result JSON cannot hold
    (record,) = summary.records
    assert record["error"] == {"kind": "TypeError", "message": "Object of type set is not JSON serializable"}


def test_dask_workers_must_reach_every_path(library, tmp_path, dask_client):
    decks = [str(library / "decks" / "broken-0.pptx"), str(tmp_path / "elsewhere" / "deck.pptx")]
    with pytest.raises(velbrix.InvalidInput, match=f"cannot reach every path.*no folder {tmp_path / 'elsewhere'}"):
        velbrix.batch.run("summarize_presentation", decks, executor="dask", client=dask_client)


def test_output_template_fields(tmp_path):
    for name in ("lib/a/x.pptx", "lib/b/c/y.pptx"):
        write_deck(tmp_path / name)
    summary = velbrix.batch.run("roundtrip_package", str(tmp_path / "lib" / "**" / "*.pptx"), workers=1,
                                output=str(tmp_path / "out" / "{parent}" / "{index}-{stem}{suffix}"))
    assert sorted(str(Path(r["arguments"]["output"]).relative_to(tmp_path)) for r in summary.records) == [
        "out/a/0-x.pptx", "out/b/c/1-y.pptx"]
    assert all((tmp_path / "out" / name).is_file() for name in ("a/0-x.pptx", "b/c/1-y.pptx"))


# ---- Ctrl-C and the command line -----------------------------------------------------------------


def test_ctrl_c_stops_after_the_running_jobs(tmp_path):
    for number in range(60):
        write_deck(tmp_path / "decks" / f"d{number:02d}.pptx")
    script = f"import sys; sys.path.insert(0, {str(TESTS)!r}); import batch_jobs; batch_jobs.interrupted_batch(sys.argv[1], 0.05)"
    process = subprocess.Popen([sys.executable, "-c", script, tmp_path], stdout=subprocess.PIPE, text=True,
                               start_new_session=True)
    results = tmp_path / "results.jsonl"
    while process.poll() is None and (not results.exists() or results.read_text().count("\n") < 4):
        time.sleep(0.02)
    os.killpg(process.pid, signal.SIGINT)  # as a terminal does: to the whole process group
    out, _ = process.communicate(timeout=120)
    assert process.returncode == 130
    lines = lines_of(results)
    assert 4 <= len(lines) == int(out) < 60
    assert sorted(path.name for path in (tmp_path / "out").iterdir()) == sorted(
        Path(line["arguments"]["output"]).name for line in lines)  # every output recorded, no temporary file
    finished = subprocess.run([sys.executable, "-c", script, tmp_path], stdout=subprocess.PIPE, text=True, timeout=300)
    assert int(finished.stdout) == 60 - len(lines)
    assert sorted(line["arguments"]["input"] for line in lines_of(results)) == sorted(
        str(path) for path in (tmp_path / "decks").iterdir())


def velbrix_cli(*args, cwd):
    return subprocess.run([sys.executable, "-m", "velbrix", "batch", *map(str, args)], capture_output=True, text=True,
                          cwd=cwd, timeout=300)


@pytest.mark.parametrize("args, status, stderr", [
    (["replace_slide_text", "--inputs", "decks/**/*.pptx", "--output", "fixed/{parent}/{stem}.pptx", "Slide", "Page",
      "--results", "results.jsonl"], 0, "velbrix batch replace_slide_text: 5 jobs: 5 succeeded, 0 failed\n"),
    (["replace_slide_text", "--inputs", "decks/**/*.pptx", "--output", "fixed/{parent}/{stem}.pptx",
      "--search", "Slide", "--replacement", "Page", "--workers", "1", "--results", "results.jsonl"], 0,
     "velbrix batch replace_slide_text: 5 jobs: 5 succeeded, 0 failed\n"),
    (["summarize_presentation", "--inputs", "*.pptx", "--results", "results.jsonl"], 2,
     "velbrix batch summarize_presentation: 1 job: 0 succeeded, 1 failed (ZipError: 1)\n"),
    (["replace_slide_text", "--inputs", "decks/**/*.pptx", "--output", "same.pptx", "a", "b"], 1,
     "velbrix batch replace_slide_text: jobs 0 and 1 would both write 'same.pptx'\n"),
    (["replace_slide_text", "--inputs", "none/*.pptx", "--output", "{name}", "a", "b"], 1,
     "velbrix batch replace_slide_text: no file matches 'none/*.pptx'\n"),
    (["replace_slide_text", "--inputs", "decks/*.pptx", "--output", "{name}"], 1,
     "velbrix batch replace_slide_text: missing argument search\n"),
    (["no_such_function", "--inputs", "decks/*.pptx"], 1, "velbrix batch: unknown function 'no_such_function'"),
])
def test_the_command(tmp_path, args, status, stderr):
    for name in ("decks/a.pptx", "decks/b.pptx", "decks/sub/c.pptx", "decks/sub/d.pptx", "decks/sub/deeper/e.pptx"):
        write_deck(tmp_path / name)
    (tmp_path / "broken.pptx").write_bytes(b"not a zip archive")
    done = velbrix_cli(*args, cwd=tmp_path)
    assert (done.returncode, done.stderr[:len(stderr)]) == (status, stderr), done.stderr
    if status == 0:
        lines = lines_of(tmp_path / "results.jsonl")
        assert sorted(line["arguments"]["output"] for line in lines) == [
            "fixed/a.pptx", "fixed/b.pptx", "fixed/sub/c.pptx", "fixed/sub/d.pptx", "fixed/sub/deeper/e.pptx"]
        assert all(line["result"]["replacements"] >= 1 for line in lines)
        again = velbrix_cli(*args, cwd=tmp_path)
        assert again.stderr.endswith("0 succeeded, 0 failed, 5 skipped as done before\n")


def test_the_command_streams_lines_without_a_results_file(tmp_path):
    write_deck(tmp_path / "deck.pptx")
    done = velbrix_cli("summarize_presentation", "--inputs", "*.pptx", cwd=tmp_path)
    (line,) = [json.loads(text) for text in done.stdout.splitlines()]
    assert line["result"] == {**velbrix.summarize_presentation(tmp_path / "deck.pptx"), "path": "deck.pptx"}
