"""A program started on the X server, and what /proc tells of it."""

import os
import signal
import subprocess
import time


def cpu_seconds(pid):
    """utime + stime of the whole process, threads that have ended included."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def has_open(pid, path):
    fd_dir = f"/proc/{pid}/fd"
    try:
        return any(os.readlink(f"{fd_dir}/{fd}") == str(path) for fd in os.listdir(fd_dir))
    except OSError:
        return False


def maps(pid, name):
    """Whether a file mapped into the process has `name` in its path."""
    try:
        with open(f"/proc/{pid}/maps") as f:
            return any(name in line for line in f)
    except OSError:
        return False


def thread_named(pid, name):
    """The id of a thread of `pid` named `name`, or None."""
    try:
        for tid in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{tid}/comm") as f:
                    if f.read().strip() == name:
                        return tid
            except OSError:
                pass
    except OSError:
        pass
    return None


def wait_until_cpu_rests(pid, rest=0.5, limit=15):
    """Until the process's CPU time has stood still for `rest` seconds; the time then."""
    deadline = time.monotonic() + limit
    last, since = cpu_seconds(pid), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.05)
        now = cpu_seconds(pid)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= rest:
            return since
    return time.monotonic()


class Launched:
    """A program started by tavu-launch-watch: its pid, its window and its end."""

    def __init__(self, watch, command, env, cwd, stderr):
        self.watch = subprocess.Popen([str(watch), "--timeout-ms", "20000", "--"] + command,
                                      env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=stderr,
                                      text=True)
        kind, pid, self.started = self.read_line()
        assert kind == "started"
        self.pid = int(pid)
        kind, window, self.mapped = self.read_line()
        if kind != "mapped":
            self.terminate()
            raise RuntimeError(f"{command[0]}: no window ({kind})")
        self.window = int(window)

    def read_line(self):
        kind, value, at = self.watch.stdout.readline().split()
        return kind, value, int(at)

    def terminate(self):
        """SIGTERM; the nanoseconds until the process ended and its exit status."""
        sent = time.monotonic_ns()
        os.kill(self.pid, signal.SIGTERM)
        kind, status, ended = self.read_line()
        while kind != "exited":
            kind, status, ended = self.read_line()
        self.watch.wait()
        return ended - sent, int(status)
