/*
 * Checks the duration formatter, the record reset and the loaded lookup tables against fixed
 * expected values.
 */
#include "info/song_info.h"

#include <gtest/gtest.h>

#include "info/reader_tables.h"

namespace tavu {
namespace {

// Minutes are never capped at an hour: 3600 seconds gives 60:00 and 6000 gives 100:00, so only the
// two-digit minimum is fixed.
TEST(FormatDuration, MinutesAndSecondsWithAtLeastTwoDigits) {
  struct Case {
    std::int32_t seconds;
    const char* text;
  } cases[] = {
      {0, "00:00"},    {9, "00:09"},     {59, "00:59"},     {60, "01:00"},
      {65, "01:05"},   {599, "09:59"},   {600, "10:00"},    {3599, "59:59"},
      {3600, "60:00"}, {6000, "100:00"}, {-75, "0-1:0-15"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_duration(c.seconds), c.text) << c.seconds;
}

// Comparing with a default record that has only track_zero_based set checks that every other
// member was emptied, all in one assertion.
TEST(ClearSongInfo, EmptiesAllButTheZeroBasedTrack) {
  SongInfo info;
  info.title = "t";
  info.spare_text = "s";
  info.duration = "01:00";
  info.picture = {1, 2};
  info.track_zero_based = "3";
  clear_song_info(info);
  SongInfo expected;
  expected.track_zero_based = "3";
  EXPECT_EQ(info, expected);
}

// Entries are sampled by index; in the bit-rate table the first index picks the version, as the
// inline notes show.
TEST(ReaderTables, LoadedContentsAndShapes) {
  load_reader_tables();
  load_reader_tables();  // a second load gives the same tables
  EXPECT_EQ(g_genre_names[0], "Blues");
  EXPECT_EQ(g_genre_names[147], "Synthpop");
  EXPECT_EQ(g_mpeg_bit_rates[3][1][9], 128);  // MPEG 1 Layer III
  EXPECT_EQ(g_mpeg_bit_rates[2][1][8], 64);   // MPEG 2 Layer III
  EXPECT_EQ(g_mpeg_bit_rates[0][1][8], 64);   // MPEG 2.5 repeats MPEG 2
  EXPECT_EQ(g_mpeg_bit_rates[3][3][14], 448);
  EXPECT_EQ(g_mpeg_bit_rates[1][1][5], 0);  // reserved version
  EXPECT_EQ(g_mpeg_sample_rates[0][2], 8000);
  EXPECT_EQ(g_mpeg_channel_modes[3], "单声道");
  EXPECT_EQ(g_asf_guids[4].size(), 16u);
  EXPECT_EQ(g_asf_guids[4][0], 0x40);
  EXPECT_EQ(g_asf_attribute_names[10], "WM/Picture");
}

}  // namespace
}  // namespace tavu
