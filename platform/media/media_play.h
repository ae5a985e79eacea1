// The media-play control: opens a media file and tells its length in whole seconds. One control
// is shared by every caller (the scan thread and the UI thread); each open closes what it had.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace tavu {

class MediaPlayControl {
 public:
  // Opens `path`, closing whatever was open; the result tells whether the file could be opened.
  bool media_open(const std::string& path);
  // Whole seconds (milliseconds / 1000, truncated); 0 when nothing is open or no length is known.
  std::int32_t media_length_seconds() const;
  void media_close();

 private:
  mutable std::mutex mutex_;
  std::int64_t length_ms_ = 0;
};

// The control of the main window that the MP3 reader asks for a play time.
MediaPlayControl& 媒体播放1();

}  // namespace tavu
