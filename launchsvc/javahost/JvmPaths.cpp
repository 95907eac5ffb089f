#include "javahost/JvmPaths.h"

#include <PlatformTraits.h>

#include <cstdio>

#include "log/Logger.h"
#include "service/StartUp.h"

namespace {

// The longest path the system can hand out, in characters.
constexpr DWORD kLongestPath = 32768;

// theText in UTF-16 read from the ANSI code page; false when a byte of it
// belongs to no character of the code page.
bool WidenAnsi(const std::string& theText, WideText& theWide) {
  theWide.clear();
  if (theText.empty()) return true;
  int bytes = static_cast<int>(theText.size());
  int count = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, theText.data(), bytes, nullptr, 0);
  if (count <= 0) return false;
  theWide.resize(static_cast<std::size_t>(count));
  return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, theText.data(), bytes, theWide.data(),
                             count) == count;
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
