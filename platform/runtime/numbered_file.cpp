#include "platform/runtime/numbered_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace tavu {

namespace {
constexpr std::int64_t kBlockSize = 64 * 1024;
}

NumberedFile::NumberedFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return;
  }
  fd_ = fd;
  size_ = st.st_size;
}

NumberedFile::~NumberedFile() {
  close();
}

NumberedFile::NumberedFile(NumberedFile&& other) noexcept {
  *this = std::move(other);
}

NumberedFile& NumberedFile::operator=(NumberedFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    position_ = std::exchange(other.position_, 0);
    size_ = std::exchange(other.size_, 0);
    buffer_ = std::move(other.buffer_);
    buffer_start_ = std::exchange(other.buffer_start_, 0);
  }
  return *this;
}

void NumberedFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  position_ = size_ = buffer_start_ = 0;
  buffer_.clear();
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

bool NumberedFile::fill_buffer(std::int64_t at) {
  buffer_.resize(static_cast<std::size_t>(std::min(kBlockSize, size_ - at)));
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t got = ::pread(fd_, buffer_.data() + done, buffer_.size() - done,
                          static_cast<off_t>(at + static_cast<std::int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  buffer_.resize(done);
  buffer_start_ = at;
  return done > 0;
}

ByteSet NumberedFile::read(std::int64_t n) {
  if (!is_open() || n <= 0 || position_ >= size_) return {};
  std::int64_t count = std::min(n, size_ - position_);
  ByteSet out;
  out.reserve(static_cast<std::size_t>(count));
  while (count > 0) {
    std::int64_t offset = position_ - buffer_start_;
    if (offset < 0 || offset >= static_cast<std::int64_t>(buffer_.size())) {
      if (!fill_buffer(position_)) break;  // the file shrank under us
      offset = 0;
    }
    std::int64_t take =
        std::min<std::int64_t>(count, static_cast<std::int64_t>(buffer_.size()) - offset);
    auto from = buffer_.begin() + static_cast<std::ptrdiff_t>(offset);
    out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(take));
    position_ += take;
    count -= take;
  }
  return out;
}

}  // namespace tavu
