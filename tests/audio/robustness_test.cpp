// Files that cannot be played give handle 0, damaged and odd real-world files never bring the
// library down, and streams given back leave nothing behind.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>

#include "platform/runtime/files.h"
#include "tests/audio/audio_session.h"
#include "tests/support/audio_tap.h"
#include "tests/support/damage.h"
#include "tests/support/held_gate.h"
#include "tests/support/holds_within.h"
#include "tests/support/hostile_files.h"
#include "tests/support/process_memory.h"

namespace tavu {
namespace {

class Robustness : public test::AudioSession {
 protected:
  Robustness() : AudioSession(/*clocked=*/false) {}

  // Opens the file and, when it opens, plays a little, jumps to the middle, plays on and frees
  // it. The handle it got.
  StreamHandle exercise(const std::string& path) {
    StreamHandle stream = BASS_StreamCreateFile(0, path, 0, 0, 0);
    if (stream == 0) return 0;
    std::int64_t length = BASS_ChannelGetLength(stream);
    EXPECT_GE(length, 0);
    EXPECT_EQ(BASS_ChannelPlay(stream, 1), 1);
    pull(2205);
    BASS_ChannelSetPosition(stream, static_cast<std::uint64_t>(length / 2));
    pull(2205);
    EXPECT_GE(BASS_ChannelGetPosition(stream), 0);
    EXPECT_EQ(BASS_StreamFree(stream), 1);
    return stream;
  }
};

TEST_F(Robustness, FilesThatCannotBePlayedGiveHandleZero) {
  std::string text = dir_.write("notes.mp3", ByteSet{'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't'});
  std::string empty = dir_.write("empty.flac", ByteSet{});
  std::string zeros = dir_.write("zeros.wma", ByteSet(70000, 0));
  std::filesystem::create_directory(dir_.path() / "folder.mp3");
  std::string fifo = (dir_.path() / "pipe.ogg").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {(dir_.path() / "missing.mp3").string(), text, empty, zeros,
                                  (dir_.path() / "folder.mp3").string(), fifo, std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(BASS_StreamCreateFile(0, path, 0, 0, 0), 0u);
  }
  // Only whole files are streams.
  std::string tone = test::make_tone_file(dir_, test::tone_kinds()[3], 0.5);
  EXPECT_EQ(BASS_StreamCreateFile(1, tone, 0, 0, 0), 0u);
  EXPECT_EQ(BASS_StreamCreateFile(0, tone, 10, 0, 0), 0u);
  EXPECT_NE(exercise(tone), 0u);
  // A name that looks like another protocol is still a local file name.
  std::filesystem::create_directories(dir_.path() / "http:");
  std::filesystem::copy_file(tone, dir_.path() / "http:" / "x.flac");
  EXPECT_NE(exercise((dir_.path() / "http:" / "x.flac").string()), 0u);
}

TEST_F(Robustness, DamagedFilesOpenCleanlyOrNotAtAll) {
  for (const auto& kind : test::tone_kinds()) {
    SCOPED_TRACE(kind.name);
    std::string path = test::make_tone_file(dir_, kind, 0.5, 22050, 1);
    ASSERT_FALSE(path.empty());
    auto variants = test::damaged_variants(file_load(path), 7, 60);
    // Every prefix would be slow to play through; a spread of them and every corrupted copy.
    for (std::size_t i = 0; i<variants.size(); i += variants.size()> 200 ? 7 : 1) {
      SCOPED_TRACE(i);
      exercise(dir_.write("damaged." + kind.extension, variants[i]));
    }
  }
  EXPECT_EQ(audio::live_streams(), 0u);
}

// A WMA file with any one bit of its File Properties object flipped: the object may be lost, and
// with it the stated length and the means to seek.
TEST_F(Robustness, WmaWithAnyBitOfItsFilePropertiesFlippedOpensCleanlyOrNotAtAll) {
  std::string path = test::make_tone_file(dir_, test::tone_kinds()[5], 0.5, 22050, 1);
  ASSERT_FALSE(path.empty());
  ByteSet wma = file_load(path);
  const ByteSet file_properties_id = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                      0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
  constexpr std::size_t kObjectSize = 104;
  auto object =
      std::search(wma.begin(), wma.end(), file_properties_id.begin(), file_properties_id.end());
  ASSERT_LE(object + kObjectSize, wma.end());
  auto start = static_cast<std::size_t>(object - wma.begin());
  for (std::size_t bit = 0; bit < kObjectSize * 8; ++bit) {
    SCOPED_TRACE(bit);
    ByteSet flipped = wma;
    flipped[start + bit / 8] ^= static_cast<std::uint8_t>(1 << (bit % 8));
    exercise(dir_.write("flipped.wma", flipped));
  }
  EXPECT_EQ(audio::live_streams(), 0u);
}

TEST_F(Robustness, EveryPeerSampleOpensCleanlyOrNotAtAll) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TAVU_PEER_CORPUS, error)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  if (files.empty()) GTEST_SKIP() << "no peer corpus at " << TAVU_PEER_CORPUS;
  int opened = 0;
  for (const auto& path : files) {
    SCOPED_TRACE(path);
    if (exercise(path) != 0) ++opened;
  }
  EXPECT_GT(opened, 20);  // the many real MP3, FLAC, Ogg, WMA and APE samples among them
}

// Reads of a stream's file held at a gate while the test holds it, as a stalled network share
// holds them: the system gives the decode thread no way out until the read returns.
std::atomic<bool> g_hold_reads{false};
std::atomic<int> g_reads_held{0};
test::HeldGate g_read_gate;

void held_read() {
  if (!g_hold_reads) return;
  ++g_reads_held;
  g_read_gate.pass();
}

TEST_F(Robustness, AStreamHeldInAReadHoldsNeitherItsFreeNorTheLibrarys) {
  const ScopedSeam gate(audio::stream_read_gate_seam, held_read);
  std::string path = test::make_tone_file(dir_, test::tone_kinds()[0], 30);
  ASSERT_FALSE(path.empty());
  for (const bool whole_library : {false, true}) {
    SCOPED_TRACE(whole_library ? "BASS_Free" : "BASS_StreamFree");
    StreamHandle stream = BASS_StreamCreateFile(0, path, 0, 0, 0);
    ASSERT_NE(stream, 0u);
    g_read_gate.rearm();
    g_reads_held = 0;
    g_hold_reads = true;
    // The jump sends the decode thread to a part of the file it has not read.
    BASS_ChannelSetPosition(stream, static_cast<std::uint64_t>(BASS_ChannelGetLength(stream) / 2));
    ASSERT_TRUE(test::holds_within(60, [] { return g_reads_held > 0; }));

    EXPECT_EQ(whole_library ? BASS_Free() : BASS_StreamFree(stream), 1);
    // It returned while the read was still held, and the stream waits for its read to return.
    EXPECT_FALSE(g_read_gate.timed_out());
    EXPECT_EQ(audio::live_streams(), 1u);
    g_hold_reads = false;
    g_read_gate.hold(false);
    EXPECT_TRUE(test::holds_within(60, [] { return audio::live_streams() == 0; }));
  }
  ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr, nullptr), 1);  // for the session's end
}

// Runs in a process of its own (a death test's), where the library has just been started and no
// file opened yet: exits 0 when opening `path` raised the peak of reserved memory by well under
// the gigabyte the file claims. The bound leaves room for the library's threads: each reserves a
// malloc arena of up to 128 MB the first time it allocates, which may fall in the same moment.
[[noreturn]] void open_within_memory_bound(const std::string& path) {
  constexpr long kBoundKb = 512 * 1024;
  long reserved = test::status_kb("VmSize:");
  StreamHandle stream = BASS_StreamCreateFile(0, path, 0, 0, 0);
  long growth = test::status_kb("VmPeak:") - reserved;
  std::fprintf(stderr, "handle %u, peak growth %ld kB reserved\n", stream, growth);
  std::_Exit(!test::kMemoryIsMeasured || growth <= kBoundKb ? 0 : 1);
}

TEST_F(Robustness, ASizeFieldInAFileReservesNoGigabytes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: its peak is its own
  std::string path = dir_.write("wavpack.mp3", test::wavpack_with_a_huge_tag_field());
  EXPECT_EXIT(open_within_memory_bound(path), ::testing::ExitedWithCode(0), "");
}

// AddressSanitizer's quarantine holds freed memory back on purpose: there only the count tells.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kResidentMemoryTells = false;
#else
constexpr bool kResidentMemoryTells = true;
#endif

// Resident memory in KiB.
long resident_kib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST_F(Robustness, CreatingAndFreeingStreamsDoesNotGrowMemory) {
  std::string path = test::make_tone_file(dir_, test::tone_kinds()[0], 1.0);
  ASSERT_FALSE(path.empty());
  auto cycle = [&] {
    StreamHandle stream = BASS_StreamCreateFile(0, path, 0, 0, 0);
    ASSERT_NE(stream, 0u);
    BASS_ChannelPlay(stream, 1);
    pull(441);
    BASS_StreamFree(stream);
  };
  for (int i = 0; i < 20; ++i) cycle();
  long before = resident_kib();
  for (int i = 0; i < 300; ++i) cycle();
  EXPECT_EQ(audio::live_streams(), 0u);
  if (kResidentMemoryTells) {
    // 300 streams kept would hold well over 150 MiB of rings alone.
    EXPECT_LT(resident_kib() - before, 16 * 1024);
  }
}

}  // namespace
}  // namespace tavu
