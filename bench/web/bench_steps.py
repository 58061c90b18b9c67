"""What the page's benchmarks share: each figure one line "name: value" for
scripts/bench_table.py, and a run of named steps against the built site, one step failing
without losing the others' figures."""
import argparse
import os
import sys

source = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(source, "tests", "web"))

from servers import Site  # noqa: E402


def figure(name, value):
    print(f"{name}: {value}", flush=True)


def load_average(when):
    with open("/proc/loadavg") as f:
        figure(f"load average at the {when}", " ".join(f.read().split()[:3]))


def run_steps(steps):
    """The command line (--site, --bin, --source, --only STEP), then each step(opts, site)."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", default=os.environ.get("OVRELUND_WEB_SITE") or os.path.join(source, "build-web", "site"))
    ap.add_argument("--bin", default=os.path.join(source, "build", "bin"))
    ap.add_argument("--source", default=source)
    ap.add_argument("--only", help="one of: " + ", ".join(s.__name__ for s in steps))
    opts = ap.parse_args()
    load_average("start")
    with Site(opts.source, opts.site) as site:
        for step in steps:
            if opts.only and step.__name__ != opts.only:
                continue
            try:
                step(opts, site)
            except Exception as e:  # one figure missing is no reason to lose the others
                print(f"{step.__name__} failed: {e!r}", flush=True)
    load_average("end")
