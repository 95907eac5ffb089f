/*
 * Starts launchsvc as a child process in its own profile and lets a test follow it while it runs.
 * The constructor gathers arguments and variables into one request and launches it. The waits then
 * look again and again at the scenario record or at the output so far, until they succeed or time
 * out. WaitForEnd returns a result with the JVM's own noise taken out, while Transcript and the
 * destructor's JNI check read the unfiltered streams. The free functions at the end work on plain
 * text and keep no state.
 */
#include "ConsoleRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "ExpectedTexts.h"
#include "JniCheck.h"

namespace scenarios {

const std::string kStartedText = expected::StartedText("\n");
const std::string kShutdownInitiatedText = expected::ShutdownInitiatedText("\n");
const std::string kClosingText = expected::ShutdownCompleteText("\n");
const std::string kNoMainClassText = "\n" + expected::kNoMainClassLine + "\n";
const std::string kJvmNotCreatedText = expected::kJvmNotCreatedLine + "\n";

namespace {

// Variables a JVM takes options from besides its creator's.
void ForgetJvmOptionVariables() {
  // This changes the test process itself, not just the child's variables, and nothing here puts
  // the old values back.
  for (const char* name : {"JAVA_TOOL_OPTIONS", "_JAVA_OPTIONS", "JDK_JAVA_OPTIONS"}) {
    ::unsetenv(name);
  }
}

// "[" uptime "s][warning][" tags "] " text: the JVM's default decorations.
bool IsJvmWarningLine(const std::string& theLine) {
  // For "[0.002s][warning][perf,memops] ..." the marker is found at 6, so the characters at 1 to
  // 5, "0.002", are checked as the uptime. A position below 2 would leave no room for a digit
  // after the bracket.
  std::size_t uptimeEnd = theLine.find("s][warning][");
  if (theLine.empty() || theLine[0] != '[' || uptimeEnd == std::string::npos || uptimeEnd < 2) {
    return false;
  }
  for (std::size_t i = 1; i < uptimeEnd; ++i) {
    // The cast is needed because isdigit is undefined for negative values, which a plain char
    // above 0x7F can have.
    if (!std::isdigit(static_cast<unsigned char>(theLine[i])) && theLine[i] != '.') return false;
  }
  return true;
}

}  // namespace

// Only a reference to theInstallation is kept, and Record() reads its file later, so the
// installation must outlive the run.
ConsoleRun::ConsoleRun(const Installation& theInstallation, const Arguments& theArguments,
                       const Environment& theEnvironment, const ProfileSetup& theSetup)
    : itsInstallation(theInstallation) {
  ForgetJvmOptionVariables();
  // The setup comes before the request is filled and the process started, so the program finds the
  // profile as the test arranged it.
  if (theSetup) theSetup(itsProfile);
  testsupport::ProcessRequest request;
  request.program = theInstallation.Program().string();
  request.firstArgument = request.program;
  request.arguments = theArguments;
  request.environment = itsProfile.Environment();
  request.environment.emplace_back("LAUNCHSVC_SCENARIO_RECORD",
                                   theInstallation.RecordFile().string());
  // The name is looked up first so that the request does not get both the checks'
  // JAVA_TOOL_OPTIONS and the caller's.
  bool ownToolOptions =
      std::any_of(theEnvironment.begin(), theEnvironment.end(),
                  [](const auto& theVariable) { return theVariable.first == "JAVA_TOOL_OPTIONS"; });
  if (!ownToolOptions) request.environment.push_back(JniCheckVariable());
  request.environment.insert(request.environment.end(), theEnvironment.begin(),
                             theEnvironment.end());
  // The process is an optional because it can start only once the request is complete. As the last
  // member declared it is destroyed first, while the profile it uses still exists.
  itsProcess.emplace(request);
}

// ADD_FAILURE marks the test failed without throwing or returning, which makes it usable in a
// destructor. A run that has not ended is judged by what it has printed so far.
ConsoleRun::~ConsoleRun() {
  // HotSpot prints them on standard output; both streams are read, and the
  // file a service's streams go to.
  std::vector<std::string> complaints =
      JniComplaints(itsProcess->StandardOutput() + itsProcess->StandardError() + OutputLog());
  if (complaints.empty()) return;
  std::string shown;
  for (const std::string& line : complaints) shown += line;
  ADD_FAILURE() << "the JVM's JNI checks reported:\n" << shown << Transcript();
}

bool ConsoleRun::WaitForRecord(const std::string& theLine, std::chrono::milliseconds theTimeout) {
  // Each check builds a new ScenarioRecord, since one holds the lines the file had when it was
  // constructed.
  return itsProcess->WaitFor([&]() { return Record().Has(theLine); }, theTimeout);
}

// The search covers everything printed since the start, so a text that came before the call
// satisfies the wait at once.
bool ConsoleRun::WaitForOutput(const std::string& theText, std::chrono::milliseconds theTimeout) {
  return itsProcess->WaitFor(
      [&]() { return itsProcess->StandardOutput().find(theText) != std::string::npos; },
      theTimeout);
}

std::optional<testsupport::ProcessResult> ConsoleRun::WaitForEnd(
    std::chrono::milliseconds theTimeout) {
  std::optional<testsupport::ProcessResult> end = itsProcess->WaitForExit(theTimeout);
  if (end) {
    // Filtering touches only the returned result, which is why Transcript can still show the lines
    // removed here.
    end->standardOutput = WithoutSignalHandlerReport(WithoutJvmWarnings(end->standardOutput));
    end->standardError = WithoutPickedUpOptions(end->standardError);
  }
  return end;
}

std::filesystem::path ConsoleRun::LogFile() const {
  return itsProfile.LocalAppDataLow() / "ORBENT" / "log" / "TalvikViewerLaunchServiceShell.log";
}

std::filesystem::path ConsoleRun::OutputLogFile() const {
  return itsProfile.LocalAppDataLow() / "ORBENT" / "log" / "TalvikViewerLaunchServiceShell.out.log";
}

std::string ConsoleRun::OutputLog() const {
  std::error_code error;
  // With the error_code overload a missing file or folder gives false instead of an exception.
  if (!std::filesystem::is_regular_file(OutputLogFile(), error)) return "";
  return ReadFile(OutputLogFile());
}

std::string ConsoleRun::Transcript() const {
  return "standard output:\n" + itsProcess->StandardOutput() + "\nstandard error:\n" +
         itsProcess->StandardError() + "\noutput file:\n" + OutputLog() + "\nrecord:\n" +
         Record().Text();
}

// Matches do not overlap: "aa" occurs twice in "aaaa". theText must not be empty, since the search
// moves on by its length.
std::size_t Occurrences(const std::string& theWhole, const std::string& theText) {
  std::size_t count = 0;
  for (std::size_t at = theWhole.find(theText); at != std::string::npos;
       at = theWhole.find(theText, at + theText.size())) {
    ++count;
  }
  return count;
}

std::string WithoutJvmWarnings(const std::string& theOutput) {
  std::string kept;
  std::size_t start = 0;
  while (start < theOutput.size()) {
    std::size_t end = theOutput.find('\n', start);
    // The newline belongs to its line, so a dropped warning leaves no blank line behind; a last
    // line without a newline is handled as well.
    std::size_t next = end == std::string::npos ? theOutput.size() : end + 1;
    std::string line = theOutput.substr(start, next - start);
    if (!IsJvmWarningLine(line)) kept += line;
    start = next;
  }
  return kept;
}

std::string WithoutStackFrames(const std::string& theText) {
  std::string kept;
  std::size_t start = 0;
  while (start < theText.size()) {
    std::size_t end = theText.find('\n', start);
    std::size_t next = end == std::string::npos ? theText.size() : end + 1;
    std::string line = theText.substr(start, next - start);
    // rfind with position 0 matches only at the line's start. Of "Error: x\n\tat A.b\n\t... 3
    // more\n" just "Error: x\n" remains, and "Caused by:" lines stay too.
    if (line.rfind("\tat ", 0) != 0 && line.rfind("\t... ", 0) != 0) kept += line;
    start = next;
  }
  return kept;
}

bool EndsWith(const std::string& theWhole, const std::string& theEnd) {
  // The size is compared first because the unsigned subtraction would wrap round for a theEnd
  // longer than theWhole.
  return theWhole.size() >= theEnd.size() &&
         theWhole.compare(theWhole.size() - theEnd.size(), theEnd.size(), theEnd) == 0;
}

}  // namespace scenarios
