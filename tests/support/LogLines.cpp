/*
 * Splits a log into lines of level and text, then filters them by level or joins them for display.
 * Parsing goes by fixed columns: 19 characters of stamp and 11 of label come before the text.
 */
#include "LogLines.h"

namespace testsupport {
namespace {

constexpr std::size_t kStampLength = 19;  // "YYYY-MM-DD HH:MM:SS"
constexpr std::size_t kLabelLength = 11;  // "  [INFO]   "

std::string LevelOf(const std::string& theLabel) {
  if (theLabel == "  [DEBUG]  ") return "DEBUG";
  if (theLabel == "  [INFO]   ") return "INFO";
  if (theLabel == "  [WARN]   ") return "WARN";
  if (theLabel == "  [ERROR]  ") return "ERROR";
  return "?";
}

}  // namespace

std::vector<LogLine> ParseLogLines(const std::string& theLog) {
  std::vector<LogLine> lines;
  std::size_t start = 0;
  while (start < theLog.size()) {
    std::size_t end = theLog.find('\n', start);
    if (end == std::string::npos) end = theLog.size();
    std::string line = theLog.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Without a final newline, end is the log's size, so start passes it and the loop ends.
    start = end + 1;
    // Under 30 characters there is no room for stamp and label, so the line is kept whole at level
    // "?". Exactly 30 gives an entry with an empty text.
    if (line.size() < kStampLength + kLabelLength) {
      lines.push_back({"?", line});
      continue;
    }
    lines.push_back({LevelOf(line.substr(kStampLength, kLabelLength)),
                     line.substr(kStampLength + kLabelLength)});
  }
  return lines;
}

std::vector<std::string> TextsAt(const std::vector<LogLine>& theLines,
                                 const std::string& theLevel) {
  std::vector<std::string> texts;
  for (const LogLine& line : theLines) {
    if (line.level == theLevel) texts.push_back(line.text);
  }
  return texts;
}

std::string Show(const std::vector<LogLine>& theLines) {
  std::string text = "log:\n";
  for (const LogLine& line : theLines) text += "  " + line.level + " " + line.text + "\n";
  return text;
}

}  // namespace testsupport
