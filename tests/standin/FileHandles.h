// File handles as the log opens them, for the file tests of both rigs.
#ifndef LAUNCHSVC_TESTS_STANDIN_FILE_HANDLES_H
#define LAUNCHSVC_TESTS_STANDIN_FILE_HANDLES_H

#include <windows.h>

#include <string>

namespace filehandles {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kWriteData = 0x00000002;     // FILE_WRITE_DATA, not emulated
constexpr DWORD kGenericWrite = 0x40000000;  // GENERIC_WRITE: only with OPEN_EXISTING
constexpr DWORD kCreateAlways = 2;           // CREATE_ALWAYS, not emulated

inline HANDLE OpenForAppending(const std::string& thePath, DWORD theAccess = FILE_APPEND_DATA,
                               LPSECURITY_ATTRIBUTES theAttributes = nullptr) {
  return CreateFileA(thePath.c_str(), theAccess, kShareAll, theAttributes, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Closes the handle at the end of a test, so a failed assertion leaks none.
class ScopedFile {
 public:
  explicit ScopedFile(HANDLE theHandle) : itsHandle(theHandle) {}
  ~ScopedFile() {
    if (itsHandle != INVALID_HANDLE_VALUE) CloseHandle(itsHandle);
  }
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;
  HANDLE get() const { return itsHandle; }
  HANDLE release() {
    HANDLE handle = itsHandle;
    itsHandle = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE itsHandle;
};

inline BOOL Write(HANDLE theFile, const std::string& theBytes, DWORD& theWritten) {
  return WriteFile(theFile, theBytes.data(), static_cast<DWORD>(theBytes.size()), &theWritten,
                   nullptr);
}

// The log's lock: one byte far past the end of the file.
inline OVERLAPPED LockedByte() {
  OVERLAPPED at{};
  at.Offset = 0xFFFFFFFEu;
  at.OffsetHigh = 0x7FFFFFFFu;
  return at;
}

}  // namespace filehandles

#endif
