"""One run of each program: start, list, memory, idle and playing CPU, and the end."""

import os
import subprocess
import time

from playerbench.process import Launched, cpu_seconds, has_open, maps, rss_mb, thread_named
from playerbench.process import wait_until_cpu_rests
from playerbench.session import wait_for
from playerbench.sound import time_to_sound

# Where tavu-player's main window puts its playlist at its form size (420 x 422, no frame):
# the list's top left corner in the window, its header and row heights, and the rows one wheel
# notch scrolls.
LIST_LEFT, LIST_TOP, LIST_HEADER, LIST_ROW, ROWS_PER_NOTCH = 16, 144, 24, 30, 3
# The middle of its stop button (in the group box at 16, 16).
STOP_BUTTON = (16 + 192 + 12, 16 + 88 + 12)


def measure_playing(program, env, song, idle_seconds, play_seconds, songs):
    """Idle CPU and memory, the first sound of the first song, playing CPU and memory, the first
    sound of a later song, then the shut-down; fills a figures dict. `songs` starts the song:
    songs.stop() silences the program, songs.start(later) starts the first song (later False) or
    the next row's (later True) and returns the monotonic moment of the command."""
    figures = {}
    if idle_seconds > 0:
        before = cpu_seconds(program.pid)
        time.sleep(idle_seconds)
        figures["idle_cpu"] = (cpu_seconds(program.pid) - before) * 60 / idle_seconds
    figures["idle_rss"] = rss_mb(program.pid)
    figures["first_sound_ms"] = time_to_sound(env, lambda: None, lambda: songs.start(False))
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
    figures["later_sound_ms"] = time_to_sound(env, songs.stop, lambda: songs.start(True))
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
    # Then the sound module loads on a thread of its own ("tavu-preload"): idle starts after it.
    if not wait_for(lambda: maps(program.pid, "libtavu-deferred.so") and
                    thread_named(program.pid, "tavu-preload") is None, 20, step=0.001):
        program.terminate()
        raise RuntimeError("tavu-player: the sound module did not load")
    figures["ready_ms"] = (time.monotonic_ns() - program.started) / 1e6
    figures["ready_cpu"] = cpu_seconds(program.pid) - figures["full_cpu"]

    class Songs:
        notches = (song_row - 1) // ROWS_PER_NOTCH
        shown_at = song_row - notches * ROWS_PER_NOTCH  # the song's place among the shown rows

        def start(self, later):
            """Double-clicks the song's file cell (the next row's when later), the first time
            after scrolling it into view with the wheel; the earliest moment of the second click
            (one xdotool run: two could fall outside the double-click interval on a busy
            machine)."""
            x = LIST_LEFT + 60
            y = LIST_TOP + LIST_HEADER + (self.shown_at + later - 1) * LIST_ROW + LIST_ROW // 2
            xdotool(env, "mousemove", "--window", program.window, "--sync", x, y)
            if self.notches and not later:
                xdotool(env, "click", "--repeat", self.notches, "--delay", 20, 5)
            # The second click comes 80 ms after the first, which xdotool sends once it runs:
            # its start-up counts as part of the wait, as audtool's does for Audacious.
            commanded = time.monotonic() + 0.08
            xdotool(env, "click", "--repeat", 2, "--delay", 80, 1)
            return commanded

        def stop(self):
            xdotool(env, "mousemove", "--window", program.window, "--sync", *STOP_BUTTON)
            xdotool(env, "click", 1)

    figures.update(measure_playing(program, env, song, options.idle_seconds,
                                   options.play_seconds, Songs()))
    return figures


def run_audacious(paths, session, home, song_row, song, options, log_file):
    env = session.env_for(home)
    program = Launched(paths["watch"], ["audacious"], env, home, log_file)
    figures = {"start_ms": (program.mapped - program.started) / 1e6}
    rested = wait_until_cpu_rests(program.pid)
    figures["full_ms"] = (rested * 1e9 - program.started) / 1e6
    figures["rss"] = rss_mb(program.pid)
    figures["full_cpu"] = cpu_seconds(program.pid)

    class Songs:
        def start(self, later):
            subprocess.run(["audtool", "playlist-jump", str(song_row + later)], env=env,
                           check=True)
            commanded = time.monotonic()
            subprocess.run(["audtool", "playback-play"], env=env, check=True)
            return commanded

        def stop(self):
            subprocess.run(["audtool", "playback-stop"], env=env, check=True)

    figures.update(measure_playing(program, env, song, options.idle_seconds,
                                   options.play_seconds, Songs()))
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
