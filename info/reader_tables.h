// Constant tables the readers look values up in. They exist, empty, from program start;
// load_reader_tables fills them once before any file is read, and afterwards they are only read.
#pragma once

#include <array>
#include <string>

#include "platform/runtime/bytes.h"

namespace tavu {

// ID3v1 genre names by genre code 0..147.
extern std::array<std::string, 148> g_genre_names;
// MPEG audio names by raw header field value 0..3.
extern std::array<std::string, 4> g_mpeg_version_names;
extern std::array<std::string, 4> g_mpeg_layer_names;
extern std::array<std::string, 4> g_mpeg_channel_modes;
// Kilobits per second by [version][layer][bit-rate index]; hertz by [version][sample-rate index].
extern std::array<std::array<std::array<int, 16>, 4>, 4> g_mpeg_bit_rates;
extern std::array<std::array<int, 4>, 4> g_mpeg_sample_rates;
// ASF object ids as stored in the file: Header, Codec List, File Properties, Content
// Description, Extended Content Description.
extern std::array<ByteSet, 5> g_asf_guids;
// Extended content description attribute names, in the order they are compared.
extern std::array<std::string, 11> g_asf_attribute_names;

// Installs a fresh copy of every table's constant contents; calling it again gives the same tables.
void load_reader_tables();

}  // namespace tavu
