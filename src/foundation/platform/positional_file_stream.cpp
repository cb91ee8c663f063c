/*
 * Reads a file through a stream buffer that passes its own offset to each pread, so reads do not
 * depend on the descriptor's position. Small reads go through the buffer, large ones straight to
 * the caller's memory. restartAt empties the buffer and sets the offset from which reading goes
 * on. Input that cannot seek is read in sequence instead.
 */
#include "foundation/platform/positional_file_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>

namespace ovra::platform {

PositionalFileBuffer::~PositionalFileBuffer() {
  if (isOpen()) ::close(descriptor_);
}

bool PositionalFileBuffer::open(const std::string& path) {
  if (isOpen()) return false;
  descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (!isOpen()) return false;
  // A pipe fails this call, and readAt then uses read, which takes no offset.
  seekable_ = ::lseek(descriptor_, 0, SEEK_CUR) >= 0;
  restartAt(0);
  return true;
}

void PositionalFileBuffer::restartAt(off_type position) {
  bufferStart_ = position;
  setg(buffer_.data(), buffer_.data(), buffer_.data());
}

std::streamsize PositionalFileBuffer::readAt(char* bytes, std::size_t count, off_type position) const {
  for (;;) {
    const ssize_t got = seekable_ ? ::pread(descriptor_, bytes, count, position) : ::read(descriptor_, bytes, count);
    if (got >= 0) return got;
    // A call that a signal interrupted is repeated; 0 means the end of the file, never an error.
    if (errno != EINTR)
      throw std::ios_base::failure("error reading the file", std::error_code(errno, std::generic_category()));
  }
}

PositionalFileBuffer::int_type PositionalFileBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!isOpen()) return traits_type::eof();
  const off_type start = position();
  const std::streamsize got = readAt(buffer_.data(), buffer_.size(), start);
  // Changed only after readAt has returned, so a read that throws leaves the position as it was.
  bufferStart_ = start;
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return got == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

std::streamsize PositionalFileBuffer::xsgetn(char_type* bytes, std::streamsize count) {
  if (count <= static_cast<std::streamsize>(kBufferSize) || !isOpen()) return std::streambuf::xsgetn(bytes, count);
  // What the buffer holds first, then the rest straight from the file.
  std::streamsize done = egptr() - gptr();
  std::copy(gptr(), egptr(), bytes);
  off_type next = position() + done;
  restartAt(next);
  while (done < count) {
    const std::streamsize got = readAt(bytes + done, static_cast<std::size_t>(count - done), next);
    if (got == 0) break;
    done += got;
    next += got;
    // Done after each piece, so an error in a later one leaves the position just behind the bytes
    // already delivered.
    restartAt(next);
  }
  return done;
}

PositionalFileBuffer::pos_type PositionalFileBuffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                             std::ios_base::openmode /*which*/) {
  const pos_type failed(off_type(-1));
  if (!isOpen()) return failed;
  // Telling the position moves nothing.
  if (direction == std::ios_base::cur && offset == 0) return seekable_ ? pos_type(position()) : failed;
  off_type target = 0;
  if (direction == std::ios_base::end) {
    target = ::lseek(descriptor_, offset, SEEK_END);
  } else {
    off_type base = direction == std::ios_base::cur ? position() : 0;
    // Tested before adding, since signed overflow is undefined; a negative sum is left for lseek
    // to refuse.
    if (offset > 0 && base > std::numeric_limits<off_type>::max() - offset) return failed;
    target = ::lseek(descriptor_, base + offset, SEEK_SET);
  }
  if (target < 0) return failed;
  // Reached only on success: a refused seek keeps the buffered bytes and the position.
  restartAt(target);
  return pos_type(target);
}

PositionalFileBuffer::pos_type PositionalFileBuffer::seekpos(pos_type position, std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}

// The base is constructed before buffer_, so it starts with no buffer; rdbuf then attaches it and
// clears the badbit this caused.
PositionalFileStream::PositionalFileStream() : std::istream(nullptr) { rdbuf(&buffer_); }

bool PositionalFileStream::open(const std::string& path) {
  if (!buffer_.open(path)) {
    setstate(std::ios_base::failbit);
    return false;
  }
  clear();
  return true;
}

}  // namespace ovra::platform
