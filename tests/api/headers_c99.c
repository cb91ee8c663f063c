/* The public headers must compile as strict C99, with the record layouts
   that clients rely on. */
#include "kovadata/kovadata.h"
#include "kovadata/kovavisualization.h"
#include "kovadata/qeldata.h"

typedef char kova_job_is_56_bytes[sizeof(KovaChromatogramJob) == 56 ? 1 : -1];
typedef char kova_vis_line_is_16_bytes[sizeof(kova_vis_line) == 16 ? 1 : -1];
typedef char kova_vis_transformation_is_32_bits[sizeof(kova_vis_transformation) == 4 ? 1 : -1];

int kova_headers_compile_as_c99(void) { return 0; }
