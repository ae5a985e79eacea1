#!/usr/bin/env python3
"""The player's start-up, memory, playing and shut-down figures, side by side with Audacious.

Starts the real tavu-player (and Audacious, when installed or installable) on a private X server
(Xvfb) with a temporary HOME whose music folder holds 200 songs of the five formats with tags,
made once with ffmpeg, lame, flac, oggenc and jmac and kept in the work folder. Sound goes to a
private PulseAudio server whose only sink is a null sink: it takes samples at the real rate, as a
sound card does, without a card. Both programs get the same session: display, sound server and
D-Bus session bus. Runs alternate between the programs; every figure is the median of the runs.

  bench/player_bench.py [--build DIR] [--runs N] [--play-seconds S] [--idle-seconds S]
                        [--work DIR] [--no-peer]

What is measured, per run, with times on CLOCK_MONOTONIC:
- start: from just before the fork of the program to the X server's map of its first top-level
  window (tavu-launch-watch, a SubstructureNotify watch on the root window set up before the fork);
- list full (tavu-player): until its scan thread ("tavu-scan") has ended, which it does right after
  handing the last row and the hiding of the loading label to the UI thread; /proc is polled
  every millisecond. For Audacious, which loads its saved playlist, "list full" is when its CPU
  time has stood still for half a second after the map;
- resident memory (VmRSS) at that moment, and while playing; the CPU seconds spent up to then;
- idle CPU: whole-process CPU seconds (utime + stime of every thread, dead ones included) per
  minute, over --idle-seconds with the list full and nothing playing;
- playing CPU: the same while a 44.1 kHz MP3 plays, over --play-seconds, from one second after the
  program has opened the file (seen in /proc/PID/fd). tavu-player's song is started by a
  double-click on its row (xdotool), Audacious's by audtool;
- shut-down: from SIGTERM to the process's end, while the song plays. tavu-player fades the sound
  out first, as closing its window does (50 steps of 10 ms from its start volume).

Packages the benchmark alone needs (xvfb, xdotool, libxcb1-dev, pulseaudio, dbus, the encoders
and audacious) are installed with apt-get when missing.
"""

import argparse
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
SONGS_PER_FORMAT = 40
# The player lists its music folder pattern by pattern in this order, each in name order.
SCAN_ORDER = ["ape", "mp3", "wma", "flac", "ogg"]
SONG_SET_VERSION = "songs-v1"
ARTISTS = ["Tavu Band", "测试乐队", "The Sine Waves", "夜曲合唱团", "Ohm Quartet"]
ALBUMS = ["Bench Tones", "长夜", "Square One", "Harmonics"]

# Where tavu-player's main window puts its playlist at its form size (420 x 422, no frame):
# the list's top left corner in the window, its header and row heights, and the rows one wheel
# notch scrolls.
LIST_LEFT, LIST_TOP, LIST_HEADER, LIST_ROW, ROWS_PER_NOTCH = 16, 144, 24, 30, 3


def log(text):
    print(text, file=sys.stderr, flush=True)


# ---------------------------------------------------------------- packages and build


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


# ---------------------------------------------------------------- the music folder


def ape_tag(title, artist, album):
    """An APEv2 tag with header and footer, as taggers append it to Monkey's Audio files."""
    items = [(b"Title", title), (b"Artist", artist), (b"Album", album), (b"Year", "2024")]
    body = b"".join(
        struct.pack("<II", len(v.encode()), 0) + k + b"\0" + v.encode() for k, v in items)

    def frame(flags):
        return (b"APETAGEX" + struct.pack("<IIII", 2000, len(body) + 32, len(items), flags) +
                b"\0" * 8)

    return frame(0xA0000000) + body + frame(0x80000000)


def make_song(folder, fmt, index):
    """Song `index` (0-based) of format `fmt`: 75 to 135 s of two slowly swelling tones."""
    number = index + 1
    title = f"{fmt.upper()} song {number}" if index % 3 else f"第{number}首歌"
    artist = ARTISTS[index % len(ARTISTS)]
    album = ALBUMS[index % len(ALBUMS)]
    seconds = 75 + (index * 13) % 61
    name = f"{number:02d} {artist} - {title}.{fmt}"
    target = folder / name
    if target.exists():
        return
    with tempfile.TemporaryDirectory() as work:
        wav = Path(work) / "song.wav"
        partial = Path(work) / f"song.{fmt}"
        low = 110 * (1 + index % 7)
        tone = (f"aevalsrc=0.3*sin(2*PI*{low}*t)*(0.7+0.3*sin(2*PI*0.5*t))|"
                f"0.3*sin(2*PI*{low * 1.5}*t)*(0.7+0.3*sin(2*PI*0.3*t)):s=44100:d={seconds}")
        quiet = ["-hide_banner", "-loglevel", "error", "-y"]
        subprocess.run(["ffmpeg"] + quiet + ["-f", "lavfi", "-i", tone, "-c:a", "pcm_s16le",
                                             str(wav)], check=True)
        if fmt == "mp3":
            command = ["lame", "--quiet", "-V", "2", "--tt", title, "--ta", artist, "--tl", album,
                       "--ty", "2024", "--tn", str(number), "--add-id3v2", str(wav), str(partial)]
        elif fmt == "flac":
            command = ["flac", "--silent", "-5", f"--tag=TITLE={title}", f"--tag=ARTIST={artist}",
                       f"--tag=ALBUM={album}", "-o", str(partial), str(wav)]
        elif fmt == "ogg":
            command = ["oggenc", "--quiet", "-q", "4", "-t", title, "-a", artist, "-l", album,
                       "-o", str(partial), str(wav)]
        elif fmt == "wma":
            command = ["ffmpeg"] + quiet + ["-i", str(wav), "-c:a", "wmav2", "-b:a", "128k",
                                            "-metadata", f"title={title}", "-metadata",
                                            f"artist={artist}", "-metadata", f"album={album}",
                                            str(partial)]
        else:
            command = ["jmac", "c2000", str(wav), str(partial)]
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if fmt == "ape":
            with open(partial, "ab") as f:
                f.write(ape_tag(title, artist, album))
        shutil.move(partial, target)


def make_music_folder(folder):
    done = folder / f".{SONG_SET_VERSION}"
    if not done.exists():
        folder.mkdir(parents=True, exist_ok=True)
        log(f"Making {SONGS_PER_FORMAT * len(SCAN_ORDER)} songs in {folder} (once)...")
        with ThreadPoolExecutor(max_workers=3) as pool:
            jobs = [pool.submit(make_song, folder, fmt, i) for fmt in SCAN_ORDER
                    for i in range(SONGS_PER_FORMAT)]
            for job in jobs:
                job.result()
        done.touch()
    return [folder / name for fmt in SCAN_ORDER
            for name in sorted(n for n in os.listdir(folder) if n.endswith("." + fmt))]


# ---------------------------------------------------------------- the session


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


# ---------------------------------------------------------------- one program's run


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


def measure_playing(program, song, idle_seconds, play_seconds, start_song):
    """Idle and playing CPU, memory while playing, then the shut-down; fills a figures dict."""
    figures = {}
    if idle_seconds > 0:
        before = cpu_seconds(program.pid)
        time.sleep(idle_seconds)
        figures["idle_cpu"] = (cpu_seconds(program.pid) - before) * 60 / idle_seconds
    start_song()
    if not wait_for(lambda: has_open(program.pid, song), 10):
        program.terminate()
        raise RuntimeError(f"{song.name} did not start playing")
    time.sleep(1)
    before, since = cpu_seconds(program.pid), time.monotonic()
    time.sleep(play_seconds)
    used, took = cpu_seconds(program.pid) - before, time.monotonic() - since
    if not has_open(program.pid, song):
        program.terminate()
        raise RuntimeError(f"{song.name} stopped before {play_seconds} s")
    figures["play_cpu"] = used * 60 / took
    figures["play_rss"] = rss_mb(program.pid)
    exit_ns, status = program.terminate()
    figures["exit_ms"] = exit_ns / 1e6
    figures["status"] = status
    return figures


def xdotool(env, *arguments):
    subprocess.run(["xdotool"] + [str(a) for a in arguments], env=env, check=True)


def run_tavu(paths, session, home, song_row, song, options, log_file):
    env = session.env_for(home)
    program = Launched(paths["watch"], [str(paths["player"])], env, home, log_file)
    figures = {"start_ms": (program.mapped - program.started) / 1e6}
    scan = None
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:  # the scan thread: seen, then gone
        if scan is None:
            scan = thread_named(program.pid, "tavu-scan")
        elif not os.path.exists(f"/proc/{program.pid}/task/{scan}"):
            break
        time.sleep(0.001)
    else:
        program.terminate()
        raise RuntimeError("tavu-player: the scan did not end")
    figures["full_ms"] = (time.monotonic_ns() - program.started) / 1e6
    figures["rss"] = rss_mb(program.pid)
    figures["full_cpu"] = cpu_seconds(program.pid)

    def double_click_row():
        # Scroll the row into view with the wheel, then double-click its file cell.
        notches = (song_row - 1) // ROWS_PER_NOTCH
        shown_at = song_row - notches * ROWS_PER_NOTCH
        x = LIST_LEFT + 60
        y = LIST_TOP + LIST_HEADER + (shown_at - 1) * LIST_ROW + LIST_ROW // 2
        xdotool(env, "mousemove", "--window", program.window, "--sync", x, y)
        if notches:
            xdotool(env, "click", "--repeat", notches, "--delay", 20, 5)
        xdotool(env, "click", "--repeat", 2, "--delay", 80, 1)

    figures.update(measure_playing(program, song, options.idle_seconds, options.play_seconds,
                                   double_click_row))
    return figures


def run_audacious(paths, session, home, song_row, song, options, log_file):
    env = session.env_for(home)
    program = Launched(paths["watch"], ["audacious"], env, home, log_file)
    figures = {"start_ms": (program.mapped - program.started) / 1e6}
    rested = wait_until_cpu_rests(program.pid)
    figures["full_ms"] = (rested * 1e9 - program.started) / 1e6
    figures["rss"] = rss_mb(program.pid)
    figures["full_cpu"] = cpu_seconds(program.pid)

    def play_row():
        subprocess.run(["audtool", "playlist-jump", str(song_row)], env=env, check=True)
        subprocess.run(["audtool", "playback-play"], env=env, check=True)

    figures.update(measure_playing(program, song, options.idle_seconds, options.play_seconds,
                                   play_row))
    return figures


def prepare_audacious_home(home, songs, session, watch, log_file):
    """Audacious's home after a first run that was given the songs: its saved playlist holds
    them, in the player's row order, as a user's does from one start to the next."""
    env = session.env_for(home)
    program = Launched(watch, ["audacious", "-e"] + [str(s) for s in songs], env, home, log_file)
    wait_until_cpu_rests(program.pid, rest=1)
    subprocess.run(["audtool", "shutdown"], env=env, check=False)
    program.watch.wait(20)


def prepare_tavu_home(home, music, session, paths, log_file):
    """tavu-player's home after a first run: its settings file exists."""
    (home / "Music").symlink_to(music)
    program = Launched(paths["watch"], [str(paths["player"])], session.env_for(home), home,
                       log_file)
    time.sleep(4)
    program.terminate()


# ---------------------------------------------------------------- report

ROWS = [
    ("start_ms", "exec -> main window mapped", "ms", "{:.0f}"),
    ("full_ms", "exec -> list full (200 songs)", "ms", "{:.0f}"),
    ("full_cpu", "CPU from exec to list full", "s", "{:.2f}"),
    ("rss", "resident memory, list full", "MB", "{:.1f}"),
    ("idle_cpu", "CPU while idle", "s/min", "{:.3f}"),
    ("play_cpu", "CPU while playing an MP3", "s/min", "{:.3f}"),
    ("play_rss", "resident memory while playing", "MB", "{:.1f}"),
    ("exit_ms", "SIGTERM -> exit (while playing)", "ms", "{:.0f}"),
]


def median(runs, key):
    values = [r[key] for r in runs if key in r]
    return statistics.median(values) if values else None


def print_report(results, readers_line, options, peer_name):
    names = list(results)
    print()
    print(f"Medians of {options.runs} runs, programs alternating, one X server and sound server.")
    header = f"{'':40s}" + "".join(f"{n:>14s}" for n in names) + ("   ratio" if len(names) > 1
                                                                  else "")
    print(header)
    for key, label, unit, fmt in ROWS:
        values = [median(results[n], key) for n in names]
        cells = "".join(f"{fmt.format(v):>14s}" if v is not None else f"{'-':>14s}"
                        for v in values)
        ratio = ""
        if len(values) > 1 and None not in values and values[1] > 0:
            ratio = f"   {values[0] / values[1]:.2f}"
        print(f"{label + ' (' + unit + ')':40s}{cells}{ratio}")
    for name in names:
        spread = ", ".join(f"{r['start_ms']:.0f}" for r in results[name])
        print(f"  {name} start, each run (ms): {spread}")
        statuses = sorted({r["status"] for r in results[name]})
        print(f"  {name} exit statuses: {statuses}")
    print(f"Readers' own share of tavu-player's scan (read_song_info over the same files, one "
          f"thread, no pauses): {readers_line}")
    print(f"  The scan's pauses: 10 ms after each song, and 10 ms in each MP3's reading.")
    if peer_name:
        print(f"Peer: {peer_name}; ratio = tavu-player / peer. Audacious's 'list full' is when "
              f"its CPU time has stood still for 0.5 s after the map (its saved playlist loaded).")
    tavu = results["tavu-player"]
    goals = [
        ("start within 150 ms", median(tavu, "start_ms") <= 150),
        ("resident memory within 40 MB", median(tavu, "rss") <= 40),
        ("playing within 0.5 CPU s per minute", median(tavu, "play_cpu") <= 0.5),
    ]
    if peer_name:
        goals.append(("start ahead of the peer",
                      median(tavu, "start_ms") < median(results[names[1]], "start_ms")))
    print("Goals: " + "; ".join(f"{g}: {'met' if ok else 'MISSED'}" for g, ok in goals))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=REPO / "build")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--play-seconds", type=float, default=60)
    parser.add_argument("--idle-seconds", type=float, default=10)
    parser.add_argument("--work", type=Path, default=Path(tempfile.gettempdir()) /
                        "tavu-player-bench")
    parser.add_argument("--no-peer", action="store_true", help="leave Audacious out")
    options = parser.parse_args()

    if not ensure_packages(["xvfb", "xdotool", "libxcb1-dev", "pulseaudio", "dbus-daemon",
                            "ffmpeg", "lame", "flac", "vorbis-tools", "libjmac-java"]):
        raise SystemExit("cannot install the benchmark's packages")
    with_peer = not options.no_peer and ensure_packages(["audacious", "audacious-plugins"])
    paths = build(options.build.resolve())
    songs = make_music_folder(options.work / "music")
    song_row = SONGS_PER_FORMAT * SCAN_ORDER.index("mp3") + 1  # the first MP3's row
    song = songs[song_row - 1]

    readers = subprocess.run([str(paths["readers"]), "--rounds", "10"] + [str(s) for s in songs],
                             capture_output=True, text=True, check=True).stdout.split()
    readers_line = f"{float(readers[readers.index('median_ms') + 1]):.1f} ms for " \
                   f"{readers[readers.index('files') + 1]} files"

    root = Path(tempfile.mkdtemp(prefix="tavu-player-bench-"))
    session = Session(root)
    peer_name = None
    try:
        log_file = open(root / "programs.log", "w")
        templates = {"tavu-player": root / "tavu-home"}
        templates["tavu-player"].mkdir()
        prepare_tavu_home(templates["tavu-player"], songs[0].parent, session, paths, log_file)
        runners = {"tavu-player": run_tavu}
        if with_peer:
            peer_name = subprocess.run(["audacious", "--version"], capture_output=True,
                                       text=True).stdout.strip()
            templates["audacious"] = root / "audacious-home"
            templates["audacious"].mkdir()
            prepare_audacious_home(templates["audacious"], songs, session, paths["watch"],
                                   log_file)
            runners["audacious"] = run_audacious
        results = {name: [] for name in runners}
        for run in range(options.runs):
            order = list(runners) if run % 2 == 0 else list(reversed(runners))
            for name in order:
                home = root / f"{name}-run{run}"
                shutil.copytree(templates[name], home, symlinks=True)
                figures = runners[name](paths, session, home, song_row, song, options, log_file)
                results[name].append(figures)
                log(f"run {run + 1} {name}: " + ", ".join(
                    f"{k} {v:.3f}" if isinstance(v, float) else f"{k} {v}"
                    for k, v in figures.items()))
                shutil.rmtree(home, ignore_errors=True)
        print_report(results, readers_line, options, peer_name)
    finally:
        session.close()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
