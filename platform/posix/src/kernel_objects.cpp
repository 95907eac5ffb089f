// The handle table, WaitForSingleObject and CloseHandle. Handle values are
// multiples of four, as the system's are, and never reused, so a closed
// handle stays invalid. The test support may shorten a timed wait
// (support_hooks.h).
//
// The table takes no lock: every handle value has a slot of its own, found
// by arithmetic, in blocks that are allocated as the values reach them and
// never freed. A slot's state word says whether its handle is open and how
// many calls are using its object right now; a call marks its use with one
// compare-and-swap and ends it with one subtraction. Closing the handle
// marks the slot closed, after which no call can begin to use it, and the
// handle's reference is dropped by whoever ends the last use: the closer
// when there is none, otherwise the last call.
#include "kernel_objects.h"

#include "file_objects.h"
#include "support_hooks.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace standin {

struct HandleSlot {
  static constexpr std::uint32_t kClosed = 0x80000000u;

  // kClosed while no open handle has the slot; the rest counts the uses.
  std::atomic<std::uint32_t> state{kClosed};
  // Written only while closed with no use, read only during a use.
  KernelObject* object = nullptr;
  FileObject* file = nullptr;
  std::shared_ptr<KernelObject> reference;

  // Whoever ends the last use of a closed slot.
  void Release() {
    std::shared_ptr<KernelObject> released = std::move(reference);
    object = nullptr;
    file = nullptr;
  }
};

}  // namespace standin

namespace {

using standin::HandleSlot;

constexpr std::uintptr_t kFirstValue = 0x1000;
// Block b holds kFirstBlockSlots << b slots, so 26 blocks hold the values
// of four billion handles, and a block is only allocated once its first
// value is handed out.
constexpr std::uint64_t kFirstBlockSlots = 64;
constexpr int kBlocks = 26;

// Never destroyed, and constant-initialized: threads may still close
// handles while the process exits.
std::atomic<std::uint64_t> nextIndex{0};
std::atomic<HandleSlot*> blocks[kBlocks] = {};

int BlockOf(std::uint64_t index, std::uint64_t& offset) {
  std::uint64_t group = index / kFirstBlockSlots + 1;
  int block = 63 - __builtin_clzll(group);
  offset = index - kFirstBlockSlots * ((std::uint64_t{1} << block) - 1);
  return block;
}

HandleSlot* NewSlot(std::uint64_t index) {
  std::uint64_t offset = 0;
  int block = BlockOf(index, offset);
  if (block >= kBlocks) return nullptr;
  HandleSlot* slots = blocks[block].load(std::memory_order_acquire);
  if (slots == nullptr) {
    HandleSlot* fresh = new (std::nothrow) HandleSlot[kFirstBlockSlots << block];
    if (fresh == nullptr) return nullptr;
    if (blocks[block].compare_exchange_strong(slots, fresh, std::memory_order_acq_rel,
                                              std::memory_order_acquire)) {
      slots = fresh;
    } else {
      delete[] fresh;
    }
  }
  return slots + offset;
}

// The slot of the index-th handle value, or null when its block does not exist.
HandleSlot* SlotAt(std::uint64_t index) {
  std::uint64_t offset = 0;
  int block = BlockOf(index, offset);
  if (block >= kBlocks) return nullptr;
  HandleSlot* slots = blocks[block].load(std::memory_order_acquire);
  return slots != nullptr ? slots + offset : nullptr;
}

// The slot of a handle value that was ever handed out, or null.
HandleSlot* SlotOf(HANDLE handle) {
  std::uintptr_t value = reinterpret_cast<std::uintptr_t>(handle);
  if (value < kFirstValue || (value - kFirstValue) % 4 != 0) return nullptr;
  return SlotAt((value - kFirstValue) / 4);
}

// Marks a use of the slot's object; false when its handle is not open.
bool BeginUse(HandleSlot& slot) {
  std::uint32_t state = slot.state.load(std::memory_order_relaxed);
  do {
    if ((state & HandleSlot::kClosed) != 0) return false;
  } while (!slot.state.compare_exchange_weak(state, state + 1, std::memory_order_acquire,
                                             std::memory_order_relaxed));
  return true;
}

void EndUse(HandleSlot& slot) {
  if (slot.state.fetch_sub(1, std::memory_order_acq_rel) == (HandleSlot::kClosed | 1)) {
    slot.Release();
  }
}

}  // namespace

namespace standin {

HANDLE OpenHandle(std::shared_ptr<KernelObject> object) {
  std::uint64_t index = nextIndex.fetch_add(1, std::memory_order_relaxed);
  HandleSlot* slot = NewSlot(index);
  if (slot == nullptr) return nullptr;
  slot->object = object.get();
  slot->file = dynamic_cast<FileObject*>(object.get());
  slot->reference = std::move(object);
  slot->state.store(0, std::memory_order_release);
  return reinterpret_cast<HANDLE>(kFirstValue + 4 * index);
}

HandleUse::HandleUse(HANDLE handle) : itsSlot(SlotOf(handle)) {
  if (itsSlot != nullptr && !BeginUse(*itsSlot)) itsSlot = nullptr;
}

HandleUse::~HandleUse() {
  if (itsSlot != nullptr) EndUse(*itsSlot);
}

KernelObject* HandleUse::Object() const { return itsSlot != nullptr ? itsSlot->object : nullptr; }

FileObject* HandleUse::File() const { return itsSlot != nullptr ? itsSlot->file : nullptr; }

std::shared_ptr<KernelObject> HandleUse::Reference() const {
  return itsSlot != nullptr ? itsSlot->reference : nullptr;
}

std::shared_ptr<KernelObject> ObjectOf(HANDLE handle) { return HandleUse(handle).Reference(); }

std::size_t CountOpenHandles(bool (*matches)(const KernelObject& object)) {
  std::size_t count = 0;
  const std::uint64_t end = nextIndex.load(std::memory_order_acquire);
  for (std::uint64_t index = 0; index < end; ++index) {
    HandleSlot* slot = SlotAt(index);
    if (slot == nullptr || !BeginUse(*slot)) continue;
    if (slot->object != nullptr && matches(*slot->object)) ++count;
    EndUse(*slot);
  }
  return count;
}

bool CloseObjectHandle(HANDLE handle) {
  HandleSlot* slot = SlotOf(handle);
  if (slot == nullptr) return false;
  std::uint32_t state = slot->state.load(std::memory_order_relaxed);
  do {
    if ((state & HandleSlot::kClosed) != 0) return false;
  } while (!slot->state.compare_exchange_weak(
      state, state | HandleSlot::kClosed, std::memory_order_acq_rel, std::memory_order_relaxed));
  // The object may die here, or at the end of the last call still using it.
  if (state == 0) slot->Release();
  return true;
}

}  // namespace standin

extern "C" DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  std::shared_ptr<standin::KernelObject> object = standin::ObjectOf(hHandle);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  if (dwMilliseconds != INFINITE) {
    dwMilliseconds = standin::support::TimedWaitCalled(dwMilliseconds);
  }
  return object->Wait(dwMilliseconds);
}

extern "C" BOOL WINAPI CloseHandle(HANDLE hObject) {
  if (!standin::CloseObjectHandle(hObject)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
