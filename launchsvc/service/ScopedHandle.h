// A system handle the service shell owns, closed when it goes out of scope:
// a control-manager handle, a registry key, a file. Each kind names its
// handle type, its "none" value and its close call (the kinds below).
#ifndef LAUNCHSVC_SERVICE_SCOPEDHANDLE_H
#define LAUNCHSVC_SERVICE_SCOPEDHANDLE_H

#include <windows.h>

template <typename Kind>
class ScopedHandle {
 public:
  using Handle = typename Kind::Handle;

  explicit ScopedHandle(Handle theHandle = Kind::None()) : itsHandle(theHandle) {}
  ~ScopedHandle() {
    if (*this) Kind::Close(itsHandle);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  Handle get() const { return itsHandle; }
  explicit operator bool() const { return itsHandle != Kind::None(); }
  // Where a call that opens the handle stores it.
  Handle* Receive() { return &itsHandle; }
  // Gives the handle up, to an owner that closes it.
  void Release() { itsHandle = Kind::None(); }

 private:
  Handle itsHandle;
};

struct ServiceManagerHandleKind {
  using Handle = SC_HANDLE;
  static Handle None() { return nullptr; }
  static void Close(Handle theHandle) { CloseServiceHandle(theHandle); }
};

struct RegistryKeyKind {
  using Handle = HKEY;
  static Handle None() { return nullptr; }
  static void Close(Handle theHandle) { RegCloseKey(theHandle); }
};

struct FileHandleKind {
  using Handle = HANDLE;
  static Handle None() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle theHandle) { CloseHandle(theHandle); }
};

// A control-manager handle. Declared in the order manager, then service, so
// that the service's handle closes first.
using ServiceHandle = ScopedHandle<ServiceManagerHandleKind>;
using RegistryKey = ScopedHandle<RegistryKeyKind>;
using FileHandle = ScopedHandle<FileHandleKind>;

#endif
