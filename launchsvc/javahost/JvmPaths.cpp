#include "javahost/JvmPaths.h"

#include <PlatformTraits.h>

#include <cstdio>

#include "javahost/ExecutablePath.h"
#include "log/Logger.h"

namespace {

// The longest path the system can hand out, in characters.
constexpr DWORD kLongestPath = 32768;

// theWide in the ANSI code page with no look-alikes; false when a
// character of it has no bytes there.
bool NarrowAnsi(const WideText& theWide, std::string& theText) {
  // UTF-8 takes neither the flag nor a default character; it holds every
  // character.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* askUsedDefault = utf8 ? nullptr : &usedDefault;
  int units = static_cast<int>(theWide.size());
  int size = WideCharToMultiByte(CP_ACP, flags, theWide.data(), units, nullptr, 0, nullptr,
                                 askUsedDefault);
  if (size <= 0 || usedDefault) return false;
  theText.assign(static_cast<std::size_t>(size), '\0');
  return WideCharToMultiByte(CP_ACP, flags, theWide.data(), units, theText.data(), size, nullptr,
                             askUsedDefault) == size &&
         !usedDefault;
}

// theText in UTF-16 read from the ANSI code page; false when a byte of it
// belongs to no character of the code page, or reads as a character that
// the code page writes as other bytes (a byte above 0x7F in US-ASCII,
// which reads as its low seven bits): the text would reach Java as
// another one.
bool WidenAnsi(const std::string& theText, WideText& theWide) {
  theWide.clear();
  if (theText.empty()) return true;
  int bytes = static_cast<int>(theText.size());
  int count = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, theText.data(), bytes, nullptr, 0);
  if (count <= 0) return false;
  theWide.resize(static_cast<std::size_t>(count));
  if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, theText.data(), bytes, theWide.data(),
                          count) != count) {
    return false;
  }
  std::string back;
  return NarrowAnsi(theWide, back) && back == theText;
}

std::string CodePageText() { return "ANSI code page " + std::to_string(GetACP()); }

}  // namespace

PathFault FindExecutablePathFault(const std::string& theAnsi, const WideText& theWide,
                                  char theClassPathSeparator) {
  WideText widened;
  if (!WidenAnsi(theAnsi, widened)) return PathFault::kOutsideCodePage;
  // A character the code page lacks comes out of the ANSI functions as '?'
  // or as a look-alike; either way the ANSI form reads back as another text.
  if (!theWide.empty() && widened != theWide) return PathFault::kOutsideCodePage;
  if (theAnsi.find(theClassPathSeparator) != std::string::npos) {
    return PathFault::kClassPathSeparator;
  }
  return PathFault::kNone;
}

bool IsAnsiText(const std::string& theText) {
  WideText ignored;
  return WidenAnsi(theText, ignored);
}

WideText GetExecutablePathWide() {
  for (DWORD size = MAX_PATH; size <= kLongestPath; size *= 2) {
    WideText path(size, WCHAR{0});
    SetLastError(ERROR_SUCCESS);
    DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
    if (length == 0) return {};
    if (length < size && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
      path.resize(length);
      return path;
    }
  }
  return {};
}

int CheckJvmPaths(Logger& theLog, const char* thePropertiesPath, std::string* theSentence) {
  const char separator = platform::kNativePathStyle.classPathSeparator;
  std::string executable = GetExecutablePath();
  std::string fault;
  switch (FindExecutablePathFault(executable, GetExecutablePathWide(), separator)) {
    case PathFault::kNone: break;
    case PathFault::kOutsideCodePage:
      fault = "The path of this executable, " + executable + ", holds characters that the " +
              CodePageText() + " cannot represent.";
      break;
    case PathFault::kClassPathSeparator:
      fault = "The path of this executable, " + executable + ", holds '" +
              std::string(1, separator) + "', which separates the entries of the class path.";
      break;
  }
  if (fault.empty() && thePropertiesPath != nullptr && !IsAnsiText(thePropertiesPath)) {
    fault = std::string("The properties path ") + thePropertiesPath + " is no text in the " +
            CodePageText() + ".";
  }
  if (fault.empty()) return 1;

  std::string sentence = "Failed to start Java service. " + fault;
  theLog.BeginLine(LOG_ERROR).Append(sentence.c_str()).EndLine(LOG_ERROR);
  std::fprintf(stderr, "%s\n", sentence.c_str());
  std::fflush(stderr);
  if (theSentence != nullptr) *theSentence = sentence;
  return 0;
}
