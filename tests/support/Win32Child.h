// What both Win32 runners share: handles that close themselves, pipes for
// the child's output, and the start of a child with its standard output and
// error on those pipes.
#ifndef LAUNCHSVC_TESTS_SUPPORT_WIN32CHILD_H
#define LAUNCHSVC_TESTS_SUPPORT_WIN32CHILD_H

#include <windows.h>

#include <string>

#include "ProcessRunner.h"

namespace testsupport::win32 {

// Throws std::runtime_error naming the call and GetLastError().
[[noreturn]] void Fail(const std::string& theWhat);

class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE theHandle = nullptr) : itsHandle(theHandle) {}
  ~UniqueHandle() { Close(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  HANDLE Get() const { return itsHandle; }
  HANDLE* Out() {
    Close();
    return &itsHandle;
  }
  void Close();

 private:
  HANDLE itsHandle;
};

// The write end is inherited by the child; the read end stays here only.
struct Pipe {
  Pipe();
  UniqueHandle read;
  UniqueHandle write;
};

// Starts the request's program with standard input from NUL and standard
// output and error on the write ends of the pipes, which the caller closes
// afterwards. The caller owns both handles of the result.
PROCESS_INFORMATION Start(const ProcessRequest& theRequest, Pipe& theOutput, Pipe& theError);

}  // namespace testsupport::win32

#endif
