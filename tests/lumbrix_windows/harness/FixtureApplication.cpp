/*
 * Starts the fixture application as a child process and follows it through two files in a
 * temporary folder. The child reports its window handles in one, which the constructor polls until
 * the report is complete, and keeps its record in the other, which is read afresh on each query.
 * Callers take a count of record lines before an action and later ask for what came after it.
 * Sending runs a second, short-lived child whose printed line is parsed into an outcome.
 */
#include "FixtureApplication.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "DoubleRecord.h"
#include "FixtureProtocol.h"
#include "Hex.h"
#include "ProcessRunner.h"

namespace lumbrixtest {
namespace {

using namespace std::chrono_literals;

constexpr auto kReportLimit = 30s;

std::string FixturePath() {
  return testsupport::PathBesideThisExecutable(LUMBRIX_FIXTURE_APP_FILE);
}

// Base 16 accepts the 0x prefix, so this reads back what HandleText writes; text that does not
// start with a hexadecimal number makes std::stoull throw.
HWND ParseHandle(const std::string& theText) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(theText, nullptr, 16)));
}

// The report's windows; none until the report is whole (its last line is
// "end").
std::optional<std::vector<FixtureWindow>> ReadReport(const std::filesystem::path& thePath) {
  std::vector<FixtureWindow> windows;
  // A file that does not exist yet fails to open, so the loop is skipped and the caller polls
  // again.
  std::ifstream in(thePath, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line == "end") return windows;
    // Only the first two spaces separate fields, so a title may hold spaces: "top 0x1a2b Main
    // view" has them at 3 and 10 and gives "top", the six characters "0x1a2b" and "Main view".
    std::size_t first = line.find(' ');
    std::size_t second = line.find(' ', first + 1);
    if (first == std::string::npos || second == std::string::npos) {
      throw std::runtime_error("bad handle report line: " + line);
    }
    windows.push_back(FixtureWindow{line.substr(0, first),
                                    ParseHandle(line.substr(first + 1, second - first - 1)),
                                    line.substr(second + 1)});
  }
  return std::nullopt;
}

// "name=value" of a record line.
std::string Field(const std::string& theLine, const std::string& theName) {
  // The leading space keeps a name from matching the tail of a longer one. In "copydata
  // window=0x1a code=7 size=2", asking for code finds " code=" and returns "7", up to the next
  // space or the end of the line.
  std::string key = " " + theName + "=";
  std::size_t start = theLine.find(key);
  if (start == std::string::npos) throw std::runtime_error("no " + theName + " in " + theLine);
  start += key.size();
  std::size_t end = theLine.find(' ', start);
  return theLine.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

std::string HandleText(HWND theWindow) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(theWindow)));
  return text;
}

FixtureApplication::FixtureApplication(const std::vector<std::string>& theWindows,
                                       DWORD theReplyDelayMs)
    : itsRecordPath(itsFolder.Path() / "record.txt"),
      itsHandlesPath(itsFolder.Path() / "handles.txt") {
  testsupport::ProcessRequest request;
  request.program = FixturePath();
  request.firstArgument = "lumbrix_fixture_app";
  request.arguments = {"application",
                       "--record",
                       windowstest::AnsiPath(itsRecordPath),
                       "--handles",
                       windowstest::AnsiPath(itsHandlesPath),
                       "--reply-delay-ms",
                       std::to_string(theReplyDelayMs)};
  request.arguments.insert(request.arguments.end(), theWindows.begin(), theWindows.end());
  itsProcess.emplace(request);
  std::optional<std::vector<FixtureWindow>> report;
  // Each poll parses the file anew and stores the result in report, so after a successful wait it
  // holds the complete list.
  if (!itsProcess->WaitFor(
          [this, &report]() {
            report = ReadReport(itsHandlesPath);
            return report.has_value();
          },
          kReportLimit)) {
    throw std::runtime_error("the fixture application reported no windows; standard error: " +
                             itsProcess->StandardError());
  }
  itsWindows = *report;
}

// Members go in reverse order of declaration, so the child process goes before the folder that
// holds its files.
FixtureApplication::~FixtureApplication() = default;

HWND FixtureApplication::Window(const std::string& theTitle) const {
  for (const FixtureWindow& window : itsWindows) {
    if (window.title == theTitle) return window.window;
  }
  std::string titles;
  for (const FixtureWindow& window : itsWindows) titles += " \"" + window.title + "\"";
  throw std::runtime_error("the fixture application has no window \"" + theTitle + "\", only" +
                           titles);
}

std::vector<std::string> FixtureApplication::Record() const {
  return windowstest::ReadRecord(itsRecordPath);
}

std::vector<ReceivedCopyData> FixtureApplication::CopyDataSince(std::size_t theMark) const {
  std::vector<std::string> lines = Record();
  std::vector<ReceivedCopyData> received;
  for (std::size_t i = theMark; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // The nine characters include the space, so a longer word that begins with copydata is not
    // taken.
    if (line.compare(0, 9, "copydata ") != 0) continue;
    std::optional<std::string> bytes = fixtureapp::BytesFromHex(Field(line, "bytes"));
    if (!bytes) throw std::runtime_error("bad bytes in " + line);
    received.push_back(ReceivedCopyData{ParseHandle(Field(line, "window")),
                                        std::stoull(Field(line, "code")),
                                        std::stoul(Field(line, "size")), *bytes});
  }
  return received;
}

bool FixtureApplication::WaitForLine(const std::string& thePrefix,
                                     std::chrono::milliseconds theTimeout) {
  // The whole record is searched, so a matching line from before the call satisfies the wait at
  // once.
  return itsProcess->WaitFor(
      [this, &thePrefix]() { return !windowstest::LinesStartingWith(Record(), thePrefix).empty(); },
      theTimeout);
}

void FixtureApplication::Hang(HWND theWindow, DWORD theMilliseconds) const {
  // Posted rather than sent, so this returns without waiting for the hang to begin or end.
  if (!PostMessageA(theWindow, fixtureapp::kHangMessage, theMilliseconds, 0)) {
    throw std::runtime_error("PostMessageA failed with error " + std::to_string(GetLastError()));
  }
}

SendOutcome SendFromFixture(HWND theWindow, unsigned long long theCode,
                            const std::string& theBytes) {
  testsupport::ProcessRequest request;
  request.program = FixturePath();
  request.firstArgument = "lumbrix_fixture_app";
  request.arguments = {"send",
                       "--window",
                       HandleText(theWindow),
                       "--code",
                       std::to_string(theCode),
                       "--bytes",
                       fixtureapp::HexFromBytes(theBytes)};
  request.timeout = 30s;
  testsupport::ProcessResult run = testsupport::RunProcess(request);
  SendOutcome outcome;
  outcome.output = run.standardOutput + run.standardError;
  std::istringstream words(run.standardOutput);
  std::string first;
  words >> first;
  // A run that printed "failed error 5" gives error 5; output of neither form leaves sent false
  // and error 0, with the text kept in output.
  if (run.exitCode == 0 && first == "result") {
    outcome.sent = true;
    words >> outcome.answer;
  } else if (first == "failed") {
    std::string word;
    words >> word >> outcome.error;
  }
  return outcome;
}

}  // namespace lumbrixtest
