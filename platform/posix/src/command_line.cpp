// GetCommandLineW: the process's arguments (argv, as /proc/self/cmdline
// holds them) decoded as text of the ANSI code page, and joined into one
// line that the C runtime's rules split back into the same arguments: the
// program's name in quotes where it holds a blank (its quotes cannot be
// written and are left out), every other argument quoted where it is empty
// or holds a blank or a quote, its quotes and the backslashes before them
// escaped.
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Wide = std::u16string;

std::vector<std::string> ProcessArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

// theText decoded as ANSI text; what the code page does not define becomes
// what the conversion makes of it without an error flag.
Wide Decoded(const std::string& theText) {
  if (theText.empty()) return {};
  int count =
      MultiByteToWideChar(CP_ACP, 0, theText.data(), static_cast<int>(theText.size()), nullptr, 0);
  if (count <= 0) return {};
  Wide wide(static_cast<std::size_t>(count), u'\0');
  MultiByteToWideChar(CP_ACP, 0, theText.data(), static_cast<int>(theText.size()), wide.data(),
                      count);
  return wide;
}

bool HasBlank(const Wide& theText) { return theText.find_first_of(u" \t") != Wide::npos; }

void AppendProgramName(Wide& theLine, const Wide& theName) {
  Wide name;
  for (char16_t c : theName) {
    if (c != u'"') name += c;
  }
  if (HasBlank(name)) {
    theLine += u'"' + name + u'"';
  } else {
    theLine += name;
  }
}

void AppendArgument(Wide& theLine, const Wide& theArgument) {
  if (!theArgument.empty() && theArgument.find_first_of(u" \t\"") == Wide::npos) {
    theLine += theArgument;
    return;
  }
  theLine += u'"';
  std::size_t backslashes = 0;
  for (char16_t c : theArgument) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // Before a quote each backslash is doubled, and the quote escaped.
    theLine.append(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
    backslashes = 0;
    theLine += c;
  }
  // Before the closing quote too.
  theLine.append(backslashes * 2, u'\\');
  theLine += u'"';
}

Wide BuildCommandLine() {
  std::vector<std::string> arguments = ProcessArguments();
  Wide line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    Wide argument = Decoded(arguments[i]);
    if (i == 0) {
      AppendProgramName(line, argument);
    } else {
      line += u' ';
      AppendArgument(line, argument);
    }
  }
  return line;
}

}  // namespace

extern "C" LPWSTR WINAPI GetCommandLineW(void) {
  // Built once, and kept for the process as the system keeps its own.
  static Wide* line = new Wide(BuildCommandLine());
  return line->data();
}
