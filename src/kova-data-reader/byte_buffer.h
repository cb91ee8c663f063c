#pragma once

#include <cstddef>
#include <memory>
#include <span>

namespace ovra::io::kova {

// A byte array that keeps its largest allocation. Unlike a vector it does not
// fill growth with zeros: the readers write every byte they later hand out,
// and a size taken from a damaged header then costs address space, not the
// touching of that much memory.
class ByteBuffer {
 public:
  // Starts empty with room for `capacity` bytes. The room is not cleared: an
  // open reserves tens of megabytes this way, and clearing them took most of
  // the time of opening an analysis.
  explicit ByteBuffer(std::size_t capacity)
      : storage_(std::make_unique_for_overwrite<unsigned char[]>(capacity)), capacity_(capacity), size_(0) {}

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  unsigned char* data() { return storage_.get(); }
  const unsigned char* data() const { return storage_.get(); }
  std::span<const unsigned char> bytes() const { return {storage_.get(), size_}; }

  // Growth beyond the capacity keeps the current contents; new bytes are
  // uninitialised until written.
  void resize(std::size_t size) {
    if (size > capacity_) {
      auto grown = std::make_unique_for_overwrite<unsigned char[]>(size);
      if (size_ > 0) std::copy(storage_.get(), storage_.get() + size_, grown.get());
      storage_ = std::move(grown);
      capacity_ = size;
    }
    size_ = size;
  }

  void clear() { size_ = 0; }

 private:
  std::unique_ptr<unsigned char[]> storage_;
  std::size_t capacity_;
  std::size_t size_;
};

}  // namespace ovra::io::kova
