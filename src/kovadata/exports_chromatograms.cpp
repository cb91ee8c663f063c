// The kova_ export that extracts chromatograms.
#include "kovadata/kovadata.h"

#include "kovadata/chromatogram_extraction.h"
#include "kovadata/error_store.h"
#include "kovadata/frame_instance.h"

using namespace ovra::io::kova;

// Returns 1 when the extraction ends without an exception. A std::exception gives 0 instead, and
// its text waits for kova_get_last_error_string on the same thread.
extern "C" uint32_t kova_extract_chromatograms(uint64_t handle, KovaChromatogramJobGenerator generator,
                                               KovaChromatogramTraceSink sink, void* user_data) {
  return guarded(frameErrors(), 0u, [&] {
    extractChromatograms(instanceOf(handle).reader(), generator, sink, user_data);
    return 1u;
  });
}
