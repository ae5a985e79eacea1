"""The session every run shares: a private X server, sound server and D-Bus session bus."""

import os
import subprocess
import time
from pathlib import Path


def free_display():
    for number in range(91, 100):
        if not (Path(f"/tmp/.X{number}-lock").exists() or
                Path(f"/tmp/.X11-unix/X{number}").exists()):
            return number
    raise SystemExit("no free X display among :91 to :99")


def wait_for(condition, seconds, step=0.01):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(step)
    return condition()


class Session:
    """The X server, the sound server and the session bus that every run shares."""

    def __init__(self, root):
        self.root = root
        self.processes = []
        self.runtime = root / "runtime"
        self.runtime.mkdir(mode=0o700)
        number = free_display()
        self.display = f":{number}"
        self.start(["Xvfb", self.display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                    "-noreset"])
        if not wait_for(lambda: Path(f"/tmp/.X11-unix/X{number}").exists(), 10):
            raise SystemExit("Xvfb did not start")
        base = {"PATH": os.environ["PATH"], "LANG": "C.UTF-8", "DISPLAY": self.display,
                "XDG_RUNTIME_DIR": str(self.runtime), "HOME": str(root)}
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        self.start(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                    "--use-pid-file=no", "--log-level=error",
                    "--load=module-null-sink sink_name=bench",
                    "--load=module-native-protocol-unix"], env=base)
        if not wait_for(lambda: (self.runtime / "pulse" / "native").exists(), 10):
            raise SystemExit("pulseaudio did not start")
        self.env = dict(base, DBUS_SESSION_BUS_ADDRESS=address)

    def start(self, command, **options):
        options.setdefault("stdout", subprocess.DEVNULL)
        process = subprocess.Popen(command, stderr=subprocess.DEVNULL, **options)
        self.processes.append(process)
        return process

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def env_for(self, home):
        return dict(self.env, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                    XDG_DATA_HOME=str(home / ".local/share"), XDG_CACHE_HOME=str(home / ".cache"))
