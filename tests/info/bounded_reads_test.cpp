// Every reader, given a file whose headers claim gigabytes (most of it a sparse file's hole, so it
// costs no disk), reads what it can and stops: a bounded number of bytes, a bounded memory peak,
// and the record a file without such a tag gives. The claims come in one piece or in many, each
// within what one tag, block, frame or object may be: the bound holds for the file as a whole.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "info/ape.h"
#include "info/asf.h"
#include "info/flac.h"
#include "info/id3v1.h"
#include "info/id3v2.h"
#include "info/mpeg_header.h"
#include "info/ogg_vorbis.h"
#include "info/read_song_info.h"
#include "info/reader_limits.h"
#include "info/reader_tables.h"
#include "tests/support/byte_builder.h"
#include "tests/support/hostile_files.h"
#include "tests/support/id3_builders.h"
#include "tests/support/read_cost.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

using test::ByteBuilder;
using test::head_and_tail;
using Reader = bool (*)(const std::string& path, SongInfo& info);

constexpr std::int64_t kGigabytes = std::int64_t{3} << 30;
constexpr std::uint32_t kMostSigned32 = 0x7FFFFFFF;
constexpr std::uint32_t kMostSynchsafe = 0x0FFFFFFF;  // the largest ID3v2 tag size: 256 MB

// What one file may cost, whatever it claims: the budget of its reading in bytes, and in memory a
// tag read whole and a picture taken from it, and little besides.
constexpr long long kMostBytesRead = kMostFileReadBytes;
constexpr long kMostMemoryGrowthKb = (2 * kMostTagBytes + (std::int64_t{8} << 20)) / 1024;

// The record's members that tell what was read.
struct Expected {
  std::string title;
  std::size_t picture_bytes = 0;
  std::string duration;
};

struct HostileFile {
  const char* shape;
  const char* name;  // its extension chooses the readers when `read` is null
  test::SparseFile file;
  Reader read;  // null: read_song_info
  Expected expected;
};

ByteSet flac_block(std::uint8_t header_byte, std::uint32_t length, const ByteSet& data) {
  return ByteBuilder().u8(header_byte).u24be(length).bytes(data).build();
}

// A page of the stream 1 whose segment table states `segments` segments of 255 bytes (the last
// of `last`), followed by `data`, which the rest of the page's stated length leaves to the hole.
ByteSet ogg_page(int segments, std::uint8_t last, const ByteSet& data) {
  ByteBuilder page;
  page.text("OggS").u8(0).u8(segments == 1 ? 2 : 0).u64le(0).u32le(1).u32le(0).u32le(0);
  page.u8(segments).fill(segments - 1, 255).u8(last);
  return page.bytes(data).build();
}

ByteSet ogg_head_with_vendor_of(std::uint32_t vendor_bytes) {
  ByteSet identification =
      ByteBuilder().text("\x01vorbis").u32le(0).u8(2).u32le(44100).zeros(12).u8(0xB8).u8(1).build();
  ByteSet comments = ByteBuilder().text("\x03vorbis").u32le(vendor_bytes).build();
  return ByteBuilder()
      .bytes(ogg_page(1, 30, identification))
      .bytes(ogg_page(255, 255, comments))
      .build();
}

std::vector<HostileFile> hostile_files() {
  ByteSet title = test::id3v2_frame(3, "TIT2", test::local_text_payload("Song"));
  // An item area just inside the bound, all of it a cover picture.
  constexpr std::uint32_t kCoverTag = kMostTagBytes;
  ByteSet cover_item = ByteBuilder()
                           .u32le(kCoverTag - 32 - 8 - 24)
                           .u32le(0)
                           .text("Cover Art (Front)")
                           .u8(0)
                           .text("c.jpg")
                           .u8(0)
                           .build();
  std::size_t cover_bytes = kCoverTag - 32 - 8 - 24 - 6;
  ByteSet flac_vendor = ByteBuilder()
                            .text("fLaC")
                            .bytes(flac_block(0x84, 0xFFFFFF, ByteBuilder().u32le(kMostSigned32)))
                            .build();
  ByteSet flac_count =
      ByteBuilder()
          .text("fLaC")
          .bytes(flac_block(0x84, 0xFFFFFF, ByteBuilder().u32le(0).u32le(kMostSigned32)))
          .build();
  // The count in a block stating 12 bytes: the comments are read on past it, as far as the budget.
  ByteSet flac_count_past_block =
      ByteBuilder()
          .text("fLaC")
          .bytes(flac_block(0x84, 12, ByteBuilder().u32le(0).u32le(kMostSigned32)))
          .build();
  ByteSet id3v2_frame_claim = test::id3v2_tag(
      3, ByteBuilder().bytes(title).text("APIC").u32be(kMostSigned32).u16be(0), 0, kMostSynchsafe);
  // clang-format off
  return {
      {"an APEv2 tag claiming the whole of a 3 GB MP3", "claims.mp3",
       head_and_tail({}, kGigabytes, test::ape_footer(kMostSigned32)), nullptr, {"", 0, "00:00"}},
      {"an APEv2 cover picture as large as the bound allows", "cover.ape",
       head_and_tail(cover_item, kCoverTag, test::ape_footer(kCoverTag)), read_ape_info,
       {"", cover_bytes, ""}},
      {"an ID3v2 frame claiming 2 GB", "frame.mp3", head_and_tail(id3v2_frame_claim, kGigabytes),
       read_id3v2_tag, {"Song", 0, ""}},
      {"an unsynchronised ID3v2 tag claiming 256 MB", "unsynchronised.mp3",
       head_and_tail(test::id3v2_tag(3, title, 0x80, kMostSynchsafe), kGigabytes), read_id3v2_tag,
       {"Song", 0, ""}},
      {"an ID3v2 tag of 256 MB padding", "padding.mp3",
       head_and_tail(test::id3v2_tag(3, title, 0, kMostSynchsafe), kGigabytes), read_id3v2_tag,
       {"Song", 0, ""}},
      {"an ID3v1 tag ending 3 GB", "v1.mp3",
       head_and_tail({}, kGigabytes, test::id3v1_tag({.title = "Tail"})), read_id3v1_tag,
       {"Tail", 0, ""}},
      {"3 GB without a frame header", "frames.mp3",
       head_and_tail(test::id3v2_tag(3, {}), kGigabytes), read_mpeg_header, {"", 0, "00:00"}},
      {"FLAC metadata of 3 GB zero bytes", "zeros.flac", head_and_tail(to_bytes("fLaC"), kGigabytes),
       read_flac_info, {}},
      {"a FLAC vendor string claiming 2 GB", "vendor.flac", head_and_tail(flac_vendor, kGigabytes),
       read_flac_info, {}},
      {"FLAC comments counting 2 billion", "count.flac", head_and_tail(flac_count, kGigabytes),
       read_flac_info, {}},
      {"FLAC comments counting 2 billion past a block of 12 bytes", "count12.flac",
       head_and_tail(flac_count_past_block, kGigabytes), read_flac_info, {}},
      {"an Ogg vendor string claiming 2 GB", "vendor.ogg",
       head_and_tail(ogg_head_with_vendor_of(kMostSigned32), kGigabytes), read_ogg_vorbis_info, {}},
      {"a 3 GB WMA whose picture claims 3 GB", "picture.wma",
       head_and_tail(test::asf_header_with_picture_of(0xC0000000),
                     kGigabytes + (std::int64_t{200} << 20)),
       nullptr, {}},
      // Many pieces, each within its own bound.
      {"8 FLAC comment blocks, each a 16 MB vendor string", "vendors.flac",
       test::flac_vendor_blocks(8), nullptr, {}},
      {"8 FLAC comment blocks, each counting 2 billion", "counts.flac",
       test::flac_comment_count_blocks(8), nullptr, {}},
      {"a WMA of 4 pictures of 32 MB", "pictures.wma", test::asf_pictures(4, kMostTagBytes),
       nullptr, {}},
      {"a WMA of 16384 objects of 16 MB", "objects.wma", test::asf_objects(1 << 14, 16 << 20), nullptr, {}},
      {"an MP3 of 32 title frames of 1 MB and a 32 MB APEv2 tag", "frames32.mp3",
       test::mp3_of_many_frames(32, 1 << 20, kMostTagBytes), nullptr, {"", 0, "00:00"}},
      {"an Ogg comment packet of a thousand pages of empty comments", "comments.ogg",
       test::ogg_comment_pages(1000), nullptr, {}},
  };
  // clang-format on
}

// Runs in a process of its own: exits 0 when the file read as expected within the bounds.
[[noreturn]] void read_within_bounds(const HostileFile& file, const std::string& path) {
  SongInfo info;
  test::ReadCost cost = test::measure_read_cost([&] {
    if (file.read) {
      file.read(path, info);
    } else {
      info = read_song_info(path, {.pause_between_readers = false});
    }
  });
  std::fprintf(stderr,
               "%lld bytes read, reserved memory peak %ld kB higher, title \"%s\", %zu picture "
               "bytes, play time \"%s\"\n",
               cost.bytes_read, cost.reserved_growth_kb, info.title.c_str(), info.picture.size(),
               info.duration.c_str());
  bool bounded = cost.bytes_read <= kMostBytesRead &&
                 (!test::kMemoryIsMeasured || cost.reserved_growth_kb <= kMostMemoryGrowthKb);
  const Expected& e = file.expected;
  bool as_expected = info.title == e.title && info.picture.size() == e.picture_bytes &&
                     info.duration == e.duration;
  std::_Exit(bounded && as_expected ? 0 : 1);
}

class BoundedReads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { load_reader_tables(); }
  test::TempDir dir_;
};

TEST_F(BoundedReads, FilesClaimingGigabytesReadWithinBoundedBytesAndMemory) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: its peaks are its own
  for (const HostileFile& file : hostile_files()) {
    std::string path = (dir_.path() / file.name).string();
    ASSERT_TRUE(test::write_sparse_file(path, file.file)) << file.shape;
    EXPECT_EXIT(read_within_bounds(file, path), ::testing::ExitedWithCode(0), "") << file.shape;
  }
}

// Runs in a process of its own whose address space leaves no room for a tag the bound allows.
[[noreturn]] void read_with_memory_exhausted(const std::string& path) {
  long reserved_kb = test::status_kb("VmSize:");
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(reserved_kb + 8 * 1024) * 1024;
  if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
  SongInfo info = read_song_info(path);
  std::_Exit(info.title.empty() && info.picture.empty() && info.format.empty() ? 0 : 1);
}

TEST_F(BoundedReads, MemoryRunningOutMakesTheFileUnreadableNotTheProgramEnd) {
  if (!test::kMemoryIsMeasured) GTEST_SKIP() << "the sanitizers reserve far beyond any limit";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A Monkey's Audio header, then an APEv2 tag of 24 MB: within the bound, beyond the limit.
  constexpr std::uint32_t kTag = 24 << 20;
  ByteSet header = ByteBuilder().text("MAC ").u16le(3990).zeros(40).build();
  std::string path = dir_.write_sparse("song.ape", header, kTag + 4096, test::ape_footer(kTag));
  EXPECT_EXIT(read_with_memory_exhausted(path), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tavu
