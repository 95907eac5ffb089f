#include "WindowsCommandLine.h"

#include <stdexcept>

namespace testsupport {
namespace {

bool NeedsQuotes(const std::string& theArgument) {
  return theArgument.empty() || theArgument.find_first_of(" \t\n\v\"") != std::string::npos;
}

// Inside quotes, backslashes are doubled only where a quote follows them:
// one escaped quote of the argument, or the closing quote.
void AppendQuoted(std::string& theLine, const std::string& theArgument) {
  theLine += '"';
  std::size_t backslashes = 0;
  for (char c : theArgument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      theLine.append(backslashes * 2 + 1, '\\');
    } else {
      theLine.append(backslashes, '\\');
    }
    backslashes = 0;
    theLine += c;
  }
  theLine.append(backslashes * 2, '\\');
  theLine += '"';
}

}  // namespace

std::string BuildWindowsCommandLine(const std::string& theFirstArgument,
                                    const std::vector<std::string>& theArguments) {
  if (theFirstArgument.find('"') != std::string::npos) {
    throw std::invalid_argument("a first argument cannot hold a quote: " + theFirstArgument);
  }
  std::string line;
  if (NeedsQuotes(theFirstArgument)) {
    line = '"' + theFirstArgument + '"';
  } else {
    line = theFirstArgument;
  }
  for (const std::string& argument : theArguments) {
    line += ' ';
    if (NeedsQuotes(argument)) {
      AppendQuoted(line, argument);
    } else {
      line += argument;
    }
  }
  return line;
}

}  // namespace testsupport
