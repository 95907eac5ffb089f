// Manager and service handles: values never handed out twice in a process,
// so a closed or made-up handle fails instead of reaching another object.
#include <cstdint>
#include <map>
#include <mutex>

#include "service_manager.h"

namespace standin::scm {
namespace {

// The mutex guards both the open entries and the counter. An entry is in the map exactly as long
// as its handle is open.
struct Handles {
  std::mutex mutex;
  std::map<std::uintptr_t, HandleEntry> open;
  std::uintptr_t last = 0x5C000000;
};

Handles& TheHandles() {
  // Never deleted, so a thread may still close its handles while the process exits.
  static Handles* handles = new Handles;
  return *handles;
}

std::uintptr_t Key(SC_HANDLE handle) { return reinterpret_cast<std::uintptr_t>(handle); }

}  // namespace

SC_HANDLE OpenHandle(const HandleEntry& entry) {
  Handles& handles = TheHandles();
  std::lock_guard<std::mutex> lock(handles.mutex);
  // Only ever grows, which is what keeps values from repeating; the first handle is 0x5C000004.
  handles.last += 4;
  handles.open.emplace(handles.last, entry);
  return reinterpret_cast<SC_HANDLE>(handles.last);
}

std::optional<HandleEntry> FindAnyHandle(SC_HANDLE handle) {
  Handles& handles = TheHandles();
  std::lock_guard<std::mutex> lock(handles.mutex);
  auto found = handles.open.find(Key(handle));
  if (found == handles.open.end()) return std::nullopt;
  // A copy, because the entry itself may be erased once the lock is gone.
  return found->second;
}

std::optional<HandleEntry> FindHandle(SC_HANDLE handle, HandleKind kind) {
  std::optional<HandleEntry> entry = FindAnyHandle(handle);
  // A handle of the wrong kind is treated like an unknown one.
  if (!entry || entry->kind != kind) return std::nullopt;
  return entry;
}

bool CloseHandleEntry(SC_HANDLE handle) {
  Handles& handles = TheHandles();
  std::lock_guard<std::mutex> lock(handles.mutex);
  // False for an unknown handle and for a second close.
  return handles.open.erase(Key(handle)) != 0;
}

std::size_t OpenHandleCount() {
  Handles& handles = TheHandles();
  std::lock_guard<std::mutex> lock(handles.mutex);
  return handles.open.size();
}

void CloseAllHandles() {
  Handles& handles = TheHandles();
  std::lock_guard<std::mutex> lock(handles.mutex);
  // The counter stays, so handles from before remain invalid.
  handles.open.clear();
}

}  // namespace standin::scm
