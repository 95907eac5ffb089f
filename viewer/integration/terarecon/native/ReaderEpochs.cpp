#include "ReaderEpochs.h"

namespace lumbrix {

namespace {

std::atomic<std::uint64_t> theNextId{1};

// The calling thread's slot of the instance it read last. Constant
// initialised and without a destructor: nothing runs at the thread's end,
// and nothing keeps the library loaded for it.
struct CachedSlot {
  std::uint64_t instance;
  void* slot;
};
thread_local CachedSlot theCachedSlot{0, nullptr};

}  // namespace

ReaderEpochs::Reading::Reading(ReaderEpochs& theEpochs) : itsSlot(theEpochs.ThisThreadsSlot()) {
  int depth = itsSlot.depth.load(std::memory_order_relaxed);
  itsSlot.depth.store(depth + 1, std::memory_order_relaxed);
  if (depth == 0) {
    itsSlot.reading.store(theEpochs.itsEpoch.load(std::memory_order_seq_cst),
                          std::memory_order_seq_cst);
  }
}

ReaderEpochs::Reading::~Reading() {
  int depth = itsSlot.depth.load(std::memory_order_relaxed) - 1;
  itsSlot.depth.store(depth, std::memory_order_relaxed);
  // Sequentially consistent, as a writer's retiring is: a writer that still
  // saw this reading has published what it left behind before this
  // thread's next look at it.
  if (depth == 0) itsSlot.reading.store(0, std::memory_order_seq_cst);
}

ReaderEpochs::ReaderEpochs() : itsId(theNextId.fetch_add(1, std::memory_order_relaxed)) {}

ReaderEpochs::~ReaderEpochs() {
  Slot* slot = itsSlots.load(std::memory_order_acquire);
  while (slot != nullptr) {
    Slot* next = slot->next;
    delete slot;
    slot = next;
  }
}

ReaderEpochs::Epoch ReaderEpochs::Advance() {
  return itsEpoch.fetch_add(1, std::memory_order_seq_cst) + 1;
}

bool ReaderEpochs::Unreached(Epoch theTag) const {
  for (const Slot* slot = itsSlots.load(std::memory_order_seq_cst); slot != nullptr;
       slot = slot->next) {
    Epoch reading = slot->reading.load(std::memory_order_seq_cst);
    if (reading != 0 && reading < theTag) return false;
  }
  return true;
}

ReaderEpochs::Slot& ReaderEpochs::ThisThreadsSlot() {
  if (theCachedSlot.instance == itsId) return *static_cast<Slot*>(theCachedSlot.slot);
  return RegisterThisThread();
}

ReaderEpochs::Slot& ReaderEpochs::RegisterThisThread() {
  // A slot of this thread's from an earlier reading, or of an ended thread
  // whose identity it was given (that one reads no more), else a new one.
  std::thread::id self = std::this_thread::get_id();
  Slot* slot = itsSlots.load(std::memory_order_acquire);
  while (slot != nullptr && slot->owner != self) slot = slot->next;
  if (slot == nullptr) {
    slot = new Slot;
    slot->owner = self;
    slot->next = itsSlots.load(std::memory_order_relaxed);
    // Sequentially consistent: a writer whose look missed the new slot
    // advanced before this thread's first reading began.
    while (!itsSlots.compare_exchange_weak(slot->next, slot, std::memory_order_seq_cst,
                                           std::memory_order_relaxed)) {
    }
  }
  theCachedSlot = {itsId, slot};
  return *slot;
}

}  // namespace lumbrix
