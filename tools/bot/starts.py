"""Starts that go wrong on purpose: first starts killed before they finish, and two runners
started at once on one store.

A first start makes the store file; a kill in the middle of it must leave nothing that a later
start takes for someone else's and throws away. Two runners on one store must not race: one
holds the store, the other shows what it holds and writes nothing. Both are checked through the
console only (`committed` says which runner holds the store) and by the store's folder, which
must never gain a moved-aside copy (`prefs.sqlite3.corrupt-*`, `prefs.sqlite3.foreign-*`).
"""

import os
import random
import time

FIRST_START_WINDOW = 0.030   # a first start makes its file within about 30 ms here


def moved_aside(store):
    """The copies the store moved aside beside `store`, by name."""
    folder, base = os.path.split(store)
    try:
        names = os.listdir(folder or ".")
    except OSError:
        return []
    return sorted(n for n in names
                  if n.startswith(base + ".corrupt-") or n.startswith(base + ".foreign-"))


def kill_first_starts(count, seed, new_runner):
    """SIGKILLs `count` starts of a runner on a store that does not exist yet, each at a seeded
    moment of its first 30 ms; every other one starts two runners together and kills both.
    `new_runner()` makes an unstarted Runner on the store. Returns one report per start."""
    rng = random.Random(seed * 104729 + count)
    reports = []
    for i in range(count):
        delays = sorted(rng.uniform(0, FIRST_START_WINDOW) for _ in range(1 + i % 2))
        runners = [new_runner() for _ in delays]
        t0 = time.monotonic()
        for r in runners:
            r.start()
        for r, delay in zip(runners, delays):
            time.sleep(max(0.0, t0 + delay - time.monotonic()))
            r.kill()
        reports.append({"runners": len(runners), "delays_ms": [d * 1000 for d in delays]})
    return reports


def start_pair(new_runner):
    """Starts two runners together on one store and asks each whether it holds the store.
    Returns (holder, other, problems): the holder is None when not exactly one holds it."""
    a, b = new_runner(), new_runner()
    a.start()
    b.start()
    held = []
    for r in (a, b):
        answer = r.cmd("committed")
        held.append(not answer.get("heldElsewhere", False))
    problems = []
    if held.count(True) != 1:
        problems.append("two runners started together: %d of them hold the store, expected 1" %
                        held.count(True))
        return None, None, problems
    return (a, b, problems) if held[0] else (b, a, problems)
