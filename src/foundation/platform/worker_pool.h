#pragma once

#include <cstdint>

namespace ovra::platform {

// One piece of work cut into numbered blocks: run(context, block) does block
// number `block`. It must not throw.
struct BlockTask {
  void (*run)(void* context, std::uint32_t block);
  void* context;
};

inline constexpr std::uint32_t kMaxBlocks = 65535;

// Runs every block of [0, blocks) once and returns when all have run. The
// calling thread takes blocks itself, and up to team - 1 of the library's
// worker threads join it: each block goes to whichever thread asks next, so a
// worker that starts late finds less or nothing left, and the call waits only
// for blocks that some thread has already begun.
//
// The calling thread runs every block alone when the team is one, when the
// blocks are fewer than two, when it already runs inside a block, and when
// another thread's call has the workers, and when there are more than
// kMaxBlocks blocks.
//
// Idle workers look for new work for a few tens of microseconds, then sleep
// until they are asked again. They are stopped and joined when the library is
// unloaded or the process ends, unless a call still runs on them then, which
// leaves them to the process's end. A child made by fork() starts afresh, with
// none.
void runBlocks(int team, std::uint32_t blocks, BlockTask task);

// Whether the calling thread is running a block of runBlocks.
bool runsBlocks();

}  // namespace ovra::platform
