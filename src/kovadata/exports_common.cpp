// The exports that need no analysis: error texts, the thread count and the
// cross-section conversions.
#include "kovadata/kovadata.h"
#include "kovadata/qeldata.h"

#include "kovadata/cross_section.h"
#include "kovadata/error_store.h"

using namespace ovra::io::kova;

extern "C" {

uint32_t kova_get_last_error_string(char* buf, uint32_t len) { return frameErrors().copy(buf, len); }

uint32_t qel_get_last_error_string(char* buf, uint32_t len) { return spectrumOnlyErrors().copy(buf, len); }

double kova_ccs_to_oneoverk0_for_mz(double ccs, int32_t charge, double mz) { return ccsToOneOverK0(ccs, charge, mz); }

double kova_oneoverk0_to_ccs_for_mz(double ook0, int32_t charge, double mz) { return oneOverK0ToCcs(ook0, charge, mz); }

}  // extern "C"
