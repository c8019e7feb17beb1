"""The headless runner as a child process: one console command out, one JSON answer back.

The bot talks to the game only through this pipe (docs/console.md is the contract). The runner
also measures what only the front can see: wall time per command, and the child's peak memory
from the kernel's accounting when it ends.
"""

import json
import os
import select
import signal
import subprocess
import time


class ConsoleError(Exception):
    """A command answered {"ok": false}, or the runner went away."""


class Runner:
    """One run of `strikeline --headless` on a store; start() it, then cmd() lines."""

    def __init__(self, binary, prefs, seed, log_path, timeout=300.0):
        self.binary = binary
        self.prefs = prefs
        self.seed = seed
        self.log_path = log_path
        self.timeout = timeout
        self.proc = None
        self.commands = 0
        self.peak_rss_kb = 0
        self.exit_status = None
        self._buf = b""
        self._in_flight = None

    def start(self):
        err = open(self.log_path + ".stderr", "ab")
        self.proc = subprocess.Popen(
            [self.binary, "--headless", "--prefs", self.prefs, "--seed", str(self.seed),
             "--log", self.log_path],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err, bufsize=0)
        err.close()
        self._buf = b""
        self._in_flight = None

    @property
    def alive(self):
        return self.proc is not None and self.exit_status is None

    def send(self, line):
        """Writes one command without waiting for its answer (see answer())."""
        if not self.alive:
            raise ConsoleError("the runner is not running (%s)" % line)
        try:
            self.proc.stdin.write((line + "\n").encode())
        except BrokenPipeError:
            raise ConsoleError("the runner closed its input before: %s" % line) from None
        self.commands += 1
        self._in_flight = line

    def answer(self):
        """The answer to the command in flight, as a dict."""
        deadline = time.monotonic() + self.timeout
        fd = self.proc.stdout.fileno()
        while b"\n" not in self._buf:
            left = deadline - time.monotonic()
            if left <= 0:
                raise ConsoleError("no answer within %.0f s to: %s" % (self.timeout,
                                                                      self._in_flight))
            ready, _, _ = select.select([fd], [], [], left)
            if not ready:
                continue
            chunk = os.read(fd, 1 << 16)
            if not chunk:
                raise ConsoleError("the runner ended without answering: %s (see %s)" %
                                   (self._in_flight, self.log_path))
            self._buf += chunk
        line, self._buf = self._buf.split(b"\n", 1)
        self._in_flight = None
        return json.loads(line)

    def cmd(self, line, ok=True):
        """Runs one command; with ok=True a refused command raises ConsoleError."""
        self.send(line)
        a = self.answer()
        if ok and not a.get("ok"):
            raise ConsoleError("%s -> %s" % (line, a.get("error")))
        return a

    def get(self, path):
        return self.cmd("get " + path)["value"]

    def _reap(self):
        _, status, usage = os.wait4(self.proc.pid, 0)
        self.exit_status = status
        # Linux reports ru_maxrss in kilobytes.
        self.peak_rss_kb = max(self.peak_rss_kb, usage.ru_maxrss)
        for f in (self.proc.stdin, self.proc.stdout):
            try:
                f.close()
            except OSError:
                pass
        return status

    def quit(self):
        """A normal exit: the runner commits the store; returns its exit code."""
        if not self.alive:
            return None
        self.cmd("quit")
        status = self._reap()
        return os.waitstatus_to_exitcode(status)

    def kill(self):
        """SIGKILL: no commit, no clean-up; what the store had committed is all that stays.
        Returns whether the command in flight had answered before the kill (its answer is
        written once it has run, and stays in the pipe after the runner is gone)."""
        if not self.alive:
            return False
        os.kill(self.proc.pid, signal.SIGKILL)
        fd = self.proc.stdout.fileno()
        rest = self._buf
        while True:
            chunk = os.read(fd, 1 << 16)
            if not chunk:
                break
            rest += chunk
        self._reap()
        answered = self._in_flight is not None and b"\n" in rest
        self._in_flight = None
        self._buf = b""
        return answered
