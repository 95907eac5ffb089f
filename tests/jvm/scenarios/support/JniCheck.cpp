/*
 * Supplies the variable that turns on the JNI checks and sorts the output they cause, line by
 * line. The two Without functions drop what is mere noise, and JniComplaints picks out the lines
 * that must fail a test.
 */
#include "JniCheck.h"

namespace scenarios {
namespace {

const std::string kPickedUpPrefix = "Picked up JAVA_TOOL_OPTIONS: ";

// Each line keeps its line break, so joining all of them gives theText again; an empty text gives
// no lines.
std::vector<std::string> Lines(const std::string& theText) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < theText.size()) {
    std::size_t end = theText.find('\n', start);
    std::size_t next = end == std::string::npos ? theText.size() : end + 1;
    lines.push_back(theText.substr(start, next - start));
    start = next;
  }
  return lines;
}

}  // namespace

std::pair<std::string, std::string> JniCheckVariable() {
  return {"JAVA_TOOL_OPTIONS", "-Xcheck:jni"};
}

std::string WithoutPickedUpOptions(const std::string& theStandardError) {
  std::string kept;
  for (const std::string& line : Lines(theStandardError)) {
    if (line.compare(0, kPickedUpPrefix.size(), kPickedUpPrefix) != 0) kept += line;
  }
  return kept;
}

// An opening line starts a report, which lasts until the first line that is neither indented by
// two spaces nor the jsig hint. After "Signal Handlers:", "   SIGSEGV: ..." is dropped and "done"
// is kept; an indented line outside a report is kept as well.
std::string WithoutSignalHandlerReport(const std::string& theStandardOutput) {
  std::string kept;
  bool inReport = false;
  for (const std::string& line : Lines(theStandardOutput)) {
    bool opening = (line.rfind("Warning: SIG", 0) == 0 &&
                    line.find(" handler modified!") != std::string::npos) ||
                   line == "Signal Handlers:\n";
    if (opening) {
      inReport = true;
      continue;
    }
    if (inReport && (line.rfind("  ", 0) == 0 || line == "Consider using jsig library.\n")) {
      continue;
    }
    inReport = false;
    kept += line;
  }
  return kept;
}

std::vector<std::string> JniComplaints(const std::string& theOutput) {
  std::vector<std::string> complaints;
  for (const std::string& line : Lines(theOutput)) {
    for (const char* marker : {"WARNING in native method", "FATAL ERROR in native method"}) {
      // The marker may stand anywhere in the line, since program output without a line break can
      // come before it. The break lists a line once even if it holds both markers.
      if (line.find(marker) != std::string::npos) {
        complaints.push_back(line);
        break;
      }
    }
  }
  return complaints;
}

}  // namespace scenarios
