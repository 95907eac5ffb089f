#include "service/ProcessInfoLog.h"

#include <string>
#include <vector>

#include "service/AnsiText.h"
#include "service/OrbentService.h"

namespace {

// The lines of a text: split at each line feed, a carriage return before it
// dropped; a line feed at the end ends the last line and starts none.
std::vector<std::string> TextLines(const std::string& theText) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < theText.size()) {
    std::size_t end = theText.find('\n', start);
    std::size_t next = end == std::string::npos ? theText.size() : end + 1;
    if (end == std::string::npos) end = theText.size();
    std::size_t length = end - start;
    // Only a carriage return before a line feed is dropped; one at the very end of the text stays.
    // The length test keeps an empty line from looking at the character before its start.
    // "a\r\nb\n" gives "a" and "b".
    if (end < theText.size() && length > 0 && theText[end - 1] == '\r') --length;
    lines.push_back(theText.substr(start, length));
    start = next;
  }
  return lines;
}

}  // namespace

void LogProcessInfo(OrbentService& theRecord) {
  using Outcome = OrbentService::ProcessInfo::Outcome;
  Logger& log = *theRecord.GetLogger();
  OrbentService::ProcessInfo info =
      theRecord.ReadProcessInfo(OrbentService::ProcessInfoException::kInspect);
  switch (info.outcome) {
    case Outcome::kText: {
      // In the code page of every other line of the log.
      std::vector<std::string> lines = TextLines(LogAnsiForm(info.text));
      if (lines.empty()) {
        log.BeginLine(LOG_INFO)
            .Append("The Java application's proc_info() returned an empty text.")
            .EndLine(LOG_INFO);
      }
      // Written as outside texts are: control bytes, U+0000 too, escaped.
      for (const std::string& line : lines) {
        log.BeginLine(LOG_INFO).Append(line.data(), line.size()).EndLine(LOG_INFO);
      }
      return;
    }
    case Outcome::kNull:
      log.BeginLine(LOG_INFO)
          .Append("The Java application's proc_info() returned null.")
          .EndLine(LOG_INFO);
      return;
    case Outcome::kNoMethod:
      log.BeginLine(LOG_INFO)
          .Append("The Java application has no proc_info() method.")
          .EndLine(LOG_INFO);
      return;
    case Outcome::kThrew: {
      const std::string exception = LogAnsiForm(info.exception);
      log.BeginLine(LOG_ERROR)
          .Append(
              "Failed to get the process information. proc_info() of the Java application "
              "ended with an exception: ")
          .Append(exception.data(), exception.size())
          .EndLine(LOG_ERROR);
      return;
    }
    case Outcome::kUnreachable:
      log.BeginLine(LOG_INFO)
          .Append("The Java application cannot be reached for its process information.")
          .EndLine(LOG_INFO);
      return;
  }
}
