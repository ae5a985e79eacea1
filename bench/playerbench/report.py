"""The medians of the runs, side by side, with the ratios and the goals."""

import statistics


ROWS = [
    ("start_ms", "exec -> main window mapped", "ms", "{:.0f}"),
    ("full_ms", "exec -> list full (200 songs)", "ms", "{:.0f}"),
    ("full_cpu", "CPU from exec to list full", "s", "{:.2f}"),
    ("rss", "resident memory, list full", "MB", "{:.1f}"),
    ("ready_ms", "exec -> sound module loaded", "ms", "{:.0f}"),
    ("ready_cpu", "CPU of that load, after the list", "s", "{:.2f}"),
    ("idle_cpu", "CPU while idle", "s/min", "{:.3f}"),
    ("idle_rss", "resident memory, idle after the list", "MB", "{:.1f}"),
    ("first_sound_ms", "play -> first sound, first song", "ms", "{:.0f}"),
    ("later_sound_ms", "play -> first sound, later song", "ms", "{:.0f}"),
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
    print("First sound: from the play command (tavu-player: the double-click's second click; "
          "Audacious: audtool playback-play) to the first block of sound at the null sink's "
          "monitor (parec, 5 ms blocks); the later song is the next row, started after a stop.")
    if peer_name:
        print(f"Peer: {peer_name}; ratio = tavu-player / peer. Audacious's 'list full' is when "
              f"its CPU time has stood still for 0.5 s after the map (its saved playlist loaded).")
    tavu = results["tavu-player"]
    goals = [
        ("start within 150 ms", median(tavu, "start_ms") <= 150),
        ("resident memory within 40 MB", median(tavu, "rss") <= 40),
        ("playing within 0.5 CPU s per minute", median(tavu, "play_cpu") <= 0.5),
        ("first sound within 100 ms, first and later song",
         max(median(tavu, "first_sound_ms"), median(tavu, "later_sound_ms")) <= 100),
    ]
    if peer_name:
        peer = results[names[1]]
        goals.append(("start ahead of the peer",
                      median(tavu, "start_ms") < median(peer, "start_ms")))
        goals.append(("resident memory, idle, within the peer's",
                      median(tavu, "idle_rss") <= median(peer, "idle_rss")))
    print("Goals: " + "; ".join(f"{g}: {'met' if ok else 'MISSED'}" for g, ok in goals))
