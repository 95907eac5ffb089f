/*
 * Formats a system error code into a caller's buffer, going through a system-allocated text that
 * is freed on both paths.
 */
#include "log/ErrorText.h"

#include <windows.h>

#include <cstdio>

char* GetErrorText(std::uint32_t theCode, char* theBuffer, int theSize) {
  if (theBuffer == nullptr || theSize <= 0) return theBuffer;
  LPSTR text = nullptr;
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, theCode, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);

  // The 14 covers " (", ")" and the 11 characters of -2147483648. "Access is denied." with its
  // line end is 19 long, so it needs a buffer of 33.
  if (length != 0 && text != nullptr && static_cast<long long>(theSize) >= length + 14LL) {
    // System texts end in carriage return + line feed; the line has its own end.
    DWORD end = length;
    while (end > 0 && length - end < 2 && (text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
    text[end] = '\0';
    std::snprintf(theBuffer, static_cast<size_t>(theSize), "%s (%d)", text,
                  static_cast<int>(static_cast<std::int32_t>(theCode)));
  } else {
    theBuffer[0] = '\0';
  }
  if (text != nullptr) LocalFree(text);
  return theBuffer;
}
