// The subclassed viewer windows and their Java listeners.
#ifndef LUMBRIX_LISTENERREGISTRY_H
#define LUMBRIX_LISTENERREGISTRY_H

#include <jni.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "ReaderEpochs.h"
#include "WindowProcedure.h"

namespace lumbrix {

// One subclassed window.
struct ListenerRecord {
  JavaVM* itsJavaVM = nullptr;
  HWND itsWindow = nullptr;
  // Set again when installing the forwarding procedure gives it, which a
  // forwarding call may be reading already.
  std::atomic<WNDPROC> itsPreviousWndProc{nullptr};
  // The character set the forwarding procedure was installed with: the
  // previous procedure is as that set's functions gave it, so they are the
  // ones to call it and to put it back.
  bool itsUnicode = false;
  jobject itsListener = nullptr;  // global reference
  // The listener's handle(String), looked up at the first notification
  // that finds it and kept from then on: a method ID stays valid while its
  // class is loaded, and the class stays loaded while the global reference
  // keeps the listener reachable, so as long as this record lives. Null
  // until then, and for a class without the method, which is looked up
  // again at each notification and fails each time as the first did.
  std::atomic<jmethodID> itsHandle{nullptr};

  WindowProcedure Previous() const {
    return {itsPreviousWndProc.load(std::memory_order_acquire), itsUnicode};
  }
};

// Window handle to record, at most one per window. Changes take the
// registry's lock and publish a new table of the records; forwarding calls
// read the table without a lock (ReaderEpochs). A record that leaves the
// table is released only once no reading that could have found it is
// left, so a forwarding call never sees its record or its global reference
// go, also when its handle() unregisters or registers its own window again.
// Nobody waits for a reading: a handle() that runs long only delays the
// release of what was unregistered meanwhile, for any window, until it
// returns. Java is never called while the lock is held.
class ListenerRegistry {
  struct Table;

 public:
  // A forwarding call's look at the registry: what it finds stays valid
  // until the reading ends. Readings nest.
  class Reading {
   public:
    explicit Reading(ListenerRegistry& theRegistry)
        : itsEpoch(theRegistry.itsReaders), itsRegistry(theRegistry) {}
    // The window's record, or null when it is not registered.
    ListenerRecord* Find(HWND theWindow) const;

   private:
    ReaderEpochs::Reading itsEpoch;  // begun before the table is loaded
    const ListenerRegistry& itsRegistry;
  };

  ListenerRegistry();
  ~ListenerRegistry();
  ListenerRegistry(const ListenerRegistry&) = delete;
  ListenerRegistry& operator=(const ListenerRegistry&) = delete;

  // Registers the window for the listener: a record published, then the
  // forwarding procedure installed. False when nothing changed (registered
  // already, or the window cannot be subclassed).
  bool Register(JNIEnv* theEnv, HWND theWindow, jobject theListener);
  // Gives the window its own procedure back, where the forwarding one is
  // still the window's, and takes its record out. False when the window
  // is not registered.
  bool Unregister(HWND theWindow);

  // Lets go of the records that have left and that no reading can reach
  // any more: each one's global reference, deleted through the environment
  // theEnvOf gives for the record's JVM (none: the reference is left to the
  // JVM), then the record. Cheap when there are none.
  void ReleaseUnreached(const std::function<JNIEnv*(JavaVM*)>& theEnvOf);

  bool Contains(HWND theWindow);

  // Publishes a record before its window procedure is installed, so no
  // message can find the window unregistered. False when the window is
  // registered already.
  bool Insert(std::unique_ptr<ListenerRecord> theRecord);

  // Takes the record out of the table, and gives its previous procedure;
  // the record is released through ReleaseUnreached once no reading can
  // reach it. False when not registered.
  bool Remove(HWND theWindow, WindowProcedure& thePrevious);

  // The procedure a window had before it was last unregistered, with the
  // character set of the forwarding procedure's installation, for a message
  // that was already on its way to the forwarding procedure, also when the
  // window has been registered again since; a null procedure when the
  // window was never unregistered.
  WindowProcedure FormerWndProc(HWND theWindow);
  // Forgets the window entirely: it is being destroyed.
  void Forget(HWND theWindow);

 private:
  // Records that have left the registry and that nothing reads any more.
  using Released = std::vector<std::unique_ptr<ListenerRecord>>;

  // What a change took out, with the tag of its epoch.
  struct Retired {
    ReaderEpochs::Epoch tag;
    std::unique_ptr<const Table> table;
    std::unique_ptr<ListenerRecord> record;
  };

  // The window's previous procedure, as a forwarding call would call it;
  // false when the window is not registered.
  bool Previous(HWND theWindow, WindowProcedure& thePrevious);
  void SetPreviousWndProc(HWND theWindow, WNDPROC thePrevious);
  // Adds to theReleased the records that have left and that no reading can
  // reach any more.
  void Reclaim(Released& theReleased);
  // Whether unregistering left the forwarding procedure in the window's
  // chain, below a procedure installed after it; so until unregistering
  // takes it out or the window is forgotten.
  void SetStillChained(HWND theWindow, bool theChained);
  bool StillChained(HWND theWindow);

  // Publishes a table of the records now registered; returns the tag of
  // the one it replaced, which it retires. The lock must be held.
  ReaderEpochs::Epoch Publish();

  // Serialises registering and unregistering (publishing a record and
  // installing the procedure; restoring it and removing the record), so one
  // never runs between the two steps of the other. Held only around those
  // steps, never while Java runs, and never by the forwarding procedure.
  std::mutex itsChangeMutex;
  std::mutex itsMutex;
  std::map<std::uintptr_t, std::unique_ptr<ListenerRecord>> itsRecords;
  std::map<std::uintptr_t, WindowProcedure> itsFormerWndProcs;
  std::set<std::uintptr_t> itsStillChained;
  std::vector<Retired> itsRetired;
  std::atomic<bool> itsAnyRetired{false};
  ReaderEpochs itsReaders;
  std::atomic<const Table*> itsTable;
};

ListenerRegistry& TheListenerRegistry();

}  // namespace lumbrix

#endif
