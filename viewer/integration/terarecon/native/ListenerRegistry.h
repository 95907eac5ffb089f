// The subclassed viewer windows and their Java listeners.
#ifndef LUMBRIX_LISTENERREGISTRY_H
#define LUMBRIX_LISTENERREGISTRY_H

#include <jni.h>
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "WindowProcedure.h"

namespace lumbrix {

inline constexpr ULONG_PTR kNotificationCode = 0x8000 + 3201;       // 35969
inline constexpr ULONG_PTR kOtherNotificationCode = 0x8000 + 3301;  // 36069

// One subclassed window.
struct ListenerRecord {
  JavaVM* itsJavaVM = nullptr;
  HWND itsWindow = nullptr;
  WNDPROC itsPreviousWndProc = nullptr;
  // The character set the forwarding procedure was installed with: the
  // previous procedure is as that set's functions gave it, so they are the
  // ones to call it and to put it back.
  bool itsUnicode = false;
  jobject itsListener = nullptr;  // global reference

  WindowProcedure Previous() const { return {itsPreviousWndProc, itsUnicode}; }

  // Forwarding calls at work on the record, and whether it has left the
  // registry; the last user of a retired record releases it.
  int itsUsers = 0;
  bool itsRetired = false;
};

// Window handle to record, at most one per window. Every access takes the
// registry's lock; Java is never called while it is held. A record leaves
// the map when it is unregistered, but it is released only once no
// forwarding call uses it any more, so a handle() that unregisters its own
// window is safe.
class ListenerRegistry {
 public:
  // What a forwarding call needs, copied under the lock.
  struct Use {
    ListenerRecord* record = nullptr;
    WindowProcedure previous;
  };

  ListenerRegistry() = default;
  ~ListenerRegistry();
  ListenerRegistry(const ListenerRegistry&) = delete;
  ListenerRegistry& operator=(const ListenerRegistry&) = delete;

  bool Contains(HWND theWindow);

  // Publishes a record before its window procedure is installed, so no
  // message can find the window unregistered. False when the window is
  // registered already.
  bool Insert(std::unique_ptr<ListenerRecord> theRecord);
  void SetPreviousWndProc(HWND theWindow, WNDPROC thePrevious);

  // Takes the record out of the map: its previous procedure, and the record
  // itself when no forwarding call uses it (the caller then releases it);
  // otherwise the last forwarding call does. False when not registered.
  bool Remove(HWND theWindow, WindowProcedure& thePrevious,
              std::unique_ptr<ListenerRecord>& theReleased);

  // The procedure a window had before it was last unregistered, with the
  // character set of the forwarding procedure's installation, for a message
  // that was already on its way to the forwarding procedure, also when the
  // window has been registered again since; a null procedure when the
  // window was never unregistered.
  WindowProcedure FormerWndProc(HWND theWindow);
  // Whether unregistering left the forwarding procedure in the window's
  // chain, below a procedure installed after it; so until unregistering
  // takes it out or the window is forgotten.
  void SetStillChained(HWND theWindow, bool theChained);
  bool StillChained(HWND theWindow);
  // Forgets the window entirely: it is being destroyed.
  void Forget(HWND theWindow);

  // Serialises registering and unregistering (publishing a record and
  // installing the procedure; restoring it and removing the record), so one
  // never runs between the two steps of the other. Held only around those
  // steps, never while Java runs, and never by the forwarding procedure.
  std::mutex& ChangeMutex() { return itsChangeMutex; }

  // Marks the record in use; false when the window is not registered.
  bool Acquire(HWND theWindow, Use& theUse);
  // Ends a use; returns the record when it was retired and this was its
  // last user, for the caller to release.
  std::unique_ptr<ListenerRecord> Release(ListenerRecord* theRecord);

 private:
  std::mutex itsChangeMutex;
  std::mutex itsMutex;
  std::map<std::uintptr_t, std::unique_ptr<ListenerRecord>> itsRecords;
  std::map<std::uintptr_t, WindowProcedure> itsFormerWndProcs;
  std::set<std::uintptr_t> itsStillChained;
};

ListenerRegistry& TheListenerRegistry();

// The subclassing procedure: hands notifications to the listener's
// handle(String), then every message to the window's previous procedure.
LRESULT CALLBACK ForwardingWndProc(HWND theWindow, UINT theMessage, WPARAM theWParam,
                                   LPARAM theLParam);

void Listen(JNIEnv* theEnv, jobject theListener);
void Unlisten(JNIEnv* theEnv, jobject theListener);

}  // namespace lumbrix

#endif
