"""When a program's sound reaches the sound server: the null sink's monitor, read as it plays.

The monitor gives what the sink has taken from its streams, a few milliseconds at a time
(parec asks for 5 ms blocks, which makes the null sink render that often too). Sound has arrived
when a block holds a sample above the threshold: the songs' tones are far above it, the silence
of a stream with nothing to play is 0.
"""

import array
import os
import subprocess
import threading
import time

from playerbench.session import wait_for

THRESHOLD = 256  # of 32767


class SinkMonitor:
    """parec on the null sink's monitor, with the moment the current sound began."""

    def __init__(self, env):
        self.process = subprocess.Popen(
            ["parec", "--device=bench.monitor", "--raw", "--format=s16le", "--rate=44100",
             "--channels=2", "--latency-msec=5"],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.lock = threading.Lock()
        self.blocks = 0
        self.sound_since = None  # monotonic seconds; None while quiet
        self.quiet_since = None  # and the other way round
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        fd = self.process.stdout.fileno()
        odd = b""
        while True:
            data = os.read(fd, 8192)
            if not data:
                return
            at = time.monotonic()
            data = odd + data
            whole = len(data) - len(data) % 2
            odd = data[whole:]
            samples = array.array("h", data[:whole])
            loud = bool(samples) and max(max(samples), -min(samples)) > THRESHOLD
            with self.lock:
                self.blocks += 1
                if not loud:
                    self.sound_since = None
                    self.quiet_since = self.quiet_since or at
                else:
                    self.quiet_since = None
                    self.sound_since = self.sound_since or at

    def state(self):
        with self.lock:
            return self.blocks, self.sound_since

    def quiet_for(self, seconds):
        """Whether the sink has been silent for the last `seconds`: a gap in a busy program's
        sound is shorter."""
        with self.lock:
            return self.quiet_since is not None and time.monotonic() - self.quiet_since >= seconds

    def close(self):
        self.process.terminate()
        self.process.wait()
        self.thread.join(5)


def time_to_sound(env, quiet_down, start):
    """Milliseconds from start() (which returns the monotonic moment of its command) to the first
    sound at the sink; quiet_down() first brings the sink to silence. NaN when no sound came
    within 10 s."""
    monitor = SinkMonitor(env)
    try:
        if not wait_for(lambda: monitor.state()[0] > 0, 10):
            raise RuntimeError("parec gave nothing from the null sink's monitor")
        quiet_down()
        if not wait_for(lambda: monitor.quiet_for(0.5), 10):
            raise RuntimeError("the sink did not fall silent")
        commanded = start()
        arrived = []

        def sounding():
            since = monitor.state()[1]
            if since is not None:
                arrived.append(since)
            return bool(arrived)

        if not wait_for(sounding, 10, step=0.001):
            return float("nan")
        return (arrived[0] - commanded) * 1000
    finally:
        monitor.close()
