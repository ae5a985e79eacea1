/*
 * Provides the constant lookup tables for ID3v1 genres, MPEG audio headers and ASF objects, and
 * copies them into the global arrays the readers index. Each source is a constexpr array in an
 * unnamed namespace. load_reader_tables copies the texts through install_texts, the bit-rate rows
 * through a table of row pointers, and the sample rates and object ids row by row. Until then the
 * globals hold empty strings, zeros and default byte sets. Every copy overwrites its whole target,
 * which is why loading twice changes nothing.
 */
#include "info/reader_tables.h"

#include <algorithm>
#include <cstdint>

namespace tavu {

std::array<std::string, 148> g_genre_names;
std::array<std::string, 4> g_mpeg_version_names;
std::array<std::string, 4> g_mpeg_layer_names;
std::array<std::string, 4> g_mpeg_channel_modes;
// Indexed by raw header fields: version field 3 (MPEG 1), layer field 1 (Layer III) and bit-rate
// index 9 give 128.
std::array<std::array<std::array<int, 16>, 4>, 4> g_mpeg_bit_rates;
// MPEG 1 with sample-rate index 0 gives 44100, while index 3 and all of version row 1 give 0.
std::array<std::array<int, 4>, 4> g_mpeg_sample_rates;
std::array<ByteSet, 5> g_asf_guids;
std::array<std::string, 11> g_asf_attribute_names;

namespace {

// Each of the 148 slots needs a text, because an entry left out would be a null pointer, and a
// null pointer cannot be copied into a std::string.
constexpr const char* kGenreNames[148] = {
    "Blues",
    "ClassicRock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "NewAge",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "DeathMetal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "SoundClip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "InstrumentalPop",
    "InstrumentalRock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "SouthernRock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top40",
    "ChristianRap",
    "Pop/Funk",
    "Jungle",
    "NativeAmerican",
    "Cabaret",
    "NewWave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "AcidPunk",
    "AcidJazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock&Roll",
    "HardRock",
    "Folk",
    "Folk-Rock",
    "NationalFolk",
    "Swing",
    "FastFusion",
    "Bebob",
    "Latin",
    "Revival",
    "Celtic",
    "Bluegrass",
    "Avantgarde",
    "GothicRock",
    "ProgessiveRock",
    "PsychedelicRock",
    "SymphonicRock",
    "SlowRock",
    "BigBand",
    "Chorus",
    "EasyListening",
    "Acoustic",
    "Humour",
    "Speech",
    "Chanson",
    "Opera",
    "ChamberMusic",
    "Sonata",
    "Symphony",
    "BootyBass",
    "Primus",
    "PornGroove",
    "Satire",
    "SlowJam",
    "Club",
    "Tango",
    "Samba",
    "Folklore",
    "Ballad",
    "PowerBallad",
    "RhythmicSoul",
    "Freestyle",
    "Duet",
    "PunkRock",
    "DrumSolo",
    "Acapella",
    "Euro-House",
    "DanceHall",
    "Goa",
    "Drum&Bass",
    "Club-House",
    "Hardcore",
    "Terror",
    "Indie",
    "BritPop",
    "Negerpunk",
    "PolskPunk",
    "Beat",
    "ChristianGangstaRap",
    "HeavyMetal",
    "BlackMetal",
    "Crossover",
    "ContemporaryChristian",
    "ChristianRock",
    "Merengue",
    "Salsa",
    "TrashMetal",
    "Anime",
    "JPop",
    "Synthpop",
};

// Both tables follow the 2-bit header fields: index 1 of the versions and index 0 of the layers
// are reserved.
constexpr const char* kMpegVersionNames[4] = {"MPEG 2.5", "MPEG ?", "MPEG 2", "MPEG 1"};
constexpr const char* kMpegLayerNames[4] = {"Layer ?", "Layer III", "Layer II", "Layer I"};
// Chinese names for stereo, joint stereo, dual channel and mono, by raw channel mode 0..3.
constexpr const char* kMpegChannelModes[4] = {"立体声", "立体声(Joint)", "双通道", "单声道"};

// Flat, as [version][layer][bit-rate index] with the index running fastest. Versions: 2.5,
// reserved, 2, 1; layers: reserved, III, II, I. MPEG 2.5 repeats MPEG 2.
constexpr int kZeroRow[16] = {};
// In every row, index 0 and index 15 give 0.
constexpr int kMpeg1Layer1[16] = {0,   32,  64,  96,  128, 160, 192, 224,
                                  256, 288, 320, 352, 384, 416, 448, 0};
constexpr int kMpeg1Layer2[16] = {0,   32,  48,  56,  64,  80,  96,  112,
                                  128, 160, 192, 224, 256, 320, 384, 0};
constexpr int kMpeg1Layer3[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                  112, 128, 160, 192, 224, 256, 320, 0};
constexpr int kMpeg2Layer1[16] = {0,   32,  48,  56,  64,  80,  96,  112,
                                  128, 144, 160, 176, 192, 224, 256, 0};
// Shared by layers II and III of both MPEG 2 and MPEG 2.5.
constexpr int kMpeg2Layer23[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
// Rows are held as pointers so that a shared row is written only once. load_reader_tables copies
// the values, not the pointers.
constexpr const int* kMpegBitRateRows[4][4] = {
    {kZeroRow, kMpeg2Layer23, kMpeg2Layer23, kMpeg2Layer1},
    {kZeroRow, kZeroRow, kZeroRow, kZeroRow},
    {kZeroRow, kMpeg2Layer23, kMpeg2Layer23, kMpeg2Layer1},
    {kZeroRow, kMpeg1Layer3, kMpeg1Layer2, kMpeg1Layer1},
};

// The MPEG 2.5 rates are half of the MPEG 2 rates: 22050 halves to 11025.
constexpr int kMpegSampleRates[4][4] = {
    {11025, 12000, 8000, 0},
    {0, 0, 0, 0},
    {22050, 24000, 16000, 0},
    {44100, 48000, 32000, 0},
};

// The first and fourth ids differ only in their first byte, so a match must compare all 16 bytes.
constexpr std::uint8_t kAsfGuids[5][16] = {
    {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE,
     0x6C},
    {0x40, 0x52, 0xD1, 0x86, 0x1D, 0x31, 0xD0, 0x11, 0xA3, 0xA4, 0x00, 0xA0, 0xC9, 0x03, 0x48,
     0xF6},
    {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11, 0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53,
     0x65},
    {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE,
     0x6C},
    {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11, 0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8,
     0x50},
};

constexpr const char* kAsfAttributeNames[11] = {
    "WM/AlbumTitle", "WM/EncodedBy",  "WM/Genre",      "WM/Lyrics",      "WM/Track",   "WM/Year",
    "WM/URL",        "WM/UserWebURL", "WMFSDKVersion", "WM/TrackNumber", "WM/Picture",
};

// N is deduced from both arguments, so a table whose size differs from its source does not
// compile.
template <std::size_t N>
void install_texts(std::array<std::string, N>& table, const char* const (&source)[N]) {
  // Each pointer becomes a std::string of its own, replacing the old text.
  std::copy(std::begin(source), std::end(source), table.begin());
}

}  // namespace

void load_reader_tables() {
  install_texts(g_genre_names, kGenreNames);
  install_texts(g_mpeg_version_names, kMpegVersionNames);
  install_texts(g_mpeg_layer_names, kMpegLayerNames);
  install_texts(g_mpeg_channel_modes, kMpegChannelModes);
  install_texts(g_asf_attribute_names, kAsfAttributeNames);
  // Version rows 0 and 2 get separate copies of the same MPEG 2 values.
  for (int version = 0; version < 4; ++version) {
    for (int layer = 0; layer < 4; ++layer) {
      std::copy_n(kMpegBitRateRows[version][layer], 16, g_mpeg_bit_rates[version][layer].begin());
    }
    // Sample rates depend only on the version, so they are copied once per version.
    std::copy_n(kMpegSampleRates[version], 4, g_mpeg_sample_rates[version].begin());
  }
  // Each 16-byte row becomes its own byte set, in the same order as the source.
  for (int i = 0; i < 5; ++i)
    g_asf_guids[i].assign(std::begin(kAsfGuids[i]), std::end(kAsfGuids[i]));
}

}  // namespace tavu
