#pragma once

#include <optional>

#include "kovadata/kovadata.h"

namespace ovra::io::kova {

// The client's job generator seen as a range of jobs. The first job is fetched
// on construction; after the generator has said there are no more, it is never
// called again.
class ChromatogramJobSource {
 public:
  ChromatogramJobSource(KovaChromatogramJobGenerator generator, void* userData);

  // The job fetched last, or null once the generator has run out.
  const KovaChromatogramJob* current() const { return current_ ? &*current_ : nullptr; }

  void advance();

 private:
  KovaChromatogramJobGenerator generator_;
  void* userData_;
  std::optional<KovaChromatogramJob> current_;
};

}  // namespace ovra::io::kova
