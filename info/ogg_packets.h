// The packet data of one logical Ogg stream read as one run of bytes from a page on, stepping over
// the headers of the pages in between (RFC 3533): a packet that continues on the next page, as a
// Vorbis comment packet with a cover picture does, reads on without a break.
#pragma once

#include <cstdint>

#include "platform/runtime/bytes.h"
#include "platform/runtime/numbered_file.h"

namespace tavu {

class OggPacketReader {
 public:
  // The file's position is at the first byte of the page the packets start on. That page's
  // header is taken as it stands; the pages after it must be pages of its stream, and pages of
  // other streams in between are passed over.
  explicit OggPacketReader(NumberedFile& file);

  void read_append(ByteSet& out, std::int64_t n);
  // Passes n bytes of packet data without reading them.
  void skip(std::int64_t n);
  bool at_end() const { return ended_ || file_.at_end(); }

 private:
  // Reads a page header and its segment table; the length of the page's data.
  std::int64_t read_page_header(ByteSet& header);
  // Moves on to the next page of the stream; false when none follows.
  bool enter_next_page();
  // Takes n bytes page by page: `take(count)` takes up to `count` bytes of the current page and
  // says how many it got.
  template <class Take>
  void walk(std::int64_t n, Take take);

  NumberedFile& file_;
  ByteSet serial_;                 // of the stream, from its first page
  std::int64_t left_on_page_ = 0;  // packet data still to come on the current page
  int pages_ = 0;
  bool ended_ = false;
};

}  // namespace tavu
