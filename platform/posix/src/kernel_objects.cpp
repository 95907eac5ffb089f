// The handle table, WaitForSingleObject and CloseHandle. Handle values are
// multiples of four, as the system's are, and never reused, so a closed
// handle stays invalid. While tests shorten the sleeps, a timed wait lasts
// at most a millisecond, so code that waits in steps runs its steps at once.
#include "kernel_objects.h"

#include "standin_state.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

struct HandleTable {
  std::mutex mutex;
  std::uintptr_t next = 0x1000;
  std::unordered_map<std::uintptr_t, std::shared_ptr<standin::KernelObject>> objects;
};

// Never destroyed: threads may still close handles while the process exits.
HandleTable& Table() {
  static HandleTable* table = new HandleTable;
  return *table;
}

std::uintptr_t Key(HANDLE handle) { return reinterpret_cast<std::uintptr_t>(handle); }

}  // namespace

namespace standin {

HANDLE OpenHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  std::uintptr_t value = table.next;
  try {
    table.objects.emplace(value, std::move(object));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  table.next += 4;
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> ObjectOf(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto found = table.objects.find(Key(handle));
  return found != table.objects.end() ? found->second : nullptr;
}

bool CloseObjectHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> released;
  HandleTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto found = table.objects.find(Key(handle));
  if (found == table.objects.end()) return false;
  // The object may die here; that happens after the table is unlocked.
  released = std::move(found->second);
  table.objects.erase(found);
  return true;
}

}  // namespace standin

extern "C" DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  std::shared_ptr<standin::KernelObject> object = standin::ObjectOf(hHandle);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  if (dwMilliseconds != INFINITE && dwMilliseconds > 1 && standin::SleepsShortened()) {
    dwMilliseconds = 1;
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
