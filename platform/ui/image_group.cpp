/*
 * Keeps the bitmaps of every group in one map keyed by handle; each group lists the handles it
 * added, in order, and erases them when destroyed, so bitmap_from_handle finds only bitmaps of
 * live groups.
 */
#include "platform/ui/image_group.h"

#include <unordered_map>

#include "platform/ui/skin.h"

namespace tavu::ui {

namespace {

struct BitmapStore {
  std::unordered_map<BitmapHandle, QPixmap> bitmaps;
  BitmapHandle last_handle = 0;
};

BitmapStore& store() {
  static BitmapStore bitmaps;
  return bitmaps;
}

}  // namespace

ImageGroup::~ImageGroup() {
  for (BitmapHandle handle : handles_) store().bitmaps.erase(handle);
}

int ImageGroup::add_picture(const ByteSet& picture) {
  QPixmap bitmap = picture_from_bytes(picture);
  BitmapHandle handle = 0;
  if (!bitmap.isNull()) {
    // Handles count up from 1 and are never given out twice; a picture that does not decode still
    // takes a number, with handle 0.
    handle = ++store().last_handle;
    store().bitmaps.emplace(handle, std::move(bitmap));
  }
  handles_.push_back(handle);
  return count();
}

BitmapHandle ImageGroup::bitmap_handle(int number) const {
  return number >= 1 && number <= count() ? handles_[number - 1] : 0;
}

const QPixmap* bitmap_from_handle(BitmapHandle handle) {
  auto found = store().bitmaps.find(handle);
  return found == store().bitmaps.end() ? nullptr : &found->second;
}

}  // namespace tavu::ui
