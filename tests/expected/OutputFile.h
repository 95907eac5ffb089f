// The file a service's standard output and error go to, beside its log, as
// the tests of every rig read it: the line each service start writes first,
// then what the service printed.
#ifndef LAUNCHSVC_TESTS_EXPECTED_OUTPUTFILE_H
#define LAUNCHSVC_TESTS_EXPECTED_OUTPUTFILE_H

#include <regex>
#include <string>
#include <vector>

namespace expected {

inline const std::string kOutputLogFileName = "TalvikViewerLaunchServiceShell.out.log";

// Whether theLine is what a service start writes first: the time, the
// service by its display and service name, and the process ID.
inline bool IsOutputStartLine(const std::string& theLine) {
  static const std::regex kPattern(
      "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} Service \"Talvik Viewer Launch "
      "Service\" \\(TalvikViewerLaunchServiceJ\\) is starting in process [0-9]+\\.");
  return std::regex_match(theLine, kPattern);
}

struct OutputParts {
  std::vector<std::string> startLines;
  std::vector<std::string> lines;  // the others, in order
};

// The lines of theText (each ended by "\n" or "\r\n"; a last one without),
// the start lines apart from the others.
inline OutputParts SplitOutput(const std::string& theText) {
  OutputParts parts;
  std::size_t at = 0;
  while (at < theText.size()) {
    std::size_t end = theText.find('\n', at);
    if (end == std::string::npos) end = theText.size();
    std::string line = theText.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    (IsOutputStartLine(line) ? parts.startLines : parts.lines).push_back(line);
    at = end + 1;
  }
  return parts;
}

}  // namespace expected

#endif
