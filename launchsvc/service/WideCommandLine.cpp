#include "service/WideCommandLine.h"

#include "service/AnsiText.h"

namespace {

constexpr WCHAR kQuote = 0x22;
constexpr WCHAR kBackslash = 0x5C;

bool IsBlank(WCHAR c) { return c == 0x20 || c == 0x09; }

// The program's name at theLine: quotes only group. Returns where it ends.
const WCHAR* ReadProgramName(const WCHAR* theLine, WideText& theName) {
  bool quoted = false;
  const WCHAR* p = theLine;
  for (; *p != 0 && (quoted || !IsBlank(*p)); ++p) {
    if (*p == kQuote) {
      quoted = !quoted;
    } else {
      theName += *p;
    }
  }
  return p;
}

// One argument at theLine, which is no blank; returns where it ends.
const WCHAR* ReadArgument(const WCHAR* theLine, WideText& theArgument) {
  bool quoted = false;
  const WCHAR* p = theLine;
  for (;;) {
    std::size_t backslashes = 0;
    for (; *p == kBackslash; ++p) ++backslashes;
    if (*p == kQuote) {
      theArgument.append(backslashes / 2, kBackslash);
      if (backslashes % 2 == 1) {
        theArgument += kQuote;
      } else if (quoted && p[1] == kQuote) {
        theArgument += kQuote;
        ++p;
      } else {
        quoted = !quoted;
      }
      ++p;
      continue;
    }
    theArgument.append(backslashes, kBackslash);
    if (*p == 0 || (!quoted && IsBlank(*p))) return p;
    theArgument += *p;
    ++p;
  }
}

}  // namespace

WideArguments SplitCommandLine(const WCHAR* theLine) {
  WideArguments arguments;
  if (theLine == nullptr) return arguments;
  WideText name;
  const WCHAR* p = ReadProgramName(theLine, name);
  arguments.push_back(name);
  for (;;) {
    while (IsBlank(*p)) ++p;
    if (*p == 0) break;
    WideText argument;
    p = ReadArgument(p, argument);
    arguments.push_back(argument);
  }
  return arguments;
}

WideArguments GetWideArguments() { return SplitCommandLine(GetCommandLineW()); }

const WideText* MatchingWideArgument(const WideArguments* theWide, int theArgc,
                                     char* const theArgv[], int theIndex) {
  if (theWide == nullptr || theArgc < 0 || theWide->size() != static_cast<std::size_t>(theArgc) ||
      theIndex < 0 || theIndex >= theArgc || theArgv[theIndex] == nullptr) {
    return nullptr;
  }
  const WideText& wide = (*theWide)[static_cast<std::size_t>(theIndex)];
  if (SystemAnsiForm(wide.data(), wide.size()) != theArgv[theIndex]) return nullptr;
  return &wide;
}
