#include "ListenerRegistry.h"

#include <algorithm>
#include <utility>

#include "Subclassing.h"
#include "jniscope/ScopedRef.h"

namespace lumbrix {

namespace {

std::uintptr_t Key(HWND window) { return reinterpret_cast<std::uintptr_t>(window); }

}  // namespace

// The records as the forwarding calls see them, ordered by window; never
// changed once published.
struct ListenerRegistry::Table {
  std::vector<std::pair<std::uintptr_t, ListenerRecord*>> entries;
};

ListenerRecord* ListenerRegistry::Reading::Find(HWND theWindow) const {
  const Table* table = itsRegistry.itsTable.load(std::memory_order_seq_cst);
  std::uintptr_t key = Key(theWindow);
  auto it = std::lower_bound(table->entries.begin(), table->entries.end(), key,
                             [](const auto& entry, std::uintptr_t k) { return entry.first < k; });
  return it != table->entries.end() && it->first == key ? it->second : nullptr;
}

ListenerRegistry::ListenerRegistry() : itsTable(new Table) {}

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
  delete itsTable.load(std::memory_order_relaxed);
}

ReaderEpochs::Epoch ListenerRegistry::Publish() {
  auto table = std::make_unique<Table>();
  table->entries.reserve(itsRecords.size());
  for (auto& entry : itsRecords) table->entries.emplace_back(entry.first, entry.second.get());
  const Table* old = itsTable.exchange(table.release(), std::memory_order_seq_cst);
  ReaderEpochs::Epoch tag = itsReaders.Advance();
  itsRetired.push_back(Retired{tag, std::unique_ptr<const Table>(old), nullptr});
  itsAnyRetired.store(true, std::memory_order_seq_cst);
  return tag;
}

void ListenerRegistry::Reclaim(Released& theReleased) {
  if (!itsAnyRetired.load(std::memory_order_seq_cst)) return;
  std::lock_guard<std::mutex> lock(itsMutex);
  // Oldest first: once one is still reachable, so are the later ones.
  auto reachable = std::find_if(itsRetired.begin(), itsRetired.end(),
                                [&](const Retired& r) { return !itsReaders.Unreached(r.tag); });
  for (auto it = itsRetired.begin(); it != reachable; ++it) {
    if (it->record != nullptr) theReleased.push_back(std::move(it->record));
  }
  itsRetired.erase(itsRetired.begin(), reachable);
  itsAnyRetired.store(!itsRetired.empty(), std::memory_order_seq_cst);
}

void ListenerRegistry::ReleaseUnreached(const std::function<JNIEnv*(JavaVM*)>& theEnvOf) {
  Released released;
  Reclaim(released);
  for (std::unique_ptr<ListenerRecord>& record : released) {
    JNIEnv* env = theEnvOf(record->itsJavaVM);
    if (env == nullptr) continue;
    // Made on the thread that registered, deleted through this one's.
    jniscope::GlobalRef<jobject> listener(env, record->itsListener);
  }
}

bool ListenerRegistry::Register(JNIEnv* theEnv, HWND theWindow, jobject theListener) {
  std::lock_guard<std::mutex> change(itsChangeMutex);
  if (Contains(theWindow)) return false;
  auto record = std::make_unique<ListenerRecord>();
  theEnv->GetJavaVM(&record->itsJavaVM);
  record->itsWindow = theWindow;
  // Subclassed in the window's own character set, so that it keeps it.
  bool unicode = IsUnicodeWindow(theWindow);
  WNDPROC current = ReadProcedure(theWindow, unicode);
  if (current == ForwardingWndProc || StillChained(theWindow)) {
    // Still in the window's chain from an earlier registration, on top or
    // below a procedure installed after it: registering again needs no
    // second subclassing (over a later procedure that calls this one it
    // would make the two call each other for ever), only the procedure
    // the window had then, in the character set of that subclassing (a
    // later procedure may have changed the window's since).
    WindowProcedure former = FormerWndProc(theWindow);
    if (former.procedure == nullptr) return false;
    record->itsPreviousWndProc = former.procedure;
    record->itsUnicode = former.unicode;
    record->itsListener = theEnv->NewGlobalRef(theListener);
    return Insert(std::move(record));
  }
  record->itsPreviousWndProc = current;
  record->itsUnicode = unicode;
  record->itsListener = theEnv->NewGlobalRef(theListener);
  Insert(std::move(record));
  SetLastError(ERROR_SUCCESS);
  LONG_PTR previous = InstallProcedure(theWindow, unicode, ForwardingWndProc);
  if (previous == 0 && GetLastError() != ERROR_SUCCESS) {
    // Not subclassed (the window went away, or belongs to another
    // process): nothing to forward, so no registration either; the record
    // is released as any other that has left.
    WindowProcedure unused;
    Remove(theWindow, unused);
    Forget(theWindow);
    return true;
  }
  SetPreviousWndProc(theWindow, reinterpret_cast<WNDPROC>(previous));
  return true;
}

bool ListenerRegistry::Unregister(HWND theWindow) {
  std::lock_guard<std::mutex> change(itsChangeMutex);
  WindowProcedure previous;
  if (!Previous(theWindow, previous)) return false;
  // Put the window's own procedure back before the record leaves, so a
  // message in flight still finds it; but only while the forwarding
  // procedure is the window's: one installed after it stays in place and
  // reaches the window's own procedure through the forwarding one.
  // Both in the character set the forwarding procedure was installed with.
  WNDPROC current = ReadProcedure(theWindow, previous.unicode);
  if (current == ForwardingWndProc) {
    InstallProcedure(theWindow, previous.unicode, previous.procedure);
  }
  SetStillChained(theWindow, current != ForwardingWndProc);
  Remove(theWindow, previous);
  return true;
}

bool ListenerRegistry::Contains(HWND theWindow) {
  std::lock_guard<std::mutex> lock(itsMutex);
  return itsRecords.count(Key(theWindow)) != 0;
}

bool ListenerRegistry::Previous(HWND theWindow, WindowProcedure& thePrevious) {
  std::lock_guard<std::mutex> lock(itsMutex);
  auto it = itsRecords.find(Key(theWindow));
  if (it == itsRecords.end()) return false;
  thePrevious = it->second->Previous();
  return true;
}

bool ListenerRegistry::Insert(std::unique_ptr<ListenerRecord> theRecord) {
  std::lock_guard<std::mutex> lock(itsMutex);
  std::uintptr_t key = Key(theRecord->itsWindow);
  if (itsRecords.count(key) != 0) return false;
  // The former procedure stays: a message that found the earlier record
  // gone may not have asked for it yet.
  itsRecords.emplace(key, std::move(theRecord));
  Publish();
  return true;
}

void ListenerRegistry::SetPreviousWndProc(HWND theWindow, WNDPROC thePrevious) {
  std::lock_guard<std::mutex> lock(itsMutex);
  auto it = itsRecords.find(Key(theWindow));
  if (it != itsRecords.end()) {
    it->second->itsPreviousWndProc.store(thePrevious, std::memory_order_release);
  }
}

bool ListenerRegistry::Remove(HWND theWindow, WindowProcedure& thePrevious) {
  std::lock_guard<std::mutex> lock(itsMutex);
  auto it = itsRecords.find(Key(theWindow));
  if (it == itsRecords.end()) return false;
  std::unique_ptr<ListenerRecord> record = std::move(it->second);
  itsRecords.erase(it);
  thePrevious = record->Previous();
  itsFormerWndProcs[Key(theWindow)] = thePrevious;
  // Readings that began before this one's table may still use the record.
  ReaderEpochs::Epoch tag = Publish();
  itsRetired.push_back(Retired{tag, nullptr, std::move(record)});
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

ListenerRegistry& TheListenerRegistry() {
  static ListenerRegistry registry;
  return registry;
}

}  // namespace lumbrix
