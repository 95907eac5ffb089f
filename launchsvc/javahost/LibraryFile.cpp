#include "javahost/LibraryFile.h"

LibraryFile::LibraryFile(const std::string& thePath)
    : itsHandle(CreateFileA(thePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {
  if (itsHandle == INVALID_HANDLE_VALUE) itsOpenError = GetLastError();
}

LibraryFile::~LibraryFile() {
  if (itsHandle != INVALID_HANDLE_VALUE) CloseHandle(itsHandle);
}

bool LibraryFile::ReadAt(std::uint64_t theOffset, void* theBuffer, std::size_t theSize) {
  // The file position is a signed 64-bit number: a larger offset would turn negative in the cast
  // below.
  if (!IsOpen() || theOffset > 0x7FFFFFFFFFFFFFFFull) return false;
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(theOffset);
  if (!SetFilePointerEx(itsHandle, position, nullptr, FILE_BEGIN)) return false;
  // A read may hand out fewer bytes than asked for; none means the end.
  auto* next = static_cast<char*>(theBuffer);
  std::size_t left = theSize;
  while (left > 0) {
    // ReadFile counts in a DWORD, so a long read goes in pieces: 70000 bytes as 65536, then 4464.
    DWORD chunk = left > 0x10000 ? 0x10000 : static_cast<DWORD>(left);
    DWORD read = 0;
    if (!ReadFile(itsHandle, next, chunk, &read, nullptr) || read == 0) return false;
    next += read;
    left -= read;
  }
  return true;
}

std::optional<std::uint64_t> LibraryFile::Size() {
  LARGE_INTEGER size;
  if (!IsOpen() || !GetFileSizeEx(itsHandle, &size) || size.QuadPart < 0) return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}
