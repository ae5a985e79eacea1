#include "info/ogg_packets.h"

#include <algorithm>
#include <numeric>

namespace tavu {

namespace {

constexpr std::int64_t kPageHeaderSize = 27;  // up to the segment count; the segment table follows
// Bounds the walk over a file of empty or foreign pages; a packet of many megabytes still fits.
constexpr int kMostPages = 1 << 16;

}  // namespace

OggPacketReader::OggPacketReader(NumberedFile& file) : file_(file) {
  ByteSet header;
  left_on_page_ = read_page_header(header);
  serial_ = bytes_middle_part(header, 15, 4);
}

std::int64_t OggPacketReader::read_page_header(ByteSet& header) {
  header = file_.read(kPageHeaderSize);
  ByteSet lacing = file_.read(bytes_read_value(header, 1, kPageHeaderSize));
  return std::accumulate(lacing.begin(), lacing.end(), std::int64_t{0});
}

bool OggPacketReader::enter_next_page() {
  while (++pages_ <= kMostPages) {
    ByteSet header;
    std::int64_t length = read_page_header(header);
    if (header.size() < kPageHeaderSize || bytes_left_part(header, 4) != to_bytes("OggS")) {
      return false;
    }
    if (bytes_middle_part(header, 15, 4) == serial_) {
      left_on_page_ = length;
      return true;
    }
    file_.seek(SeekBase::current, length);  // a page of another stream
  }
  return false;
}

template <class Take>
void OggPacketReader::walk(std::int64_t n, Take take) {
  while (n > 0 && !at_end()) {
    if (left_on_page_ == 0 && !enter_next_page()) {
      ended_ = true;
      return;
    }
    std::int64_t count = std::min(n, left_on_page_);
    std::int64_t got = take(count);
    left_on_page_ -= got;
    n -= got;
    if (got < count) return;  // the end of the file
  }
}

void OggPacketReader::read_append(ByteSet& out, std::int64_t n) {
  walk(n, [&](std::int64_t count) {
    std::size_t before = out.size();
    file_.read_append(out, count);
    return static_cast<std::int64_t>(out.size() - before);
  });
}

void OggPacketReader::skip(std::int64_t n) {
  walk(n, [&](std::int64_t count) {
    file_.seek(SeekBase::current, count);
    return file_.at_end() ? 0 : count;
  });
}

}  // namespace tavu
