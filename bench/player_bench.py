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
- sound module loaded (tavu-player): it loads the module that holds FFmpeg, SDL2 and libcurl on
  a thread of its own ("tavu-preload") once the list is full; until the module is mapped and the
  thread has ended, with the CPU seconds it took. The idle figures start after it;
- idle CPU: whole-process CPU seconds (utime + stime of every thread, dead ones included) per
  minute, over --idle-seconds with the list full and nothing playing; resident memory after it
  (for tavu-player, with the sound module loaded);
- first sound: from the play command to the first sound at the sound server, read from the null
  sink's monitor with parec (5 ms blocks; a block with a sample above 256 of 32767 is sound): for
  the run's first song, and for a later one (the next row, started after the stop button or
  audtool playback-stop has silenced the first, once the playing figures are taken);
- playing CPU: the same while a 44.1 kHz MP3 plays, over --play-seconds, from one second after the
  program has opened the file (seen in /proc/PID/fd). tavu-player's song is started by a
  double-click on its row (xdotool), Audacious's by audtool;
- shut-down: from SIGTERM to the process's end, while the song plays. tavu-player fades the sound
  out first, as closing its window does (50 steps of 10 ms from its start volume).

Packages the benchmark alone needs (xvfb, xdotool, libxcb1-dev, pulseaudio, its utilities, dbus,
the encoders and audacious) are installed with apt-get when missing.
"""

import argparse
import shutil
import subprocess
import tempfile
from pathlib import Path

from playerbench.music import SCAN_ORDER, SONGS_PER_FORMAT, make_music_folder
from playerbench.prepare import REPO, build, ensure_packages, log
from playerbench.programs import prepare_audacious_home, prepare_tavu_home, run_audacious
from playerbench.programs import run_tavu
from playerbench.report import print_report
from playerbench.session import Session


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

    if not ensure_packages(["xvfb", "xdotool", "libxcb1-dev", "pulseaudio", "pulseaudio-utils",
                            "dbus-daemon", "ffmpeg", "lame", "flac", "vorbis-tools",
                            "libjmac-java"]):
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
