#include "platform/runtime/numbered_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tavu {

NumberedFile::NumberedFile(const std::string& path, ReadBudget budget)
    : budget_(std::move(budget)) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer, forever if none comes; a terminal
  // must not become ours.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return;
  }
  fd_ = fd;
  size_ = st.st_size;
}

NumberedFile::~NumberedFile() {
  close();
}

void NumberedFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  position_ = size_ = 0;
  for (auto& w : windows_) w.length = 0;
}

bool NumberedFile::seek(SeekBase base, std::int64_t offset) {
  if (!is_open()) return false;
  std::int64_t origin = base == SeekBase::start ? 0 : base == SeekBase::end ? size_ : position_;
  // Both operands are bounded by the file size or the caller's offset, so guard the sum.
  if (offset < 0 && origin < -offset) return false;
  if (offset > 0 && origin > INT64_MAX - offset) return false;
  position_ = origin + offset;
  return true;
}

std::int64_t NumberedFile::read_at(std::int64_t at, std::uint8_t* to, std::int64_t n) {
  std::int64_t done = 0;
  while (done < n) {
    ssize_t got =
        ::pread(fd_, to + done, static_cast<std::size_t>(n - done), static_cast<off_t>(at + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the file shrank under us, or cannot be read
    done += got;
  }
  return done;
}

const NumberedFile::Window* NumberedFile::window_for(std::int64_t at, std::int64_t n) {
  auto holds = [&](const Window& w) { return at >= w.start && at + n <= w.start + w.length; };
  auto held = std::find_if(windows_.begin(), windows_.end(), holds);
  if (held == windows_.end()) {
    // A read that runs on past a window replaces it, so walking through a file keeps the other
    // windows (a tag's head, the file's tail); otherwise the least recently used one goes.
    auto continues = [&](const Window& w) {
      return w.length > 0 && at >= w.start && at < w.start + w.length + kWindowSize;
    };
    held = std::find_if(windows_.begin(), windows_.end(), continues);
    if (held == windows_.end()) {
      held = std::min_element(windows_.begin(), windows_.end(),
                              [](const auto& a, const auto& b) { return a.last_use < b.last_use; });
    }
    // Near the end the window ends with the file, so it also holds what lies just before.
    held->start = std::max<std::int64_t>(0, std::min(at, size_ - kWindowSize));
    std::int64_t length = std::min(kWindowSize, size_ - held->start);
    held->length = budget_.take(length) ? read_at(held->start, held->bytes.data(), length) : 0;
    if (!holds(*held)) return nullptr;
  }
  held->last_use = ++uses_;
  return &*held;
}

void NumberedFile::read_append(ByteSet& out, std::int64_t n) {
  if (!is_open() || n <= 0 || position_ >= size_ || !budget_.take_read()) return;
  std::int64_t count = std::min(n, size_ - position_);
  if (count < kWindowSize) {
    if (const Window* w = window_for(position_, count)) {
      const std::uint8_t* from = w->bytes.data() + (position_ - w->start);
      out.insert(out.end(), from, from + count);
      position_ += count;
      return;
    }
  }
  if (!budget_.take(count)) return;
  std::size_t old_size = out.size();
  out.resize(old_size + static_cast<std::size_t>(count));
  std::int64_t got = read_at(position_, out.data() + old_size, count);
  out.resize(old_size + static_cast<std::size_t>(got));
  position_ += got;
}

ByteSet NumberedFile::read(std::int64_t n) {
  ByteSet out;
  read_append(out, n);
  return out;
}

}  // namespace tavu
