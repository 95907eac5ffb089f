// One console run of an installation's launchsvc (`launchsvc -d ...`) in a
// fresh user profile, running while the test works with it, and the texts
// such a run prints.
#ifndef LAUNCHSVC_TESTS_JVM_SCENARIOS_CONSOLERUN_H
#define LAUNCHSVC_TESTS_JVM_SCENARIOS_CONSOLERUN_H

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ChildProfile.h"
#include "Installation.h"
#include "RunningProcess.h"
#include "ScenarioRecord.h"

namespace scenarios {

// What the console run prints on standard output and error.
extern const std::string kStartedText;
extern const std::string kShutdownInitiatedText;
extern const std::string kClosingText;
extern const std::string kNoMainClassText;
extern const std::string kJvmNotCreatedText;

// How long any one thing may take before the test gives up on it: a JVM
// start on a busy machine takes seconds, never this long.
constexpr std::chrono::seconds kPatience{30};

using Arguments = std::vector<std::string>;
using Environment = std::vector<std::pair<std::string, std::string>>;
// What a test does to the run's fresh profile before the program starts.
using ProfileSetup = std::function<void(const testsupport::ChildProfile&)>;

class ConsoleRun {
 public:
  // Starts the installation's program with theArguments after argv[0], the
  // profile's variables, the record file's variable and theEnvironment. The
  // JVM option variables of this process (JAVA_TOOL_OPTIONS and the like)
  // are removed first, so the JVM gets the program's options and the JNI
  // checks (JniCheck.h) alone; a JAVA_TOOL_OPTIONS in theEnvironment
  // replaces the checks. theSetup, if any, runs on the profile before the
  // start.
  explicit ConsoleRun(const Installation& theInstallation, const Arguments& theArguments = {"-d"},
                      const Environment& theEnvironment = {},
                      const ProfileSetup& theSetup = nullptr);
  // The test fails when the JNI checks reported a misused call on standard
  // error, whether or not it waited for the end.
  ~ConsoleRun();
  ConsoleRun(const ConsoleRun&) = delete;
  ConsoleRun& operator=(const ConsoleRun&) = delete;

  testsupport::RunningProcess& Process() { return *itsProcess; }
  bool Running() { return itsProcess->Running(); }
  bool Send(testsupport::ChildSignal theSignal) { return itsProcess->Send(theSignal); }

  ScenarioRecord Record() const { return ScenarioRecord(itsInstallation.RecordFile()); }
  // Waits until the scenario class has recorded theLine.
  bool WaitForRecord(const std::string& theLine, std::chrono::milliseconds theTimeout = kPatience);
  // Waits until standard output holds theText.
  bool WaitForOutput(const std::string& theText, std::chrono::milliseconds theTimeout = kPatience);
  // Waits for the end of the run; std::nullopt when it still runs after
  // the timeout (it is killed with this object). Standard output comes
  // without the JVM's own warning lines ("[0.002s][warning][perf,memops]
  // ..."): they tell of the machine, such as another process's lock on a
  // /tmp/hsperfdata file, not of the program; nor does it hold the JNI
  // checks' report on signal handlers (JniCheck.h). Standard error comes
  // without the JVM's line naming the options of JAVA_TOOL_OPTIONS.
  std::optional<testsupport::ProcessResult> WaitForEnd(
      std::chrono::milliseconds theTimeout = kPatience);

  std::filesystem::path LogFile() const;
  std::string Log() const { return ReadFile(LogFile()); }
  // Where a service run's standard output and error go, beside the log;
  // empty while there is no such file.
  std::filesystem::path OutputLogFile() const;
  std::string OutputLog() const;

  // Standard output and error so far and the record, for failure messages.
  std::string Transcript() const;

 private:
  const Installation& itsInstallation;
  testsupport::ChildProfile itsProfile;
  std::optional<testsupport::RunningProcess> itsProcess;
};

// How many times theText occurs in theWhole.
std::size_t Occurrences(const std::string& theWhole, const std::string& theText);
// theOutput without the lines the JVM's unified logging writes for warnings.
std::string WithoutJvmWarnings(const std::string& theOutput);
// theText without the stack frame lines of a Java stack trace ("\tat ..."
// and "\t... N more"), which name the JDK's own frames too.
std::string WithoutStackFrames(const std::string& theText);
// Whether theWhole ends with theEnd.
bool EndsWith(const std::string& theWhole, const std::string& theEnd);

}  // namespace scenarios

#endif
