#include "platform/deferred/build_id.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <vector>

namespace tavu {

namespace {

// The ELF objects this program can load: of its own word size and byte order.
constexpr unsigned char kNativeClass = sizeof(ElfW(Addr)) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kNativeData =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
// A shared object has a dozen segments and a few hundred bytes of notes; a file claiming far
// more is not one the program built.
constexpr std::size_t kMaxSegments = 256;
constexpr std::size_t kMaxNotesBytes = 64 * 1024;

std::string error_text(int number) {
  return std::error_code(number, std::generic_category()).message();
}

// Reads exactly `size` bytes at `offset`; false when the file has fewer there.
bool read_at(int file, std::uint64_t offset, void* into, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(into);
  while (size > 0) {
    const ssize_t got = ::pread(file, bytes, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

std::string hex(const unsigned char* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

// The build id among the `size` bytes of notes at `notes` (at most kMaxNotesBytes); empty when
// none. Each note's sizes are checked against what is left before anything past its header is
// looked at.
std::string build_id_in_notes(const unsigned char* notes, std::size_t size, std::size_t alignment) {
  // Of a size within the notes' bound: no overflow.
  const auto aligned = [alignment](std::size_t bytes) {
    return (bytes + alignment - 1) / alignment * alignment;
  };
  std::size_t at = 0;
  while (size - at >= sizeof(ElfW(Nhdr))) {
    ElfW(Nhdr) note;
    std::memcpy(&note, notes + at, sizeof note);
    const std::size_t name = at + sizeof note;
    if (note.n_namesz > size - name || aligned(note.n_namesz) > size - name) break;
    const std::size_t description = name + aligned(note.n_namesz);
    if (note.n_descsz > size - description || aligned(note.n_descsz) > size - description) break;
    if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
        std::memcmp(notes + name, "GNU", 4) == 0) {
      return hex(notes + description, note.n_descsz);
    }
    at = description + aligned(note.n_descsz);
  }
  return {};
}

// Whether `segment` lies within a file of `size` bytes.
bool within(const ElfW(Phdr) & segment, std::uint64_t size) {
  return segment.p_offset <= size && segment.p_filesz <= size - segment.p_offset;
}

// What the ELF object open as `file`, `size` bytes long, says of its build.
BuildIdReading read_elf(int file, std::uint64_t size) {
  ElfW(Ehdr) header;
  if (size < sizeof header || !read_at(file, 0, &header, sizeof header)) return {};
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != kNativeClass || header.e_ident[EI_DATA] != kNativeData ||
      header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum > kMaxSegments) {
    return {};
  }
  const std::uint64_t table_bytes = std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
  if (header.e_phoff > size || table_bytes > size - header.e_phoff) return {};
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!read_at(file, header.e_phoff, segments.data(), table_bytes)) return {};
  BuildIdReading reading;
  std::vector<unsigned char> notes;
  for (const ElfW(Phdr) & segment : segments) {
    // The loader maps what a segment says it loads, and a file cut short (a copy that broke off)
    // then ends the process on the first touch past its end.
    if (segment.p_type == PT_LOAD && !within(segment, size)) return {{}, "cut short"};
    if (segment.p_type != PT_NOTE || !reading.id.empty() || segment.p_filesz > kMaxNotesBytes ||
        !within(segment, size)) {
      continue;
    }
    notes.resize(segment.p_filesz);
    if (!read_at(file, segment.p_offset, notes.data(), notes.size())) continue;
    reading.id = build_id_in_notes(notes.data(), notes.size(), segment.p_align == 8 ? 8 : 4);
  }
  return reading;
}

}  // namespace

BuildIdReading read_build_id(const std::string& path) {
  // Looked at before it is opened: opening a FIFO or a device may block, or act on the device.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {{}, error_text(errno)};
  if (!S_ISREG(status.st_mode)) return {{}, "not a regular file"};
  const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (file < 0) return {{}, error_text(errno)};
  // And again once open, in case the path was replaced meanwhile.
  const BuildIdReading reading = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode)
                                     ? read_elf(file, static_cast<std::uint64_t>(status.st_size))
                                     : BuildIdReading{{}, "not a regular file"};
  ::close(file);
  return reading;
}

}  // namespace tavu
