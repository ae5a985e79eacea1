// Builds byte fixtures in a test so the layout reads like the format's table.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/runtime/bytes.h"

namespace tavu::test {

// Every append returns *this, so a chain of calls lays out the bytes in the order they are
// written. build and the conversion return a reference to the builder's own buffer, which stays
// valid only while the builder lives.
class ByteBuilder {
 public:
  ByteBuilder& bytes(std::initializer_list<std::uint8_t> values) {
    data_.insert(data_.end(), values);
    return *this;
  }
  ByteBuilder& bytes(const ByteSet& values) {
    data_.insert(data_.end(), values.begin(), values.end());
    return *this;
  }
  ByteBuilder& text(std::string_view s) {
    data_.insert(data_.end(), s.begin(), s.end());
    return *this;
  }
  ByteBuilder& zeros(std::size_t n) { return fill(n, 0); }
  ByteBuilder& fill(std::size_t n, std::uint8_t value) {
    data_.insert(data_.end(), n, value);
    return *this;
  }
  // Only the low width bytes of v are kept, so u8(0x1234) writes 0x34.
  ByteBuilder& u8(std::uint64_t v) { return le(v, 1); }
  ByteBuilder& u16le(std::uint64_t v) { return le(v, 2); }
  ByteBuilder& u32le(std::uint64_t v) { return le(v, 4); }
  ByteBuilder& u64le(std::uint64_t v) { return le(v, 8); }
  ByteBuilder& u16be(std::uint64_t v) { return be(v, 2); }
  ByteBuilder& u24be(std::uint64_t v) { return be(v, 3); }
  ByteBuilder& u32be(std::uint64_t v) { return be(v, 4); }
  // Four 7-bit bytes, most significant first (ID3v2 sizes).
  ByteBuilder& synchsafe32(std::uint32_t v) {
    // For example, 300 gives 00 00 02 2C; bits above the 28th are dropped.
    for (int shift = 21; shift >= 0; shift -= 7) data_.push_back((v >> shift) & 0x7F);
    return *this;
  }
  // UTF-16LE code units of an ASCII or BMP text given as UTF-16 units.
  ByteBuilder& utf16le(std::u16string_view s) {
    // Each unit becomes two bytes, low byte first; a surrogate pair would pass through as its two
    // units.
    for (char16_t c : s) le(c, 2);
    return *this;
  }

  std::size_t size() const { return data_.size(); }
  const ByteSet& build() const { return data_; }
  operator const ByteSet&() const { return data_; }

 private:
  ByteBuilder& le(std::uint64_t v, int width) {
    // Lowest byte first: a width of 4 and the value 0x12345678 give 78 56 34 12.
    for (int i = 0; i < width; ++i) data_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  ByteBuilder& be(std::uint64_t v, int width) {
    // Highest byte first: the same value gives 12 34 56 78.
    for (int i = width - 1; i >= 0; --i) data_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  ByteSet data_;
};

}  // namespace tavu::test
