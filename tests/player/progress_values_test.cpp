// The progress handlers' arithmetic: the time label's text, positions scaled to the slider and
// to seconds, the end of a song, seek targets and the rows a move goes to.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "player/progress/progress.h"

namespace tavu {
namespace {

TEST(ProgressValues, TimeLabelCaption) {
  const struct {
    std::int32_t elapsed;
    const char* length_text;
    const char* caption;
  } cases[] = {
      {65, "03:20", "01:05/03:20"},      {5, "03:20", "00:05/03:20"},
      {0, "03:20", "00:00/03:20"},       {600, "10:00", "10:00/10:00"},
      {6000, "100:00", "100:00/100:00"},  // minutes keep every digit from 100 on
      {59, "1:02:03", "00:59/1:02:03"},   // the length text is shown as it stands
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elapsed);
    EXPECT_EQ(time_label_caption(c.elapsed, c.length_text), c.caption);
  }
}

TEST(ProgressValues, ScaledPositionTruncatesTheDoubleProduct) {
  const struct {
    std::int64_t position;
    std::int64_t length;
    std::int32_t scale;
    std::int32_t scaled;
  } cases[] = {
      {2900000, 10000000, 100, 28},  // 0.29 x 100 is 28.999... in double precision
      {5000000, 10000000, 100, 50},
      {9999999, 10000000, 100, 99},
      {10000000, 10000000, 100, 100},
      {4410000, 4410000 * 2, 200, 100},  // to seconds: half of a 200 s song
      // Positions and lengths past 32 bits (a song of hours) keep their value.
      {std::int64_t{3} << 32, std::int64_t{4} << 32, 100, 75},
      {0, 0, 100, 0},  // no length: 0
      {1000, 0, 100, 0},
      {-1, 0, 100, 0},  // the failed query before any song
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(scaled_position(c.position, c.length, c.scale), c.scaled);
  }
}

TEST(ProgressValues, SongHasEndedAtItsLastByteWhenTheListHasRows) {
  const struct {
    std::int64_t position;
    std::int64_t length;
    int rows;
    bool ended;
  } cases[] = {
      {999, 1000, 3, true},  {1000, 1000, 1, true}, {5000, 1000, 1, true},
      {998, 1000, 3, false}, {999, 1000, 0, false},  // an empty playlist never ends a song
      {0, 1000, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " " << c.rows);
    EXPECT_EQ(song_has_ended(c.position, c.length, c.rows), c.ended);
  }
}

TEST(ProgressValues, SeekTargets) {
  const std::int64_t long_song = std::int64_t{5} << 32;  // beyond 32 bits
  const struct {
    std::int32_t percent;
    std::int64_t length;
    std::int64_t target;
  } cases[] = {
      {50, 4410000, 2205000},
      {100, 4410000, 4409999},  // the end itself is not a place to seek to
      {150, 4410000, 4409999},
      {-3, 4410000, 0},
      {0, 4410000, 0},
      {1, 4410001, 44100},  // 44100.01, rounded down
      {50, long_song, long_song / 2},
      {99, long_song, 21260088115},  // 21260088115.2: all 64 bits kept
      {50, 0, -1},                   // no length: the last byte before it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.percent << "% of " << c.length);
    EXPECT_EQ(seek_target(c.percent, c.length), c.target);
  }
}

TEST(ProgressValues, RowsAfterAndBefore) {
  const struct {
    int row;
    int rows;
    int after;
    int before;
  } cases[] = {
      {1, 3, 2, 3}, {2, 3, 3, 1}, {3, 3, 1, 2}, {0, 3, 1, 3},  // no current row
      {5, 3, 1, 2},  // past the end (rows removed): counts as the last
      {1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << " of " << c.rows);
    EXPECT_EQ(row_after(c.row, c.rows), c.after);
    EXPECT_EQ(row_before(c.row, c.rows), c.before);
  }
}

}  // namespace
}  // namespace tavu
