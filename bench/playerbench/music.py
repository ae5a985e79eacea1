"""The music folder: 200 songs of the five formats with tags, made once and kept."""

import os
import shutil
import struct
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from playerbench.prepare import log

SONGS_PER_FORMAT = 40
# The player lists its music folder pattern by pattern in this order, each in name order.
SCAN_ORDER = ["ape", "mp3", "wma", "flac", "ogg"]
SONG_SET_VERSION = "songs-v1"
ARTISTS = ["Tavu Band", "测试乐队", "The Sine Waves", "夜曲合唱团", "Ohm Quartet"]
ALBUMS = ["Bench Tones", "长夜", "Square One", "Harmonics"]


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
