#include "info/read_song_info.h"

#include <new>

#include "info/ape.h"
#include "info/asf.h"
#include "info/flac.h"
#include "info/id3v1.h"
#include "info/id3v2.h"
#include "info/mpeg_header.h"
#include "info/ogg_vorbis.h"
#include "info/reader_limits.h"
#include "platform/media/media_play.h"
#include "platform/runtime/stop_wait.h"
#include "platform/runtime/text.h"

namespace tavu {

namespace {

enum class Kind { none, mp3, ape, flac, ogg, wma };

Kind kind_of(const std::string& path) {
  struct Candidate {
    const char* extension;
    int length;
    Kind kind;
  };
  static constexpr Candidate kCandidates[] = {
      {".mp3", 4, Kind::mp3}, {".ape", 4, Kind::ape}, {".flac", 5, Kind::flac},
      {".ogg", 4, Kind::ogg}, {".wma", 4, Kind::wma},
  };
  for (const auto& c : kCandidates) {
    if (text_lower_ascii(text_right_part(path, c.length)) == c.extension) return c.kind;
  }
  return Kind::none;
}

void read_mp3(NumberedFile& file, const std::string& path, SongInfo& info,
              const ReadOptions& options) {
  auto pause = [&] {
    if (options.pause_between_readers) sleep_unless_stopped(options.stop, 10);
  };
  read_ape_info(file, info);  // an APEv2 tag may end an MP3 file; this also empties the record
  pause();

  // Without an ID3v2 tag, or without a title in it, the ID3v1 tag's fields take over, empty
  // ones included.
  if (!read_id3v2_tag(file, info)) {
    read_id3v1_tag(file, info);
    pause();
  }
  if (info.title.empty()) {
    read_id3v1_tag(file, info);
    pause();
  }

  read_mpeg_header(file, info);
  // What cannot be opened as a file (missing, a FIFO, a device) has no play time either, and the
  // media query is not let near it.
  if (!file.is_open()) {
    info.duration = format_duration(0);
    return;
  }
  // A reading stopped, or one that spent its budget (no real file does), does not start the
  // media query, which would read the file again on its own.
  if ((info.duration.empty() || info.duration == "00:00") && !file.budget_spent()) {
    info.duration = format_duration(media_length_seconds(path));
  }
}

// The readers of a file share one opening of it, and with it one budget.
SongInfo read_by_kind(Kind kind, const std::string& path, const ReadOptions& options) {
  SongInfo info;
  if (kind == Kind::none) return info;
  NumberedFile file(path, reader_budget(options.stop));
  switch (kind) {
    case Kind::mp3:
      read_mp3(file, path, info, options);
      break;
    case Kind::ape:
      read_ape_info(file, info);
      break;
    case Kind::flac:
      read_flac_info(file, info);
      break;
    case Kind::ogg:
      read_ogg_vorbis_info(file, info);
      break;
    case Kind::wma:
      read_asf_info(file, info);
      break;
    case Kind::none:
      break;
  }
  return info;
}

// What a file that cannot be opened gives: nothing, except the MP3 chain's play time.
SongInfo unreadable_record(Kind kind) {
  SongInfo info;
  if (kind == Kind::mp3) info.duration = format_duration(0);
  return info;
}

}  // namespace

SongInfo read_song_info(const std::string& path, const ReadOptions& options) {
  Kind kind = kind_of(path);
  try {
    return read_by_kind(kind, path, options);
  } catch (const std::bad_alloc&) {
    // The readers bound what a file can make them hold; should memory still run out, the file
    // counts as one that cannot be read, and the caller goes on with the next.
    return unreadable_record(kind);
  }
}

}  // namespace tavu
