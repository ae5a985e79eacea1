/*
 * Builds a corpus of tagged audio files in four formats (mp3, flac, ogg, wma) by running ffmpeg,
 * lame, flac and oggenc through the shell. make_reader_corpus is the entry point. If a marker file
 * for the requested count already exists, it returns the expected paths without opening them.
 * Otherwise make_assets first makes three sine WAV tones and two JPEG covers, and make_format then
 * encodes every file of each format from those assets. The index of each file decides its tone,
 * tags and cover. Any failed command makes the whole result empty.
 */
#include "bench/reader_corpus.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace tavu::bench {

namespace fs = std::filesystem;

namespace {

// Paths made here hold no quote, so single quotes are enough for the shell.
std::string in_quotes(const std::string& text) {
  return "'" + text + "'";
}

// std::system gives -1 when no shell could be started; success means the command exited normally
// with status 0. Its output is discarded.
bool run(const std::string& command) {
  int status = std::system((command + " >/dev/null 2>&1").c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Pads to four digits so names sort in creation order, e.g. 7 gives "0007"; larger numbers just
// grow, and 16 bytes leaves room for them.
std::string numbered(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "%04d", i);
  return name;
}

// A long text of the kind that fills comment and lyrics fields: mixed Latin and Chinese lines.
std::string long_text(int i) {
  std::string text;
  for (int line = 0; line < 40; ++line) {
    text += "[0" + std::to_string(line % 10) + ":1" + std::to_string(i % 10) + ".00] 第" +
            std::to_string(line) + "行 a line of lyrics that runs on for a while ";
  }
  return text;
}

struct Tags {
  std::string title, artist, album, year, track, genre, comment;
};

Tags tags_for(int i, bool long_comment) {
  // Fields cycle with different periods: e.g. i = 40 gives artist 3, album 17, year 2000, track 11
  // and Rock. Year, track and genre are passed unquoted by the command builders, so they must stay
  // digits or a single word.
  return {"Title " + std::to_string(i) + " 晴天",
          "Artist " + std::to_string(i % 37) + " 周",
          "Album " + std::to_string(i % 23),
          std::to_string(1990 + i % 30),
          std::to_string(1 + i % 15),
          i % 2 ? "Pop" : "Rock",
          long_comment ? long_text(i) : "comment " + std::to_string(i)};
}

std::string base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Testing i + 2 < size rather than i < size - 2 keeps the unsigned subtraction from wrapping on
  // inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                 static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out += kDigits[(v >> shift) & 63];
  }
  // A one-byte tail gives two digits and "==", a two-byte tail three digits and "=". A 4-byte
  // input therefore becomes 8 characters ending in "==".
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// The FLAC picture block that Ogg taggers store, base64-coded, as METADATA_BLOCK_PICTURE.
std::string picture_comment(const fs::path& jpeg) {
  std::ifstream in(jpeg, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string block;
  // Writes v as four big-endian bytes, the byte order the picture block uses for every number.
  auto u32 = [&block](std::size_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) block += static_cast<char>(v >> shift);
  };
  std::string mime = "image/jpeg";
  // Picture type 3, the front cover in the FLAC picture block.
  u32(3);
  u32(mime.size());
  block += mime;
  u32(0);                                          // no description
  for (int field = 0; field < 4; ++field) u32(0);  // size and colours: unknown
  u32(data.size());
  block += data;
  return "METADATA_BLOCK_PICTURE=" + base64(block);
}

struct Assets {
  std::vector<fs::path> tones;  // WAV files of several lengths, rates and channel counts
  fs::path cover;               // about 18 KB
  fs::path large_cover;         // about 150 KB
};

bool make_assets(const fs::path& dir, Assets& assets) {
  struct Tone {
    double seconds;
    int rate;
    int channels;
  };
  const Tone tones[] = {{3, 44100, 2}, {5, 22050, 1}, {7, 48000, 2}};
  // Tones are named by their index (tone0, tone1, tone2), which is also the index the command
  // builders pick with i % tones.size().
  for (const auto& t : tones) {
    fs::path wav = dir / ("tone" + std::to_string(assets.tones.size()) + ".wav");
    std::ostringstream command;
    command << "ffmpeg -nostdin -y -v error -f lavfi -i sine=frequency=440:sample_rate=" << t.rate
            << ":duration=" << t.seconds << " -ac " << t.channels << " " << in_quotes(wav.string());
    if (!run(command.str())) return false;
    assets.tones.push_back(wav);
  }
  assets.cover = dir / "cover.jpg";
  assets.large_cover = dir / "large_cover.jpg";
  return run("ffmpeg -nostdin -y -v error -f lavfi -i testsrc=size=300x300 -frames:v 1 " +
             in_quotes(assets.cover.string())) &&
         run("ffmpeg -nostdin -y -v error -f lavfi -i mandelbrot=size=1000x1000 -frames:v 1 "
             "-q:v 2 " +
             in_quotes(assets.large_cover.string()));
}

// lame writes ID3v2.3 and ID3v1 tags; ffmpeg writes ID3v2.4, or 2.3 when asked.
std::string lame_command(int i, const Assets& a, const fs::path& out) {
  const fs::path& tone = a.tones[i % a.tones.size()];
  // i % 8 picks the tag layout: 0 ID3v1 only, 1 both tags, 2 ID3v2 with the small cover, 3 the
  // large cover, 4 no tags, 5 ID3v2 only with a long comment. make_format routes 6 and 7 to ffmpeg
  // instead.
  Tags t = tags_for(i, i % 8 == 5);
  std::string tag_options = " --tt " + in_quotes(t.title) + " --ta " + in_quotes(t.artist) +
                            " --tl " + in_quotes(t.album) + " --ty " + t.year + " --tn " + t.track +
                            " --tg " + t.genre + " --tc " + in_quotes(t.comment);
  std::string options;
  switch (i % 8) {
    case 0:
      options = "-b 128 --id3v1-only" + tag_options;
      break;
    case 1:
      options = "-V 4 --add-id3v2" + tag_options;
      break;
    case 2:
      options = "-b 192 --id3v2-only --ti " + in_quotes(a.cover.string()) + tag_options;
      break;
    case 3:
      options = "-V 2 --ti " + in_quotes(a.large_cover.string()) + tag_options;
      break;
    case 4:
      options = "-b 128";
      break;
    default:
      options = "-V 4 --id3v2-only" + tag_options;
      break;
  }
  return "lame --quiet " + options + " " + in_quotes(tone.string()) + " " + in_quotes(out.string());
}

std::string ffmpeg_metadata(const Tags& t) {
  return " -metadata title=" + in_quotes(t.title) + " -metadata artist=" + in_quotes(t.artist) +
         " -metadata album=" + in_quotes(t.album) + " -metadata date=" + t.year +
         " -metadata track=" + t.track + " -metadata genre=" + t.genre +
         " -metadata comment=" + in_quotes(t.comment);
}

// One ffmpeg run writes a batch of outputs from one tone and the cover: its start-up is slow.
bool run_ffmpeg_batch(const Assets& a, const fs::path& tone, const std::string& outputs) {
  return run("ffmpeg -nostdin -y -v error -i " + in_quotes(tone.string()) + " -i " +
             in_quotes(a.cover.string()) + outputs);
}

std::string ffmpeg_mp3_output(int i, const fs::path& out) {
  // Index 7 gets the small cover as an attached picture in ID3v2.3; index 6 gets no cover but a
  // long comment.
  bool with_cover = i % 8 == 7;
  std::string maps = with_cover ? " -map 0:a -map 1:v -c:v copy -disposition:v attached_pic "
                                  "-id3v2_version 3"
                                : " -map 0:a";
  return maps + " -c:a libmp3lame -b:a 128k" + ffmpeg_metadata(tags_for(i, !with_cover)) + " " +
         in_quotes(out.string());
}

std::string ffmpeg_wma_output(int i, const fs::path& out) {
  // Odd indices use wmav2 and even ones wmav1. i % 3 == 2 writes no tags, and i % 3 == 1 writes a
  // long comment.
  std::string codec = i % 2 ? " -c:a wmav2 -b:a 128k" : " -c:a wmav1 -b:a 64k";
  std::string metadata = i % 3 == 2 ? "" : ffmpeg_metadata(tags_for(i, i % 3 == 1));
  return " -map 0:a" + codec + metadata + " " + in_quotes(out.string());
}

std::string flac_command(int i, const Assets& a, const fs::path& out) {
  const fs::path& tone = a.tones[i % a.tones.size()];
  Tags t = tags_for(i, i % 4 == 2);
  std::string options = " -T TITLE=" + in_quotes(t.title) + " -T ARTIST=" + in_quotes(t.artist) +
                        " -T ALBUM=" + in_quotes(t.album) + " -T DATE=" + t.year +
                        " -T TRACKNUMBER=" + t.track + " -T GENRE=" + t.genre +
                        " -T COMMENT=" + in_quotes(t.comment);
  // i % 4 gives 0 tags only, 1 the small cover, 2 the large cover with a long comment, and 3 no
  // tags at all, since its options are cleared.
  if (i % 4 == 1) options += " --picture=" + in_quotes(a.cover.string());
  if (i % 4 == 2) options += " --picture=" + in_quotes(a.large_cover.string());
  if (i % 4 == 3) options = "";
  return "flac -s -f" + options + " -o " + in_quotes(out.string()) + " " + in_quotes(tone.string());
}

std::string oggenc_command(int i, const Assets& a, const fs::path& out) {
  const fs::path& tone = a.tones[i % a.tones.size()];
  Tags t = tags_for(i, i % 4 == 2);
  std::string options = " -t " + in_quotes(t.title) + " -a " + in_quotes(t.artist) + " -l " +
                        in_quotes(t.album) + " -d " + t.year + " -N " + t.track + " -G " + t.genre +
                        " -c " + in_quotes("COMMENT=" + t.comment);
  // Only the small cover is embedded, as a picture comment; i % 4 == 3 drops every tag.
  if (i % 4 == 1) options += " -c " + in_quotes(picture_comment(a.cover));
  if (i % 4 == 3) options = "";
  return "oggenc -Q" + options + " -o " + in_quotes(out.string()) + " " + in_quotes(tone.string());
}

// Small enough that a batch with long texts stays within the kernel's limit on one argument.
constexpr int kFfmpegBatch = 20;

bool make_format(const fs::path& dir, const std::string& format, int count, const Assets& a,
                 std::vector<std::string>& paths) {
  fs::create_directories(dir / format);
  // One pending ffmpeg batch per tone, because a batch run reads a single tone as its input.
  std::vector<std::string> batch(a.tones.size());
  std::vector<int> batched(a.tones.size());
  for (int i = 0; i < count; ++i) {
    fs::path out = dir / format / (numbered(i) + "." + format);
    // The path is recorded before the file exists. Batched files appear only when their batch is
    // flushed, and on failure the caller discards the whole list.
    paths.push_back(out.string());
    std::size_t tone = i % a.tones.size();
    bool ok = true;
    if (format == "flac") {
      ok = run(flac_command(i, a, out));
    } else if (format == "ogg") {
      ok = run(oggenc_command(i, a, out));
    } else if (format == "mp3" && i % 8 < 6) {
      ok = run(lame_command(i, a, out));
    } else {
      batch[tone] += format == "wma" ? ffmpeg_wma_output(i, out) : ffmpeg_mp3_output(i, out);
      ++batched[tone];
    }
    if (!ok) return false;
    for (std::size_t k = 0; k < batch.size(); ++k) {
      // A batch runs when it reaches kFfmpegBatch outputs, or on the last index so that no output
      // is left pending. E.g. with 100 wma files and three tones, the tones' batches reach 20 at
      // different indices and run then.
      bool flush = batched[k] == kFfmpegBatch || (i == count - 1 && batched[k] > 0);
      if (!flush) continue;
      if (!run_ffmpeg_batch(a, a.tones[k], batch[k])) return false;
      batch[k].clear();
      batched[k] = 0;
    }
  }
  return true;
}

}  // namespace

std::vector<FormatFiles> make_reader_corpus(const fs::path& dir, int per_format) {
  const std::string formats[] = {"mp3", "flac", "ogg", "wma"};
  // The marker's name includes per_format, so asking for a different count rebuilds the corpus,
  // overwriting any files already there.
  fs::path done = dir / ("complete-" + std::to_string(per_format));
  std::vector<FormatFiles> corpus;
  if (fs::exists(done)) {
    for (const auto& format : formats) {
      FormatFiles files{format, {}};
      for (int i = 0; i < per_format; ++i) {
        files.paths.push_back((dir / format / (numbered(i) + "." + format)).string());
      }
      corpus.push_back(std::move(files));
    }
    return corpus;
  }

  fs::create_directories(dir);
  Assets assets;
  if (!make_assets(dir, assets)) return {};
  for (const auto& format : formats) {
    std::fprintf(stderr, "making %d %s files...\n", per_format, format.c_str());
    FormatFiles files{format, {}};
    if (!make_format(dir, format, per_format, assets, files.paths)) return {};
    corpus.push_back(std::move(files));
  }
  // The marker is written only after every format succeeded, so an interrupted or failed run is
  // remade from the start next time.
  std::ofstream(done) << "complete\n";
  return corpus;
}

}  // namespace tavu::bench
