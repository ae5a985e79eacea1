// An image group: decodes pictures (PNG bytes) into bitmaps that it owns and hands out handles
// to them; list cells show a bitmap by its handle. Destroying the group releases its bitmaps, and
// their handles then show nothing. UI thread only.
#pragma once

#include <QPixmap>
#include <cstdint>
#include <vector>

#include "platform/runtime/bytes.h"

namespace tavu::ui {

// 0 is no bitmap.
using BitmapHandle = std::uint32_t;

class ImageGroup {
 public:
  ImageGroup() = default;
  ~ImageGroup();
  ImageGroup(const ImageGroup&) = delete;
  ImageGroup& operator=(const ImageGroup&) = delete;

  // Decodes `picture` into a new bitmap of the group and returns its 1-based number.
  int add_picture(const ByteSet& picture);
  // The handle of bitmap `number`; 0 when the group has no such number or its picture could not
  // be decoded.
  BitmapHandle bitmap_handle(int number) const;
  int count() const { return static_cast<int>(handles_.size()); }

 private:
  std::vector<BitmapHandle> handles_;
};

// The bitmap behind a handle; null for 0 or a released handle.
const QPixmap* bitmap_from_handle(BitmapHandle handle);

}  // namespace tavu::ui
