/*
 * Turns a line-based text record into values that tests can compare. The constructor takes one
 * snapshot of the file, and the queries scan that snapshot in file order, picking lines by their
 * first word and splitting them with Fields. Nothing is cached or written back, so later lines are
 * seen only by a new ManagerRecord. Taken builds the expected side of a comparison with Reports(),
 * and PrintTo and Text make a mismatch readable.
 */
#include "ManagerRecord.h"

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

namespace servicetest {
namespace {

// SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_PRESHUTDOWN.
constexpr unsigned kAcceptStops = 0x1 | 0x4 | 0x100;

// The fields of a line: every "key=value" word.
std::map<std::string, std::string> Fields(const std::string& theLine) {
  // Only the first '=' splits a word, so "a=b=c" gives a the value "b=c". Words without '=' such
  // as "->" are dropped, and of a repeated key the last value stays.
  std::map<std::string, std::string> fields;
  std::istringstream words(theLine);
  for (std::string word; words >> word;) {
    std::size_t equals = word.find('=');
    if (equals != std::string::npos) fields[word.substr(0, equals)] = word.substr(equals + 1);
  }
  return fields;
}

bool StartsWith(const std::string& theLine, const std::string& thePrefix) {
  // compare() clamps the length to the line, so a line shorter than the prefix is simply unequal.
  return theLine.compare(0, thePrefix.size(), thePrefix) == 0;
}

unsigned Number(const std::string& theText) {
  // Base 0 reads "0x10" as 16 and "16" as 16; an empty text, as from an absent field, gives 0.
  return static_cast<unsigned>(std::strtoul(theText.c_str(), nullptr, 0));
}

}  // namespace

bool Report::operator==(const Report& theOther) const {
  return state == theOther.state && accepted == theOther.accepted &&
         exitCode == theOther.exitCode && specificExitCode == theOther.specificExitCode &&
         checkPoint == theOther.checkPoint && waitHint == theOther.waitHint && ok == theOther.ok;
}

Report Taken(unsigned theState, unsigned theCheckPoint, unsigned theWaitHint, unsigned theExitCode,
             unsigned theSpecificExitCode) {
  // Every state but kStartPending expects 0x105 (261) as the accepted controls, the stopped state
  // included.
  return Report{theState,      theState == kStartPending ? 0 : kAcceptStops,
                theExitCode,   theSpecificExitCode,
                theCheckPoint, theWaitHint,
                true};
}

void PrintTo(const Report& theReport, std::ostream* theStream) {
  *theStream << "{state " << theReport.state << ", accepted " << theReport.accepted << ", exit "
             << theReport.exitCode << "/" << theReport.specificExitCode << ", checkpoint "
             << theReport.checkPoint << ", wait " << theReport.waitHint
             << (theReport.ok ? ", taken}" : ", refused}");
}

ManagerRecord::ManagerRecord(const std::filesystem::path& theFile) {
  std::ifstream in(theFile, std::ios::binary);
  for (std::string line; std::getline(in, line);) itsLines.push_back(line);
}

std::vector<Report> ManagerRecord::Reports() const {
  std::vector<Report> reports;
  for (const std::string& line : itsLines) {
    if (!StartsWith(line, "report ")) continue;
    // Not const, since operator[] adds an empty text for a missing key, which Number turns into 0.
    std::map<std::string, std::string> f = Fields(line);
    reports.push_back(Report{Number(f["state"]), Number(f["accepted"]), Number(f["exit"]),
                             Number(f["specific"]), Number(f["checkpoint"]), Number(f["wait"]),
                             line.find(" -> ok") != std::string::npos});
  }
  return reports;
}

std::vector<std::string> ManagerRecord::ReportsAndThreadStarts() const {
  std::vector<std::string> order;
  for (const std::string& line : itsLines) {
    if (StartsWith(line, "report ")) order.push_back("report " + Fields(line)["state"]);
    if (StartsWith(line, "thread-start ")) order.push_back("thread-start");
  }
  return order;
}

std::vector<unsigned> ManagerRecord::Controls() const {
  std::vector<unsigned> controls;
  for (const std::string& line : itsLines) {
    if (StartsWith(line, "control ")) controls.push_back(Number(Fields(line)["code"]));
  }
  return controls;
}

std::string ManagerRecord::DispatchEnd() const {
  const std::string prefix = "dispatch-end ";
  for (const std::string& line : itsLines) {
    if (StartsWith(line, prefix)) {
      std::string rest = line.substr(prefix.size());
      // Only the first word counts; without a space find gives npos and the whole rest is
      // returned.
      return rest.substr(0, rest.find(' '));
    }
  }
  return {};
}

std::map<std::string, std::string> ManagerRecord::Call(const std::string& theFunction) const {
  const std::string prefix = "call " + theFunction + " ";
  for (const std::string& line : itsLines) {
    // Cut before the arrow, so fields of the result cannot replace those of the arguments.
    if (StartsWith(line, prefix)) return Fields(line.substr(0, line.find(" -> ")));
  }
  return {};
}

std::string ManagerRecord::Text() const {
  std::string text = "manager record:\n";
  for (const std::string& line : itsLines) text += "  " + line + "\n";
  return itsLines.empty() ? text + "  (nothing recorded)\n" : text;
}

}  // namespace servicetest
