#include "ListenerRegistry.h"

namespace lumbrix {

namespace {

std::uintptr_t Key(HWND window) { return reinterpret_cast<std::uintptr_t>(window); }

}  // namespace

ListenerRegistry::~ListenerRegistry() {
  // Unloading with windows still subclassed: their procedure would point
  // into code about to be unmapped, so each gets its previous one back.
  // The global references are left to the JVM, which may be gone already.
  for (auto& entry : itsRecords) {
    ListenerRecord& record = *entry.second;
    if (ReadProcedure(record.itsWindow, record.itsUnicode) == ForwardingWndProc) {
      InstallProcedure(record.itsWindow, record.itsUnicode, record.itsPreviousWndProc);
    }
  }
}

bool ListenerRegistry::Contains(HWND theWindow) {
  std::lock_guard<std::mutex> lock(itsMutex);
  return itsRecords.count(Key(theWindow)) != 0;
}

bool ListenerRegistry::Insert(std::unique_ptr<ListenerRecord> theRecord) {
  std::lock_guard<std::mutex> lock(itsMutex);
  std::uintptr_t key = Key(theRecord->itsWindow);
  if (itsRecords.count(key) != 0) return false;
  // The former procedure stays: a message that found the earlier record
  // gone may not have asked for it yet.
  itsRecords.emplace(key, std::move(theRecord));
  return true;
}

void ListenerRegistry::SetPreviousWndProc(HWND theWindow, WNDPROC thePrevious) {
  std::lock_guard<std::mutex> lock(itsMutex);
  auto it = itsRecords.find(Key(theWindow));
  if (it != itsRecords.end()) it->second->itsPreviousWndProc = thePrevious;
}

bool ListenerRegistry::Remove(HWND theWindow, WindowProcedure& thePrevious,
                              std::unique_ptr<ListenerRecord>& theReleased) {
  std::lock_guard<std::mutex> lock(itsMutex);
  auto it = itsRecords.find(Key(theWindow));
  if (it == itsRecords.end()) return false;
  std::unique_ptr<ListenerRecord> record = std::move(it->second);
  itsRecords.erase(it);
  thePrevious = record->Previous();
  itsFormerWndProcs[Key(theWindow)] = thePrevious;
  if (record->itsUsers == 0) {
    theReleased = std::move(record);
  } else {
    record->itsRetired = true;
    record.release();  // now owned by its last forwarding call
  }
  return true;
}

WindowProcedure ListenerRegistry::FormerWndProc(HWND theWindow) {
  std::lock_guard<std::mutex> lock(itsMutex);
  auto it = itsFormerWndProcs.find(Key(theWindow));
  return it != itsFormerWndProcs.end() ? it->second : WindowProcedure{};
}

void ListenerRegistry::SetStillChained(HWND theWindow, bool theChained) {
  std::lock_guard<std::mutex> lock(itsMutex);
  if (theChained) {
    itsStillChained.insert(Key(theWindow));
  } else {
    itsStillChained.erase(Key(theWindow));
  }
}

bool ListenerRegistry::StillChained(HWND theWindow) {
  std::lock_guard<std::mutex> lock(itsMutex);
  return itsStillChained.count(Key(theWindow)) != 0;
}

void ListenerRegistry::Forget(HWND theWindow) {
  std::lock_guard<std::mutex> lock(itsMutex);
  itsFormerWndProcs.erase(Key(theWindow));
  itsStillChained.erase(Key(theWindow));
}

bool ListenerRegistry::Acquire(HWND theWindow, Use& theUse) {
  std::lock_guard<std::mutex> lock(itsMutex);
  auto it = itsRecords.find(Key(theWindow));
  if (it == itsRecords.end()) return false;
  ++it->second->itsUsers;
  theUse.record = it->second.get();
  theUse.previous = it->second->Previous();
  return true;
}

std::unique_ptr<ListenerRecord> ListenerRegistry::Release(ListenerRecord* theRecord) {
  std::lock_guard<std::mutex> lock(itsMutex);
  if (--theRecord->itsUsers == 0 && theRecord->itsRetired) {
    return std::unique_ptr<ListenerRecord>(theRecord);
  }
  return nullptr;
}

ListenerRegistry& TheListenerRegistry() {
  static ListenerRegistry registry;
  return registry;
}

}  // namespace lumbrix
