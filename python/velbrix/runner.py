"""velbrix.batch.run: one function over many decks, on a local process pool or a Dask cluster.

    import velbrix

    summary = velbrix.batch.run("replace_slide_text", "library/**/*.pptx", output="fixed/{stem}.pptx",
                                arguments={"search": "Contoso", "replacement": "Northwind"},
                                results="results.jsonl")
    print(summary)       # "2000 jobs: 1998 succeeded, 2 failed (ZipError: 2)"

A call holds the interpreter lock for its whole length, so the jobs run in processes: a local
`ProcessPoolExecutor` with one process per core, or Dask tasks (`executor="dask"`). Each job's
line (its function, arguments, parsed result or error kind and message, and seconds) is appended
to the results file as the job finishes; a failing job never stops the others. Running the same
batch again resumes it: a job whose success line is in the results file, and whose output exists,
is skipped. A worker process that dies takes the jobs it held with it: they are run again one at a
time on a fresh process, and the one that dies again is recorded as failed ("WorkerDied") with the
cause.
"""

from __future__ import annotations

import glob
import inspect
import json
import math
import os
import pickle
import signal
import sys
import time
from collections import Counter, deque
from concurrent.futures import FIRST_COMPLETED, ProcessPoolExecutor, wait
from concurrent.futures.process import BrokenProcessPool
from contextlib import contextmanager
from dataclasses import dataclass, field
from pathlib import Path
from typing import Any, Callable, Deque, Dict, Iterable, Iterator, List, Optional, Sequence, Tuple, Union

from velbrix import errors

__all__ = ["run", "Summary", "Interrupted", "Refused", "WorkerDied", "WORKER_DIED", "inputs"]

INPUT_PARAMETERS = ("input", "path")  # the parameter a list of input paths fills, first found
OUTPUT_PARAMETER = "output"  # the parameter the output template fills
TEMPLATE_FIELDS = ("name", "stem", "suffix", "parent", "index")
WINDOW_PER_WORKER = 2  # tasks in the local pool's hands per process: one running, one waiting
LOCAL_TASKS_PER_WORKER = 8  # tasks per local process at least, so that the processes stay balanced
LOCAL_CHUNK_LIMIT = 16  # jobs per local task at most
DASK_TASKS_PER_WORKER = 4  # tasks per Dask worker at least, so that a slow one can be balanced
DASK_BATCH_LIMIT = 50  # jobs per Dask task at most: a task of calls of a few ms costs little to schedule

PathLike = Union[str, "os.PathLike[str]"]


class WorkerDied(RuntimeError):
    """A job's worker process died while running it, on its first run and on its second."""


WORKER_DIED = WorkerDied.__name__  # the error kind of its line


class Refused(errors.InvalidInput):
    """A batch refused before any job ran: no input, two jobs writing one output, an output over
    an input, an unknown template field, paths the workers cannot reach."""

    def __init__(self, message: str):
        super().__init__(f"batch: {message}", "batch.run")


# ---- the function --------------------------------------------------------------------------


def resolve_function(function: Union[str, Callable[..., Any]]) -> Tuple[str, Callable[..., Any]]:
    """The function's name and callable: a velbrix function, its name (with or without the
    native "_json" suffix), or any picklable callable taking keyword arguments."""
    if not isinstance(function, str):
        return getattr(function, "__name__", repr(function)), function
    import velbrix

    name = function[: -len("_json")] if function.endswith("_json") else function
    found = getattr(velbrix, name, None)
    if name not in velbrix.__all__ or not callable(found) or isinstance(found, type):
        raise Refused(f"no velbrix function {function!r}")
    return name, found


def parameter_names(function: Callable[..., Any]) -> List[str]:
    return list(inspect.signature(function).parameters)


def input_parameter(names: Sequence[str]) -> Optional[str]:
    return next((name for name in INPUT_PARAMETERS if name in names), None)


# ---- the jobs ------------------------------------------------------------------------------


@dataclass(frozen=True)
class Source:
    """An input deck and the folder its `{parent}` is counted from."""
    path: str
    root: str


def glob_root(pattern: str) -> str:
    """The leading folders of a pattern that hold no wildcard."""
    parts = Path(pattern).parts
    fixed = []
    for part in parts[:-1]:
        if glob.escape(part) != part:
            break
        fixed.append(part)
    return os.path.join(*fixed) if fixed else "."


def inputs(pattern: PathLike) -> List[Source]:
    """The files a glob pattern matches ("**" spans folders), sorted; refused when none does."""
    pattern = os.fspath(pattern)
    found = sorted(path for path in glob.glob(pattern, recursive=True) if os.path.isfile(path))
    if not found:
        raise Refused(f"no file matches {pattern!r}")
    root = glob_root(pattern)
    return [Source(path, root) for path in found]


def listed_inputs(paths: Sequence[PathLike]) -> List[Source]:
    """Input paths given one by one; `{parent}` counts from their common folder."""
    texts = [os.fspath(path) for path in paths]
    root = os.path.commonpath([os.path.dirname(os.path.abspath(text)) for text in texts])
    return [Source(text, os.path.relpath(root)) for text in texts]


def output_path(template: str, source: Source, index: int) -> str:
    name = os.path.basename(source.path)
    stem, suffix = os.path.splitext(name)
    parent = os.path.relpath(os.path.dirname(os.path.abspath(source.path)), os.path.abspath(source.root))
    fields = dict(name=name, stem=stem, suffix=suffix, parent=parent, index=index)
    try:
        return os.path.normpath(template.format(**fields))
    except (KeyError, IndexError, ValueError) as error:
        known = ", ".join("{" + key + "}" for key in TEMPLATE_FIELDS)
        raise Refused(f"the output template {template!r} cannot be filled ({error}); it can use {known}") from None


def path_jobs(names: Sequence[str], sources: Sequence[Source], arguments: Dict[str, Any],
              output: Optional[str]) -> List[Dict[str, Any]]:
    """One argument dict per input: the input, the output made from the template, the fixed arguments."""
    input_name = input_parameter(names)
    if input_name is None:
        raise Refused(f"the function takes no input path ({', '.join(INPUT_PARAMETERS)})")
    writes = OUTPUT_PARAMETER in names
    if writes != (output is not None):
        raise Refused("the function writes an output: give an output template" if writes
                      else "the function writes no output: give no output template")
    jobs = []
    for index, source in enumerate(sources):
        job = {input_name: source.path, **arguments}
        if writes:
            job[OUTPUT_PARAMETER] = output_path(output, source, index)
        jobs.append({name: job[name] for name in names if name in job})
    return jobs


def fixed_arguments(names: Sequence[str], arguments: Union[None, Dict[str, Any], Sequence[Any]]) -> Dict[str, Any]:
    """The fixed arguments by name: a dict as it is, a sequence filling the parameters after the
    input and output in order."""
    if arguments is None:
        return {}
    if isinstance(arguments, dict):
        return dict(arguments)
    free = [name for name in names if name not in INPUT_PARAMETERS + (OUTPUT_PARAMETER,)]
    if len(arguments) > len(free):
        raise Refused(f"{len(arguments)} fixed arguments for {len(free)} parameters ({', '.join(free)})")
    return dict(zip(free, arguments))


def plain_arguments(job: Dict[str, Any]) -> Dict[str, Any]:
    return {name: os.fspath(value) if isinstance(value, os.PathLike) else value for name, value in job.items()}


def make_jobs(function: Callable[..., Any], jobs: Any, arguments: Any, output: Optional[PathLike]) -> List[Dict[str, Any]]:
    """The argument dicts of every job, from a glob pattern, a list of input paths or argument dicts."""
    names = parameter_names(function)
    template = os.fspath(output) if output is not None else None
    if isinstance(jobs, (str, os.PathLike)):
        return path_jobs(names, inputs(jobs), fixed_arguments(names, arguments), template)
    listed = list(jobs)
    if not listed:
        return []
    if all(isinstance(job, (str, os.PathLike)) for job in listed):
        return path_jobs(names, listed_inputs(listed), fixed_arguments(names, arguments), template)
    if arguments is not None or output is not None:
        raise Refused("fixed arguments and an output template go with input paths, not with argument dicts")
    if not all(isinstance(job, dict) for job in listed):
        raise TypeError("batch: jobs are a glob pattern, a list of input paths, or argument dicts")
    return [plain_arguments(job) for job in listed]


def check_bindings(function: Callable[..., Any], jobs: Sequence[Dict[str, Any]]) -> None:
    signature = inspect.signature(function)
    for number, job in enumerate(jobs):
        try:
            signature.bind(**job)
        except TypeError as error:
            raise TypeError(f"batch: job {number}: {error}") from None


def check_picklable(function: Callable[..., Any]) -> None:
    """The local pool sends the function by reference: a lambda or a nested function cannot go."""
    try:
        pickle.dumps(function)
    except (pickle.PicklingError, TypeError, AttributeError) as error:
        raise TypeError(f"batch: the function cannot be sent to worker processes (define it at module level): "
                        f"{error}") from None


def real(path: str) -> str:
    return os.path.normcase(os.path.realpath(path))


def check_outputs(names: Sequence[str], jobs: Sequence[Dict[str, Any]]) -> None:
    """Refuses two jobs writing one output, and an output that is any job's input."""
    input_name = input_parameter(names)
    read = {real(job[input_name]): number for number, job in enumerate(jobs) if job.get(input_name) is not None}
    written: Dict[str, int] = {}
    for number, job in enumerate(jobs):
        if job.get(OUTPUT_PARAMETER) is None:
            continue
        target = real(job[OUTPUT_PARAMETER])
        if target in read:
            raise Refused(f"job {number} would write its output {job[OUTPUT_PARAMETER]!r} over the input of job {read[target]}")
        if target in written:
            raise Refused(f"jobs {written[target]} and {number} would both write {job[OUTPUT_PARAMETER]!r}")
        written[target] = number


def make_output_folders(jobs: Iterable[Dict[str, Any]]) -> None:
    for folder in {os.path.dirname(job[OUTPUT_PARAMETER]) for job in jobs if job.get(OUTPUT_PARAMETER)}:
        if folder:
            os.makedirs(folder, exist_ok=True)


def absolute_paths(names: Sequence[str], jobs: List[Dict[str, Any]]) -> List[Dict[str, Any]]:
    """Input and output paths made absolute: a remote worker's current folder is not ours."""
    path_names = [name for name in (input_parameter(names), OUTPUT_PARAMETER) if name]
    return [{**job, **{name: os.path.abspath(job[name]) for name in path_names if isinstance(job.get(name), str)}}
            for job in jobs]


# ---- one job, in a worker ------------------------------------------------------------------

ERROR_KINDS = tuple(getattr(errors, name) for name in errors.__all__ if name not in ("translate", "VelbrixError"))


def error_kind(error: BaseException) -> str:
    """The velbrix error class the error is (IoError for its errno subclasses), else its type name."""
    return next((kind.__name__ for kind in ERROR_KINDS if isinstance(error, kind)), type(error).__name__)


def json_value(value: Any) -> Any:
    if isinstance(value, (bytes, bytearray)):
        return {"bytes": len(value)}
    if isinstance(value, os.PathLike):
        return os.fspath(value)
    raise TypeError(f"Object of type {type(value).__name__} is not JSON serializable")


def line_of(record: Dict[str, Any]) -> str:
    return json.dumps(record, ensure_ascii=False, default=json_value) + "\n"


def call_job(function: Callable[..., Any], name: str, arguments: Dict[str, Any],
             retried: Optional[str] = None) -> Tuple[Optional[str], str]:
    """Runs one job; (None, its line) on success, (the error kind, its line) on failure."""
    started = time.perf_counter()
    try:
        outcome = {"result": function(**arguments)}
        kind = None
    except Exception as error:  # every failure is the job's own, recorded; none stops the batch
        kind = error_kind(error)
        outcome = {"error": {"kind": kind, "message": str(error)}}
    record = {"function": name, "arguments": arguments, **outcome, "seconds": round(time.perf_counter() - started, 6)}
    if retried:
        record["retried"] = retried
    try:
        return kind, line_of(record)
    except (TypeError, ValueError) as error:  # a result JSON cannot hold
        return failure_line(name, arguments, error, retried)


def failure_line(name: str, arguments: Dict[str, Any], error: BaseException,
                 retried: Optional[str] = None) -> Tuple[str, str]:
    """The line of a job that failed outside its call (its result or its arguments could not be
    written or sent): the error's kind and message."""
    record = {"function": name, "arguments": arguments,
              "error": {"kind": error_kind(error), "message": str(error)}, **({"retried": retried} if retried else {})}
    return error_kind(error), json.dumps(record, ensure_ascii=False, default=repr) + "\n"


def call_jobs(function: Callable[..., Any], name: str, jobs: Sequence[Dict[str, Any]],
              retried: Optional[str] = None) -> List[Tuple[Optional[str], str]]:
    return [call_job(function, name, job, retried) for job in jobs]


def ignore_interrupts() -> None:
    """Worker start: Ctrl-C reaches the whole process group; only the parent acts on it."""
    signal.signal(signal.SIGINT, signal.SIG_IGN)


# ---- results -------------------------------------------------------------------------------


@dataclass
class Summary:
    """What a run did: jobs that succeeded, failed (by error kind) and were skipped as done
    before, jobs run again after a worker died; `records` holds the parsed lines when no
    results file or stream was given."""
    jobs: int = 0
    succeeded: int = 0
    failed: Counter = field(default_factory=Counter)
    skipped: int = 0
    retried: int = 0
    interrupted: bool = False
    records: Optional[List[Dict[str, Any]]] = None

    @property
    def failures(self) -> int:
        return sum(self.failed.values())

    def __str__(self) -> str:
        text = f"{self.jobs} job{'' if self.jobs == 1 else 's'}: {self.succeeded} succeeded, {self.failures} failed"
        if self.failed:
            text += " (" + ", ".join(f"{kind}: {count}" for kind, count in sorted(self.failed.items())) + ")"
        if self.skipped:
            text += f", {self.skipped} skipped as done before"
        if self.retried:
            text += f", {self.retried} run again after a worker died"
        return text + (", interrupted" if self.interrupted else "")


class Interrupted(KeyboardInterrupt):
    """Ctrl-C stopped the run after the running jobs were recorded; `.summary` says what it did."""

    def __init__(self, summary: Summary):
        super().__init__(str(summary))
        self.summary = summary


def job_key(name: str, arguments: Dict[str, Any]) -> str:
    return json.dumps([name, arguments], sort_keys=True, ensure_ascii=False, default=json_value)


def is_done(record: Any) -> bool:
    """A success line whose output, when the job writes one, exists."""
    arguments = record.get("arguments") if isinstance(record, dict) else None
    if not isinstance(arguments, dict) or "error" in record or "result" not in record:
        return False
    target = arguments.get(OUTPUT_PARAMETER)
    return not isinstance(target, str) or os.path.exists(target)


def done_keys(path: Path) -> set:
    """The jobs a results file records as done; unreadable lines (one cut short by a crash) are
    passed over."""
    done = set()
    if not path.exists():
        return done
    with path.open(encoding="utf-8") as lines:
        for line in lines:
            try:
                record = json.loads(line)
            except ValueError:
                continue
            if is_done(record):
                done.add(job_key(record.get("function"), record["arguments"]))
    return done


def ends_mid_line(path: Path) -> bool:
    if not path.exists() or path.stat().st_size == 0:
        return False
    with path.open("rb") as file:
        file.seek(-1, os.SEEK_END)
        return file.read(1) != b"\n"


class Results:
    """Where the lines go (a file appended to, a stream, or the summary's records), and the counts."""

    def __init__(self, target: Any, summary: Summary):
        self.summary = summary
        self.done: set = set()
        self.stream = None
        self.owned = False
        if target is None:
            summary.records = []
        elif hasattr(target, "write"):
            self.stream = target
        else:
            path = Path(target)
            self.done = done_keys(path)
            mid_line = ends_mid_line(path)
            self.stream = path.open("a", encoding="utf-8")
            self.owned = True
            if mid_line:
                self.stream.write("\n")

    def add(self, kind: Optional[str], line: str, retried: bool) -> None:
        if self.stream is None:
            self.summary.records.append(json.loads(line))
        else:
            self.stream.write(line)
            self.stream.flush()
        if kind is None:
            self.summary.succeeded += 1
        else:
            self.summary.failed[kind] += 1
        self.summary.retried += retried

    def close(self) -> None:
        if self.owned:
            self.stream.close()


class Progress:
    """A tqdm bar on a terminal (jobs per second, time left); nothing elsewhere or without tqdm."""

    def __init__(self, total: int, shown: bool):
        self.bar = None
        if shown and total and sys.stderr.isatty():
            try:
                from tqdm import tqdm
            except ImportError:
                return
            self.bar = tqdm(total=total, unit="job", dynamic_ncols=True, file=sys.stderr)

    def advance(self) -> None:
        if self.bar is not None:
            self.bar.update(1)

    def close(self) -> None:
        if self.bar is not None:
            self.bar.close()


class Stop:
    """Ctrl-C during a run: the first asks the run to stop once the running jobs are recorded,
    a second stops at once (KeyboardInterrupt). Outside the main thread Ctrl-C raises as usual."""

    def __init__(self):
        self.requested = False
        self.installed = False
        self.previous: Any = None

    def __enter__(self) -> "Stop":
        try:
            self.previous = signal.signal(signal.SIGINT, self.request)
            self.installed = True
        except ValueError:
            pass
        return self

    def request(self, signum: int, frame: Any) -> None:
        if self.requested:
            raise KeyboardInterrupt
        self.requested = True

    def __exit__(self, *exc_info: Any) -> None:
        if self.installed:
            signal.signal(signal.SIGINT, signal.default_int_handler if self.previous is None else self.previous)


@dataclass
class Run:
    """What the engines share: the function, the jobs' recorder, the bar and the stop request."""
    function: Callable[..., Any]
    name: str
    results: Results
    progress: Progress
    stop: Stop

    def record(self, kind: Optional[str], line: str, retried: bool = False) -> None:
        self.results.add(kind, line, retried)
        self.progress.advance()

    def record_death(self, job: Dict[str, Any], first: str, second: str) -> None:
        self.record(*failure_line(self.name, job, WorkerDied(second), first), retried=True)


# ---- the local pool ------------------------------------------------------------------------


def pool_context():
    """forkserver where there is one: workers forked from a clean process that has imported
    velbrix once (cheap to start, cheap to replace), never from this one, whose threads (a
    progress bar's, a native call's, a Dask client's) a fork would copy mid-work; else spawn."""
    import multiprocessing

    if "forkserver" in multiprocessing.get_all_start_methods():
        context = multiprocessing.get_context("forkserver")
        context.set_forkserver_preload(["velbrix"])
        return context
    return multiprocessing.get_context("spawn")


class Pool(ProcessPoolExecutor):
    """The standard pool. PyPy 7.3.11's (Debian 12) calls `_adjust_process_count` for every start
    method but fork while defining it only as `_adjust_process_count_cpython` (the same code):
    the name is given back here so that forkserver and spawn pools run there too."""

    if not hasattr(ProcessPoolExecutor, "_adjust_process_count"):
        _adjust_process_count = getattr(ProcessPoolExecutor, "_adjust_process_count_cpython", None)


def default_workers() -> int:
    cores = os.sched_getaffinity(0) if hasattr(os, "sched_getaffinity") else range(os.cpu_count() or 1)
    return max(1, len(cores))


def death_cause(processes: Sequence[Any]) -> str:
    """How a pool's process died, from the exit codes (the pool stops the others with SIGTERM)."""
    codes = [p.exitcode for p in processes if p.exitcode not in (None, 0)]
    code = next((c for c in codes if c != -signal.SIGTERM), codes[0] if codes else None)
    if code is None:
        return "the worker process ended abruptly"
    if code < 0:
        return f"the worker process was killed by {signal.Signals(-code).name}"
    return f"the worker process exited with status {code}"


def local_chunk(jobs: int, workers: int) -> int:
    """Jobs per task of the local pool: enough that the hand-over (a few ms a task under PyPy)
    costs little against calls of a few ms, few enough that every process gets several tasks."""
    return max(1, min(LOCAL_CHUNK_LIMIT, jobs // (LOCAL_TASKS_PER_WORKER * workers)))


@dataclass(frozen=True)
class Lane:
    """How jobs go to a pool: its processes, jobs per task, tasks in flight, and the cause of
    the death that the jobs are run again after (None on the first run)."""
    processes: int
    chunk: int
    window: int
    retried: Optional[str] = None


class LocalRun:
    """The jobs on a ProcessPoolExecutor, in tasks of a few jobs, a few tasks in flight per
    process. A process that dies breaks the pool: the jobs it held are run again one at a time
    on a single process, a fresh one after each death, so that the job that dies again is the
    one that killed it; then a new pool takes the rest."""

    def __init__(self, shared: Run, workers: int):
        self.shared, self.workers = shared, workers
        self.context = pool_context()

    def run(self, jobs: Sequence[Dict[str, Any]]) -> None:
        pending: Deque[Dict[str, Any]] = deque(jobs)
        lane = Lane(self.workers, local_chunk(len(jobs), self.workers), self.workers * WINDOW_PER_WORKER)
        while pending and not self.shared.stop.requested:
            lost, cause = self.run_pool(pending, lane)
            if lost:
                self.isolate(lost, cause)

    def isolate(self, suspects: Sequence[Dict[str, Any]], cause: str) -> None:
        pending: Deque[Dict[str, Any]] = deque(suspects)
        while pending and not self.shared.stop.requested:
            lost, second = self.run_pool(pending, Lane(1, 1, 1, cause))
            for job in lost:
                self.shared.record_death(job, cause, f"{second} while running this job, twice")

    def run_pool(self, pending: Deque[Dict[str, Any]], lane: Lane) -> Tuple[List[Dict[str, Any]], str]:
        """Runs the pending jobs until none is left, a stop is requested or the pool breaks; returns
        the jobs a broken pool lost and how its process died."""
        pool = self.start_pool(lane.processes)
        in_flight: Dict[Any, List[Dict[str, Any]]] = {}
        lost: List[Dict[str, Any]] = []
        try:
            while not lost and (in_flight or pending and not self.shared.stop.requested):
                if not self.submit(pool, pending, in_flight, lane) and not in_flight:
                    break  # broken while idle: a new pool takes the rest
                done, _ = wait(in_flight, return_when=FIRST_COMPLETED)
                lost = self.collect(done, in_flight, lane.retried is not None)
            processes = list((getattr(pool, "_processes", None) or {}).values())
        except BaseException:  # a second Ctrl-C: the running jobs are abandoned
            pool.shutdown(wait=False, cancel_futures=True)
            raise
        pool.shutdown(wait=True)
        lost += [job for jobs in in_flight.values() for job in jobs]
        return lost, death_cause(processes) if lost else ""

    def start_pool(self, processes: int) -> Pool:
        """A pool whose processes are known to start: a process that dies before any job (a
        script without the `if __name__ == "__main__":` guard, a broken environment) stops the
        batch instead of failing every job in turn."""
        pool = Pool(max_workers=processes, mp_context=self.context, initializer=ignore_interrupts)
        try:
            pool.submit(os.getpid).result()
        except BrokenProcessPool:
            started = list((getattr(pool, "_processes", None) or {}).values())
            pool.shutdown(wait=True)
            raise RuntimeError(f"batch: the worker processes do not start ({death_cause(started)}); a script "
                               "that runs a batch needs the `if __name__ == \"__main__\":` guard") from None
        return pool

    def submit(self, pool: Pool, pending: Deque[Dict[str, Any]], in_flight: Dict[Any, List[Dict[str, Any]]],
               lane: Lane) -> bool:
        """Keeps the lane's tasks in flight; False when the pool is found broken (the task's jobs
        go back to the pending ones)."""
        while pending and not self.shared.stop.requested and len(in_flight) < lane.window:
            jobs = [pending.popleft() for _ in range(min(lane.chunk, len(pending)))]
            try:
                in_flight[pool.submit(call_jobs, self.shared.function, self.shared.name, jobs, lane.retried)] = jobs
            except BrokenProcessPool:
                pending.extendleft(reversed(jobs))
                return False
        return True

    def collect(self, done: Iterable[Any], in_flight: Dict[Any, List[Dict[str, Any]]],
                retried: bool) -> List[Dict[str, Any]]:
        """Records the finished jobs; returns those a broken pool lost."""
        lost = []
        for future in done:
            jobs = in_flight.pop(future)
            try:
                lines = future.result()
            except BrokenProcessPool:
                lost += jobs
                continue
            except Exception as error:  # the task could not be sent or its lines returned
                lines = [failure_line(self.shared.name, job, error) for job in jobs]
            for kind, line in lines:
                self.shared.record(kind, line, retried)
        return lost


# ---- Dask ----------------------------------------------------------------------------------


def import_distributed():
    try:
        import distributed
    except ImportError:
        raise ImportError("batch: executor='dask' needs Dask's distributed scheduler (under CPython): "
                          "pip install 'velbrix-py[dask]'") from None
    return distributed


@contextmanager
def dask_client(address: Optional[str], client: Any, workers: Optional[int]) -> Iterator[Any]:
    """The client given, one connected to `address`, or one on a new LocalCluster of `workers`
    single-threaded processes (a call holds the interpreter lock); those made here are closed."""
    if client is not None:
        yield client
        return
    distributed = import_distributed()
    if address is not None:
        with distributed.Client(address) as made:
            yield made
        return
    with distributed.LocalCluster(n_workers=workers or default_workers(), threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as made:
        yield made


PROBE_SAMPLE = 100  # input files checked on each worker, spread over the batch


def probe_paths(inputs: Sequence[str], input_folders: Sequence[str], output_folders: Sequence[str]) -> List[str]:
    """On a worker: what it cannot reach. Output folders are made when missing."""
    problems = [f"no folder {folder}" for folder in input_folders if not os.path.isdir(folder)]
    problems += [f"cannot read {path}" for path in inputs if not os.access(path, os.R_OK)]
    for folder in output_folders:
        try:
            os.makedirs(folder, exist_ok=True)
        except OSError as error:
            problems.append(f"cannot make {folder}: {error.strerror}")
            continue
        if not os.access(folder, os.W_OK):
            problems.append(f"cannot write into {folder}")
    return problems


def probe_arguments(names: Sequence[str], jobs: Sequence[Dict[str, Any]]) -> Tuple[List[str], List[str], List[str]]:
    """A sample of the inputs, every input folder and every output folder."""
    input_name = input_parameter(names)
    read = [job[input_name] for job in jobs if isinstance(job.get(input_name), str)]
    step = max(1, len(read) // PROBE_SAMPLE)
    written = {os.path.dirname(job[OUTPUT_PARAMETER]) for job in jobs if isinstance(job.get(OUTPUT_PARAMETER), str)}
    return read[::step], sorted({os.path.dirname(path) for path in read}), sorted(written)


def check_reachable(client: Any, names: Sequence[str], jobs: Sequence[Dict[str, Any]]) -> None:
    """Refuses the batch when a worker cannot reach an input or an output folder."""
    answers = client.run(probe_paths, *probe_arguments(names, jobs))
    if not answers:
        raise Refused("the Dask cluster has no worker")
    problems = [f"{worker}: {'; '.join(found[:3])}" for worker, found in sorted(answers.items()) if found]
    if problems:
        raise Refused("the workers cannot reach every path (they need a shared file system): " + " | ".join(problems))


def batch_size(jobs: int, workers: int) -> int:
    return max(1, min(DASK_BATCH_LIMIT, math.ceil(jobs / (DASK_TASKS_PER_WORKER * max(1, workers)))))


class DaskRun:
    """The jobs as Dask tasks of a batch of jobs each. A task Dask gives up on (its workers died
    while running it, `distributed.scheduler.allowed-failures` + 1 times) is split: each of its
    jobs runs again as a task of its own, and one that Dask gives up on again is recorded with
    the cause."""

    def __init__(self, shared: Run, client: Any, size: Optional[int]):
        self.shared, self.client, self.size = shared, client, size
        self.distributed = import_distributed()

    def run(self, jobs: Sequence[Dict[str, Any]]) -> None:
        workers = len(self.client.scheduler_info().get("workers", {}))
        size = self.size or batch_size(len(jobs), workers)
        batches = [jobs[start:start + size] for start in range(0, len(jobs), size)]
        futures = {self.client.submit(call_jobs, self.shared.function, self.shared.name, batch, pure=False): batch
                   for batch in batches}
        lost = self.collect(futures)
        if lost and not self.shared.stop.requested:
            self.run_alone(lost)

    def collect(self, futures: Dict[Any, Sequence[Dict[str, Any]]]) -> List[Tuple[Dict[str, Any], str]]:
        lost: List[Tuple[Dict[str, Any], str]] = []
        try:
            for future in self.distributed.as_completed(list(futures)):
                try:
                    lines = future.result()
                except Exception as error:  # Dask gave the task up (KilledWorker) or lost it
                    lost += [(job, f"{type(error).__name__}: {error}") for job in futures[future]]
                    continue
                for kind, line in lines:
                    self.shared.record(kind, line)
                if self.shared.stop.requested:
                    break
        finally:
            unfinished = [future for future in futures if not future.done()]
            if unfinished:
                self.client.cancel(unfinished)
        return lost

    def run_alone(self, lost: Sequence[Tuple[Dict[str, Any], str]]) -> None:
        """One task at a time, so that a worker's death takes no other job with it."""
        for job, cause in lost:
            if self.shared.stop.requested:
                return
            future = self.client.submit(call_job, self.shared.function, self.shared.name, job, cause, pure=False)
            try:
                kind, line = future.result()
            except Exception as error:  # the task's workers died again
                self.shared.record_death(job, cause, f"{type(error).__name__}: {error}")
                continue
            self.shared.record(kind, line, retried=True)


# ---- the run -------------------------------------------------------------------------------

EXECUTORS = ("local", "dask")


def run(function: Union[str, Callable[..., Any]], jobs: Any, workers: Optional[int] = None, progress: bool = True,
        results: Any = None, *, arguments: Union[None, Dict[str, Any], Sequence[Any]] = None,
        output: Optional[PathLike] = None, executor: str = "local", address: Optional[str] = None,
        client: Any = None, batch_size: Optional[int] = None) -> Summary:
    """Runs `function` once per job, in worker processes, and returns the Summary.

    function: a velbrix function, or its name ("summarize_presentation"); or any picklable
        callable taking the job's arguments as keywords.
    jobs: a glob pattern ("decks/**/*.pptx"), a list of input paths, or argument dicts. Each input
        path fills the function's `input` (or `path`) parameter; `output` is then a template for
        the function's `output` parameter, with the fields {name}, {stem}, {suffix}, {parent} (the
        input's folder below the pattern's fixed folders, or below the inputs' common folder) and
        {index} (the job's number); `arguments` gives the other parameters (a dict, or a list in
        the function's order). Folders of outputs are made when missing.
    workers: processes of the local pool (default: one per core), or of the LocalCluster Dask starts.
    progress: a progress bar on standard error when it is a terminal and tqdm is installed.
    results: a path for the JSON Lines results (appended to; jobs it records as succeeded, whose
        output exists, are skipped: a run resumes), a text stream, or None to keep the records in
        the Summary.
    executor: "local" (a process pool) or "dask": then `client` (a distributed.Client), `address`
        (a scheduler's), or neither (a LocalCluster is started and stopped); `batch_size` jobs
        run as one task (default: sized from the number of jobs and workers). Paths are made
        absolute, and each worker must reach them (checked first).

    Refused before any job runs (velbrix.InvalidInput): a pattern matching nothing, two jobs
    writing one output, an output that is an input, a template field that does not exist, paths
    a Dask worker cannot reach. A job's own failure is its line's error. Ctrl-C lets the running
    jobs finish and records them, then raises Interrupted (a KeyboardInterrupt with `.summary`);
    a second Ctrl-C abandons them.
    """
    if executor not in EXECUTORS:
        raise ValueError(f"batch: executor is one of {', '.join(map(repr, EXECUTORS))}, not {executor!r}")
    name, callable_ = resolve_function(function)
    names = parameter_names(callable_)
    planned = make_jobs(callable_, jobs, arguments, output)
    check_bindings(callable_, planned)
    check_outputs(names, planned)
    if executor == "dask":
        planned = absolute_paths(names, planned)
    else:
        check_picklable(callable_)
    summary = Summary(jobs=len(planned))
    results_sink = Results(results, summary)
    try:
        todo = [job for job in planned if job_key(name, job) not in results_sink.done]
        summary.skipped = len(planned) - len(todo)
        if todo:
            with Stop() as stop:
                shared = Run(callable_, name, results_sink, Progress(len(todo), progress), stop)
                try:
                    run_engine(shared, names, todo, executor, workers, address, client, batch_size)
                finally:
                    shared.progress.close()
                summary.interrupted = stop.requested
    finally:
        results_sink.close()
    if summary.interrupted:
        raise Interrupted(summary)
    return summary


def run_engine(shared: Run, names: Sequence[str], todo: Sequence[Dict[str, Any]], executor: str,
               workers: Optional[int], address: Optional[str], client: Any, size: Optional[int]) -> None:
    if executor == "dask":
        with dask_client(address, client, workers) as connected:
            check_reachable(connected, names, todo)
            DaskRun(shared, connected, size).run(todo)
        return
    make_output_folders(todo)
    LocalRun(shared, min(workers or default_workers(), len(todo))).run(todo)
