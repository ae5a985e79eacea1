"""What the benchmark needs before it runs: its Debian packages and the build."""

import os
import subprocess
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent.parent


def log(text):
    print(text, file=sys.stderr, flush=True)


def ensure_packages(packages):
    missing = [
        p for p in packages
        if subprocess.run(["dpkg-query", "-W", "-f=${Status}", p], capture_output=True,
                          text=True).stdout.find("install ok installed") < 0
    ]
    if not missing:
        return True
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    log("Installing: " + " ".join(missing))
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "update", "-qq"], env=env, check=False)
    done = subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends"] +
                          missing, env=env)
    return done.returncode == 0


def build(build_dir):
    targets = ["tavu-player", "tavu-launch-watch", "tavu-read-songs-bench"]
    if not (build_dir / "build.ninja").exists():
        subprocess.run(["cmake", "-S", str(REPO), "-B", str(build_dir), "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], check=True)
    else:  # picks up libxcb1-dev when it has just been installed
        subprocess.run(["cmake", str(build_dir)], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(build_dir), "-j3", "--target"] + targets, check=True)
    return {
        "player": build_dir / "player" / "tavu-player",
        "watch": build_dir / "bench" / "tavu-launch-watch",
        "readers": build_dir / "bench" / "tavu-read-songs-bench",
    }
