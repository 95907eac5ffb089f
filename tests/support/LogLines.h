// The lines of launchsvc's log file: time stamp, level label and text.
#ifndef LAUNCHSVC_TESTS_SUPPORT_LOGLINES_H
#define LAUNCHSVC_TESTS_SUPPORT_LOGLINES_H

#include <string>
#include <vector>

namespace testsupport {

struct LogLine {
  std::string level;  // "DEBUG", "INFO" or "ERROR"; "?" for a line of another shape
  std::string text;   // what follows the label
};

// The lines of the log text, line ends (LF or CR LF) removed.
std::vector<LogLine> ParseLogLines(const std::string& theLog);

// The texts of the lines of one level, in order.
std::vector<std::string> TextsAt(const std::vector<LogLine>& theLines, const std::string& theLevel);

// Every line as "LEVEL text", one a line, for failure messages.
std::string Show(const std::vector<LogLine>& theLines);

}  // namespace testsupport

#endif
