/*
 * Appends one line to the record per call, keeping no handle open between calls.
 */
#include "MessageLog.h"

#include <windows.h>

namespace fixtureapp {

bool MessageLog::Line(const std::string& theLine) const {
  std::string text = theLine + '\n';
  // Append access puts each write at the file's end, and full sharing lets a reader keep the file
  // open meanwhile.
  HANDLE file = CreateFileA(itsPath.c_str(), FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  FlushFileBuffers(file);
  CloseHandle(file);
  return ok && written == text.size();
}

}  // namespace fixtureapp
