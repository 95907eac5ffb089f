// Reading shared data without a lock, and knowing when what a writer took
// out of it can no longer be read.
//
// A reading thread enters before it loads the shared pointer and leaves
// when it is done with everything it reached through it. A writer (one at
// a time, under a lock of its own) first unpublishes, with a sequentially
// consistent store, then calls Advance() for the tag of what it took out,
// and may release that once Unreached(tag) holds. Readings nest on a
// thread: its outermost one holds back everything unpublished after it
// began, until it ends.
//
// Why that is safe: a reading publishes the epoch it began in before it
// loads the pointer, all of it sequentially consistent. A reading that
// loaded the pointer before the writer's store began before the writer's
// Advance(), so in an epoch older than the tag, and the writer's later look
// at the reading's slot sees that epoch or a store made after the reading
// ended. A reading that began in the tag's epoch or later loads what the
// writer published instead.
#ifndef LUMBRIX_READEREPOCHS_H
#define LUMBRIX_READEREPOCHS_H

#include <atomic>
#include <cstdint>
#include <thread>

namespace lumbrix {

class ReaderEpochs {
 public:
  using Epoch = std::uint64_t;

 private:
  // One per thread that has read: the epoch of its outermost reading, 0
  // when it reads nothing. Kept until the epochs are destroyed.
  struct Slot {
    std::atomic<Epoch> reading{0};
    std::atomic<int> depth{0};  // the owning thread's only
    std::thread::id owner;
    Slot* next = nullptr;
  };

 public:
  // The calling thread reads while this lives.
  class Reading {
   public:
    explicit Reading(ReaderEpochs& theEpochs);
    ~Reading();
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

   private:
    Slot& itsSlot;
  };

  ReaderEpochs();
  ~ReaderEpochs();
  ReaderEpochs(const ReaderEpochs&) = delete;
  ReaderEpochs& operator=(const ReaderEpochs&) = delete;

  // Ends the current epoch, after the writer has unpublished: the tag of
  // what it unpublished.
  Epoch Advance();
  // Whether every reading that could have reached something of this tag
  // has ended.
  bool Unreached(Epoch theTag) const;

 private:
  Slot& ThisThreadsSlot();
  Slot& RegisterThisThread();

  const std::uint64_t itsId;  // tells this instance from any other, ever
  std::atomic<Epoch> itsEpoch{1};
  std::atomic<Slot*> itsSlots{nullptr};
};

}  // namespace lumbrix

#endif
