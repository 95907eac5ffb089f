// Kernel objects behind HANDLE values; internal to the stand-in. Each open
// handle holds one reference to its object; whoever else needs the object
// (a running thread, a waiter) holds its own.
#ifndef LAUNCHSVC_STANDIN_KERNEL_OBJECTS_H
#define LAUNCHSVC_STANDIN_KERNEL_OBJECTS_H

#include <windows.h>

#include <cstddef>
#include <memory>

namespace standin {

class FileObject;

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // WAIT_OBJECT_0 once the object is signaled, WAIT_TIMEOUT when that has
  // not happened within the time given (INFINITE: no limit).
  virtual DWORD Wait(DWORD milliseconds) = 0;
};

// A new handle for the object; null when the table cannot grow.
HANDLE OpenHandle(std::shared_ptr<KernelObject> object);
// The object behind an open handle; null for any other value.
std::shared_ptr<KernelObject> ObjectOf(HANDLE handle);
// Drops the handle's reference; false when the handle is not open.
bool CloseObjectHandle(HANDLE handle);
// How many handles are open on objects that match.
std::size_t CountOpenHandles(bool (*matches)(const KernelObject& object));

struct HandleSlot;

// The object behind a handle, held in use for one call without a lock and
// without a reference of its own, as the system holds an object for the
// length of a call made through one of its handles. A handle closed
// meanwhile is invalid for every later call at once, but its object lives
// on until the last use of it ends. For calls that are over quickly; a
// call that waits takes a reference (ObjectOf).
class HandleUse {
 public:
  explicit HandleUse(HANDLE handle);
  ~HandleUse();
  HandleUse(const HandleUse&) = delete;
  HandleUse& operator=(const HandleUse&) = delete;

  // Null when the handle was not open.
  KernelObject* Object() const;
  // Null unless the handle is an open file handle.
  FileObject* File() const;
  // A reference to the object, for a use that outlasts the call.
  std::shared_ptr<KernelObject> Reference() const;

 private:
  HandleSlot* itsSlot;
};

}  // namespace standin

#endif
