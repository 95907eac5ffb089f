#include "service/AnsiText.h"

#include <climits>

namespace {

// theCount UTF-16 units in the ANSI code page with theFlags and
// theDefault; empty when the system refuses the conversion.
std::string ToAnsi(const WCHAR* theWide, std::size_t theCount, DWORD theFlags,
                   const char* theDefault) {
  if (theCount == 0 || theCount > static_cast<std::size_t>(INT_MAX)) return {};
  int count = static_cast<int>(theCount);
  int size = WideCharToMultiByte(CP_ACP, theFlags, theWide, count, nullptr, 0, theDefault, nullptr);
  if (size <= 0) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (WideCharToMultiByte(CP_ACP, theFlags, theWide, count, bytes.data(), size, theDefault,
                          nullptr) != size) {
    return {};
  }
  return bytes;
}

}  // namespace

std::string SystemAnsiForm(const WCHAR* theWide, std::size_t theCount) {
  return ToAnsi(theWide, theCount, 0, nullptr);
}

std::string LogAnsiForm(const std::string& theUtf8) {
  // UTF-8 holds every character, and takes neither flags nor a default.
  if (theUtf8.empty() || GetACP() == CP_UTF8) return theUtf8;
  // A conversion the system refuses leaves the text as it came.
  if (theUtf8.size() > static_cast<std::size_t>(INT_MAX)) return theUtf8;
  int bytes = static_cast<int>(theUtf8.size());
  int count = MultiByteToWideChar(CP_UTF8, 0, theUtf8.data(), bytes, nullptr, 0);
  if (count <= 0) return theUtf8;
  std::basic_string<WCHAR> wide(static_cast<std::size_t>(count), 0);
  if (MultiByteToWideChar(CP_UTF8, 0, theUtf8.data(), bytes, wide.data(), count) != count) {
    return theUtf8;
  }
  std::string ansi = ToAnsi(wide.data(), wide.size(), WC_NO_BEST_FIT_CHARS, "?");
  return ansi.empty() ? theUtf8 : ansi;
}
