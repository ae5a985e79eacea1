#include "info/mpeg_header.h"
#include "info/reader_limits.h"

#include <algorithm>
#include <optional>

#include "info/id3v1.h"
#include "info/id3v2.h"
#include "info/reader_tables.h"
#include "platform/runtime/numbered_file.h"
#include "platform/runtime/text.h"

namespace tavu {

namespace {

// How far behind the ID3v2 tag the first frame may begin: candidates tested, not bytes skipped.
constexpr int kSyncCandidates = 2048;
// An information frame's counts lie at most 18 bytes behind the start of its name.
constexpr int kLongestInformationFrame = 18;

struct FrameHeader {
  std::int64_t offset = 0;  // of the header's first byte, from the start of the file
  int version = 0;          // raw field values, the indexes of the reader tables
  int layer = 0;
  int bit_rate_index = 0;
  int sample_rate_index = 0;
  int padding = 0;
  int channel_mode = 0;
};

// The fields by their 1-based character positions in the header's 32-character bit text.
FrameHeader parse_header(const std::array<std::uint8_t, 4>& bytes, std::int64_t offset) {
  std::string bits;
  for (std::uint8_t b : bytes) bits += byte_to_bit_text(b);
  auto field = [&](int first, int last) {
    return static_cast<int>(bit_text_to_number(text_middle_part(bits, first, last - first + 1)));
  };
  return {offset,        field(12, 13), field(14, 15), field(17, 20),
          field(21, 22), field(23, 23), field(25, 26)};
}

// The candidates are read a piece at a time: the first frame nearly always starts right behind the
// tag, so the first piece is enough.
std::optional<FrameHeader> find_first_header(NumberedFile& file, std::int64_t start) {
  constexpr std::int64_t kPiece = 512;
  if (!file.seek(SeekBase::start, start)) return std::nullopt;
  ByteSet window;
  for (std::int64_t i = 0; i < kSyncCandidates && start + i < file.size(); ++i) {
    if (i + 4 > static_cast<std::int64_t>(window.size()) && !file.at_end()) {
      file.read_append(window,
                       std::min<std::int64_t>(kPiece, kSyncCandidates + 3 - std::ssize(window)));
    }
    std::array<std::uint8_t, 4> candidate{};  // bytes past the end of the file count as 0
    for (std::size_t k = 0; k < 4; ++k) {
      std::size_t at = static_cast<std::size_t>(i) + k;
      if (at < window.size()) candidate[k] = window[at];
    }
    if (is_mpeg_frame_header(candidate)) return parse_header(candidate, start + i);
  }
  return std::nullopt;
}

// Bytes per frame before the pad are coefficient × bit rate / sample rate; eight times the
// coefficient is the number of samples in a frame. Indexed [MPEG 1][layer field].
constexpr int kCoefficients[2][4] = {
    {0, 72, 144, 24},   // MPEG 2 and 2.5: Layer III, II, I
    {0, 144, 144, 48},  // MPEG 1
};

int pad_size(const FrameHeader& h) {
  if (h.padding == 0) return 0;
  return h.layer == 3 ? 4 : 1;  // a Layer I slot is four bytes
}

int seconds_or_zero(double seconds) {
  // A damaged file can give a negative play time; that is no play time at all.
  return std::max(real_to_int32(seconds), 0);
}

}  // namespace

bool is_mpeg_frame_header(const std::array<std::uint8_t, 4>& header) {
  auto [b1, b2, b3, b4] = header;
  if (b1 != 0xFF) return false;
  if ((b2 & 0xE0) != 0xE0) return false;
  if (((b2 >> 3) & 3) == 1) return false;  // reserved version
  if (((b2 >> 1) & 3) == 0) return false;  // reserved layer
  if ((b3 & 0xF0) == 0xF0) return false;   // forbidden bit-rate index
  if ((b3 & 0xF0) == 0) return false;      // free format: no bit rate to work with
  if (((b3 >> 2) & 3) == 3) return false;  // reserved sample-rate index
  if ((b4 & 3) == 2) return false;         // reserved emphasis
  return true;
}

std::string byte_to_bit_text(int value) {
  std::string bits(8, '0');
  for (int bit = 0; bit < 8; ++bit) {
    if (value & (1 << bit)) bits[7 - bit] = '1';
  }
  return bits;
}

std::int64_t bit_text_to_number(std::string_view bits) {
  std::int64_t number = 0;
  for (char c : bits) number = number * 2 + (c - '0');
  return number;
}

bool read_mpeg_header(const std::string& path, SongInfo& info) {
  NumberedFile file(path, reader_budget());
  return read_mpeg_header(file, info);
}

bool read_mpeg_header(NumberedFile& file, SongInfo& info) {
  if (!file.is_open()) return false;
  std::int64_t start = id3v2_tag_size(file);
  std::int64_t trailer = id3v1_tag_size(file);

  std::string version_name, layer_name, channel_text;
  int kbps = 0;
  int hz = 0;
  if (auto header = find_first_header(file, start)) {
    version_name = g_mpeg_version_names[header->version];
    layer_name = g_mpeg_layer_names[header->layer];
    channel_text = g_mpeg_channel_modes[header->channel_mode];
    kbps = g_mpeg_bit_rates[header->version][header->layer][header->bit_rate_index];
    hz = g_mpeg_sample_rates[header->version][header->sample_rate_index];
    int coefficient = kCoefficients[header->version == 3][header->layer];
    int pad = pad_size(*header);
    std::int64_t frame_length = static_cast<std::int64_t>(coefficient) * kbps * 1000 / hz + pad;

    // Constant bit rate: everything from the first frame up to the ID3v1 tag is audio.
    double audio_bytes = static_cast<double>(file.size() - header->offset - trailer);
    info.duration = format_duration(seconds_or_zero(audio_bytes / kbps / 1000 * 8));

    // A Xing, Info or VBRI frame whose name starts anywhere inside the first frame gives the
    // frame and byte counts of the whole stream.
    file.seek(SeekBase::start, header->offset + 4);
    ByteSet frame = file.read(frame_length + kLongestInformationFrame - 1);
    std::string_view text = as_text_view(frame);
    for (std::int64_t d = 0; d < frame_length; ++d) {
      std::string_view name = text.substr(std::min<std::size_t>(d, text.size()), 4);
      std::int64_t frames;
      std::int64_t bytes;
      if (name == "Xing" || name == "Info") {
        frames = bytes_read_value_be(frame, 4, d + 9);
        bytes = bytes_read_value_be(frame, 4, d + 13);
      } else if (name == "VBRI") {
        bytes = bytes_read_value_be(frame, 4, d + 11);
        frames = bytes_read_value_be(frame, 4, d + 15);
      } else {
        continue;
      }
      // Without frames there is no average; the header's bit rate stays.
      if (frames != 0) {
        kbps = real_to_int32(
            real_round((static_cast<double>(bytes) / frames - pad) * hz / coefficient / 1000));
      }
      double seconds = static_cast<double>(frames) * coefficient * 8 / hz;
      info.duration = format_duration(seconds_or_zero(seconds));
      break;
    }
  }

  info.channels = channel_text;
  info.bit_rate = value_to_text(kbps);
  info.sample_rate = value_to_text(hz);
  info.format = version_name + " " + layer_name;
  if (info.duration.empty()) info.duration = "00:00";
  return true;
}

}  // namespace tavu
