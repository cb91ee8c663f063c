#pragma once

#include "kova-data-reader/mox_reader.h"
#include "kovadata/kovadata.h"

namespace ovra::io::kova {

// Sums every job's windows over the MS1 frames in one pass, in time order,
// and hands each job's points to `sink` once no later frame can add to them.
// Jobs are admitted in the order the generator gives them, when the frame
// time reaches their start. Every job the generator fills gets exactly one
// sink call, whatever its id. Frame k is decoded on another thread while
// frame k - 1 is summed; the callbacks run on the calling thread while no
// decoding is under way, and no decoding outlives the call.
void extractChromatograms(MoxReader& reader, KovaChromatogramJobGenerator generator, KovaChromatogramTraceSink sink,
                          void* userData);

}  // namespace ovra::io::kova
