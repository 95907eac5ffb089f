// Open files behind HANDLE values; internal to the stand-in.
#ifndef LAUNCHSVC_STANDIN_FILE_OBJECTS_H
#define LAUNCHSVC_STANDIN_FILE_OBJECTS_H

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "kernel_objects.h"

namespace standin {

// An open file descriptor, closed with the last reference to the object,
// and the byte ranges locked through this handle. Every write completes
// before WriteFile returns, so the handle is always signaled, as a file
// handle without pending I/O is.
class FileObject : public KernelObject {
 public:
  // Bytes start to end, end not included; an end past the largest offset
  // a descriptor can lock reaches to the end of every file.
  struct Range {
    std::uint64_t start;
    std::uint64_t end;
    bool shared;
    bool granted;  // false while the lock is still waited for
  };

  explicit FileObject(int theDescriptor) : itsDescriptor(theDescriptor) {}
  ~FileObject() override;
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  DWORD Wait(DWORD) override { return WAIT_OBJECT_0; }
  int Descriptor() const { return itsDescriptor; }

  // The ranges this handle holds locked or waits to lock; guarded by
  // LocksMutex(), which is never held while waiting.
  std::mutex& LocksMutex() { return itsLocksMutex; }
  std::vector<Range>& Locks() { return itsLocks; }

 private:
  int itsDescriptor;
  std::mutex itsLocksMutex;
  std::vector<Range> itsLocks;
};

// The file behind an open handle; null for any other handle.
std::shared_ptr<FileObject> FileOf(HANDLE handle);

}  // namespace standin

#endif
