// MPEG audio frames (MPEG 1, 2 and 2.5, Layers I to III): the first frame header behind a leading
// ID3v2 tag, and a Xing, Info or VBRI frame inside that first frame for variable bit rates.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "info/song_info.h"
#include "platform/runtime/numbered_file.h"

namespace tavu {

// Fills `format`, `channels`, `bit_rate`, `sample_rate` and `duration` from the first frame
// header, whether or not one is found ("MPEG ? ..." members stay empty or "0", and `duration`
// becomes "00:00" when no play time was found). False, with `info` untouched, when the file
// does not exist or cannot be opened.
bool read_mpeg_header(const std::string& path, SongInfo& info);
bool read_mpeg_header(NumberedFile& file, SongInfo& info);

// True when the four bytes can start a frame: sync bits set, no reserved version, layer,
// sample-rate index or emphasis, and neither the free-format nor the forbidden bit-rate index.
bool is_mpeg_frame_header(const std::array<std::uint8_t, 4>& header);

// The low eight bits of `value` as "0"/"1" characters, most significant bit first.
std::string byte_to_bit_text(int value);
// The number a text of "0"/"1" characters spells, most significant first; "" gives 0.
std::int64_t bit_text_to_number(std::string_view bits);

}  // namespace tavu
