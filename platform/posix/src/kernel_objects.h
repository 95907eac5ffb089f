// Kernel objects behind HANDLE values; internal to the stand-in. Each open
// handle holds one reference to its object; whoever else needs the object
// (a running thread, a waiter) holds its own.
#ifndef LAUNCHSVC_STANDIN_KERNEL_OBJECTS_H
#define LAUNCHSVC_STANDIN_KERNEL_OBJECTS_H

#include <windows.h>

#include <memory>

namespace standin {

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

}  // namespace standin

#endif
