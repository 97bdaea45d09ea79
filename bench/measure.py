"""What the benchmark drivers share: CPU time of a process's threads, its main thread's wakeups,
the ticks file of kreuzlicht-bench, percentiles, X events with a deadline, and the figures'
formatting."""
import os
import random
import select
import statistics
import subprocess
import sys
import time


def task_ns(pid):
    """{tid: nanoseconds on a CPU} for every thread of the process ({} once it is gone)."""
    times = {}
    base = f"/proc/{pid}/task"
    try:
        tids = os.listdir(base)
    except FileNotFoundError:
        return times
    for tid in tids:
        try:
            with open(f"{base}/{tid}/schedstat") as f:
                times[tid] = int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass  # the thread ended while we listed them
    return times


def cpu_between(before, after):
    """Seconds on a CPU between two task_ns() samples; a thread that ended in between is lost,
    one that started counts from zero."""
    return sum(ns - before.get(tid, 0) for tid, ns in after.items()) / 1e9


def wakeups(pid, kinds=("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
    """Context switches of the main thread: each is a wait the thread came back from, or a
    preemption."""
    n = 0
    with open(f"/proc/{pid}/task/{pid}/status") as f:
        for line in f:
            if line.startswith(kinds):
                n += int(line.split()[1])
    return n


def waits(pid):
    """The main thread's voluntary context switches: the waits it was woken from (the others
    are preemptions of the running thread)."""
    return wakeups(pid, ("voluntary_ctxt_switches",))


def cpu_over(pids, seconds, during=None):
    """The % of one core of each of pids over seconds, or while during() runs, if given, and the
    main-thread wakeups a second of the first."""
    cpu0, woken0 = [task_ns(pid) for pid in pids], wakeups(pids[0])
    start = time.monotonic()
    if during:
        during()
    else:
        time.sleep(seconds)
    wall = time.monotonic() - start
    cpu = [cpu_between(before, task_ns(pid)) / wall * 100 for before, pid in zip(cpu0, pids)]
    return cpu, (wakeups(pids[0]) - woken0) / wall


def gather(runs, one_run):
    """The results of runs calls of one_run(), each a dict of figures, told on stderr as they
    come."""
    results = []
    for run in range(runs):
        r = one_run()
        results.append(r)
        print(f"run {run + 1}/{runs}: " + ", ".join(f"{k} {v:.4g}" for k, v in r.items()),
              file=sys.stderr, flush=True)
    return results


def write_section(path, title, intro, rows, results, notes):
    """Writes (and prints) a driver's results section: the title, the intro paragraph, the
    min / median / max of each (label, key) of rows over results, then the notes' lines."""
    lines = [f"## {title}", "", intro, "", "| figure | min / median / max |", "|---|---|"]
    lines += [f"| {label} | {spread_of([r[key] for r in results])} |" for label, key in rows]
    lines += ["", *notes, ""]
    with open(path, "w") as f:
        f.write("\n".join(lines))
    print("\n".join(lines))


class TickSampler:
    """Reads the program's ticks file: the count so far, rewritten once a second. The count is
    the one at the file's modification time, so rates come from pairs of (mtime, count)."""

    def __init__(self, path):
        self.path = path
        self.samples = []
        self.since = 0

    def poll(self):
        try:
            m0 = os.stat(self.path).st_mtime_ns
            with open(self.path) as f:
                text = f.read().strip()
            m1 = os.stat(self.path).st_mtime_ns
        except FileNotFoundError:
            return
        if m0 != m1 or not text.isdigit():
            return  # caught between the truncation and the write
        if not self.samples or self.samples[-1][0] != m1:
            self.samples.append((m1, int(text)))

    def start(self):
        self.samples = []
        self.since = time.time_ns()

    def rate(self):
        """Ticks per second between the first write after start() and the last one seen."""
        seen = [s for s in self.samples if s[0] >= self.since]
        if len(seen) < 2:
            return None
        (m0, k0), (m1, k1) = seen[0], seen[-1]
        return (k1 - k0) / ((m1 - m0) / 1e9)


def phase(subjects, name, seconds, step=None, interval=0.1):
    """One measured stretch: each subject's begin(), then step(i) every interval (no step: the
    pointer rests) for seconds, reading the subjects' ticks files on the way, then end(dt, name).
    Returns (steps taken, dt)."""
    for subject in subjects:
        subject.begin()
    t0 = time.monotonic()
    i = 0
    while time.monotonic() - t0 < seconds:
        if step is not None:
            step(i)
        i += 1
        if step is None or i % 25 == 0:
            for subject in subjects:
                subject.ticks.poll()
        time.sleep(interval)
    dt = time.monotonic() - t0
    for subject in subjects:
        subject.end(dt, name)
    return i, dt


def take_turns(subjects, rounds, sample, before_round=None, between=(0.001, 0.0025)):
    """rounds rounds in which every subject takes one sample(subject, i) -> ms or None (lost),
    in an order shuffled every round; a random pause of between seconds after each sample (a
    fixed one locks the samples to the phase of a periodic tick). Returns ({name: [ms]},
    {name: lost})."""
    samples = {subject.name: [] for subject in subjects}
    lost = dict.fromkeys(samples, 0)
    for i in range(rounds):
        if before_round is not None:
            before_round()
        for subject in random.sample(subjects, len(subjects)):
            ms = sample(subject, i)
            if ms is None:
                lost[subject.name] += 1
            else:
                samples[subject.name].append(ms)
            if between:
                time.sleep(random.uniform(*between))
    return samples, lost


def percentile(values, p):
    """Nearest rank."""
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))]


def next_event(d, deadline):
    """The next event from the X server, or None once the deadline has passed."""
    while not d.pending_events():
        left = deadline - time.monotonic()
        if left <= 0:
            return None
        select.select([d.fileno()], [], [], left)
    return d.next_event()


def version(argv):
    """The first line a tool prints about its version, or "unknown"."""
    try:
        p = subprocess.run(argv, capture_output=True, text=True, timeout=10)
        return (p.stdout + p.stderr).strip().splitlines()[0]
    except Exception:
        return "unknown"


def cpu_model():
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    return "unknown CPU"


def fmt(v):
    return f"{v:.0f}" if abs(v) >= 100 else f"{v:.3g}" if abs(v) >= 1 else f"{v:.2g}" if v else "0"


def median_of(vals):
    return statistics.median(vals) if vals else None


def spread_of(vals):
    """min / median / max."""
    if not vals:
        return "–"
    return f"{fmt(min(vals))} / {fmt(statistics.median(vals))} / {fmt(max(vals))}"


def ratio(num, den):
    if num is None or den is None or den <= 0:
        return "–"
    return f"{num / den:.2f}×"


def goal(label, value, limit, unit=""):
    """A row of the goals table: met when value <= limit."""
    if value is None or limit is None:
        return f"| {label} | not measured | – |"
    met = "met" if value <= limit else "**missed**"
    return f"| {label} | {fmt(value)}{unit} | {met} |"
