#pragma once

#include <array>
#include <cstddef>
#include <ios>
#include <istream>
#include <streambuf>
#include <string>

namespace ovra::platform {

// Binary input from a file that reads at a position of its own (pread) rather
// than at the descriptor's offset. After fork() the parent's and the child's
// copies of an open file share that offset, so a stream that moved it and
// then read would read wherever the other process had moved it meanwhile.
//
// Reads, seeks and tells give what std::filebuf opened for binary input
// gives: the file is opened read-only, as std::filebuf opens it, and also
// close-on-exec, so that a program that the host starts does not inherit it;
// a seek asks the kernel (lseek), so it succeeds past the end and fails where
// the kernel refuses the offset or the file cannot seek (a pipe); the offset
// that lseek sets is never read back. Reads of up to a buffer are served from
// a buffer that a successful seek empties, larger ones go straight into the
// caller's memory; a read that fails other than by EINTR throws
// std::ios_base::failure, which std::istream turns into badbit. A file that
// cannot seek is read in order (read), and telling its position gives -1.
//
// Stepping back and asking what is available are std::streambuf's own and
// differ from std::filebuf's. unget(), and putback() of the byte before the
// position, step back only while the buffer still holds that byte; elsewhere
// (after a seek, after a read larger than the buffer, once a read or peek has
// reached the end of the file, at the first byte of a buffer just refilled)
// they set badbit, and putback() of any other byte always does. in_avail()
// gives the bytes left in the buffer, 0 when it is empty, and readsome() reads
// only those. std::filebuf steps back by seeking, keeps one other byte put
// back, counts the bytes left in the file (or waiting in a pipe) once its
// buffer is empty, and fills at most 8191 bytes at a time where this buffer
// fills 8192, so the two can differ even where both have bytes buffered.
class PositionalFileBuffer : public std::streambuf {
 public:
  PositionalFileBuffer() = default;
  ~PositionalFileBuffer() override;
  PositionalFileBuffer(const PositionalFileBuffer&) = delete;
  PositionalFileBuffer& operator=(const PositionalFileBuffer&) = delete;

  // Opens `path` for reading; false when it cannot be opened or this buffer
  // already holds a file.
  bool open(const std::string& path);
  bool isOpen() const { return descriptor_ >= 0; }

 protected:
  int_type underflow() override;
  std::streamsize xsgetn(char_type* bytes, std::streamsize count) override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

 private:
  static constexpr std::size_t kBufferSize = 8192;

  // The file position of the next byte a reader gets.
  off_type position() const { return bufferStart_ + (gptr() - eback()); }
  // Empties the buffer, which then starts at `position`.
  void restartAt(off_type position);
  // Reads up to `count` bytes at `position`, retrying on EINTR; throws on an error.
  std::streamsize readAt(char* bytes, std::size_t count, off_type position) const;

  int descriptor_ = -1;
  bool seekable_ = false;
  off_type bufferStart_ = 0;
  std::array<char, kBufferSize> buffer_{};
};

// An std::istream over a PositionalFileBuffer.
class PositionalFileStream : public std::istream {
 public:
  PositionalFileStream();
  PositionalFileStream(const PositionalFileStream&) = delete;
  PositionalFileStream& operator=(const PositionalFileStream&) = delete;

  // Opens `path` for reading and clears the state; sets failbit and returns
  // false when the file cannot be opened.
  bool open(const std::string& path);
  bool isOpen() const { return buffer_.isOpen(); }

 private:
  PositionalFileBuffer buffer_;
};

}  // namespace ovra::platform
