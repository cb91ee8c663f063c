#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace ovra::math {

// A value that each thread sees on its own, created value-initialised on the
// thread's first access. Copies start afresh in every thread.
//
// Each thread keeps its values in a thread_local table, keyed by an owner
// identity that is never reused, so an owner at a dead owner's address never
// finds that owner's value. Unlike a thread-specific key, whose clean-up the
// thread library calls from our code at thread exit, a thread_local keeps the
// shared library loaded until its thread has ended: a host may unload the
// library while threads that used it live on. The values of dead owners are
// dropped whenever a table has doubled since it was last purged, so a
// long-lived thread holds no more than 64 values or about twice as many as it
// has live owners, whichever is more.
template <class T>
class PerThread {
 public:
  PerThread() = default;
  PerThread(const PerThread&) : PerThread() {}
  // Keeps this owner's identity and values: nothing is copied, so assigning
  // an object to itself is as harmless as any other assignment.
  PerThread& operator=(const PerThread&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)

  T& get() const {
    // Batch loops ask the same few owners again and again.
    const HotEntry& hot = hotEntryOfThisThread(id_);
    if (hot.owner == id_) return *hot.value;
    return tableOfThisThread().find(id_, alive_);
  }

 private:
  static constexpr std::size_t kFirstPurge = 64;

  struct Entry {
    std::weak_ptr<const bool> owner;  // expired once the owner is destroyed
    T value;
  };

  // The hot entries remember where the values of the owners asked for last
  // are, one entry for each residue of the identity. They are trivial, so that
  // reaching them costs no check whether they have been built yet.
  static constexpr std::size_t kHotEntries = 8;

  struct HotEntry {
    std::uint64_t owner = 0;  // no owner has identity 0
    T* value = nullptr;
  };

  struct Table {
    std::unordered_map<std::uint64_t, Entry> entries;
    std::size_t purgeAt = kFirstPurge;

    T& find(std::uint64_t id, const std::shared_ptr<const bool>& alive) {
      auto found = entries.find(id);
      if (found == entries.end()) {
        if (entries.size() >= purgeAt) purge();
        found = entries.emplace(id, Entry{alive, T{}}).first;
      }
      // Map nodes stay where they are.
      hotEntryOfThisThread(id) = HotEntry{id, &found->second.value};
      return found->second.value;
    }

    ~Table() { hotEntries().fill(HotEntry{}); }

    void purge() {
      std::erase_if(entries, [](const auto& entry) { return entry.second.owner.expired(); });
      purgeAt = std::max(kFirstPurge, 2 * entries.size());
    }
  };

  static std::array<HotEntry, kHotEntries>& hotEntries() {
    static thread_local std::array<HotEntry, kHotEntries> entries;
    return entries;
  }

  static HotEntry& hotEntryOfThisThread(std::uint64_t id) { return hotEntries()[id % kHotEntries]; }

  static Table& tableOfThisThread() {
    static thread_local Table table;
    return table;
  }

  static std::uint64_t nextId() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
  }

  std::uint64_t id_ = nextId();
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace ovra::math
