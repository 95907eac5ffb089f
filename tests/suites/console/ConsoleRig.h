// What a rig does for the console-run suite: lays out an installation whose
// Java side plays a scenario, runs `launchsvc -d` in it to its end, and
// reads back what the run left: output, exit code, log lines and what the
// Java side saw.
#ifndef LAUNCHSVC_TESTS_SUITES_CONSOLE_CONSOLERIG_H
#define LAUNCHSVC_TESTS_SUITES_CONSOLE_CONSOLERIG_H

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "LogBlock.h"
#include "LogLock.h"

namespace suites {

// The rigs the console suites run on, for rows one of them cannot show.
enum class ConsoleRigKind {
  kHost,  // the real JVM and the stand-in
  kWine,  // the JVM double under Wine
};

// What follows -d on the command line.
enum class PropertiesArgument {
  kNone,          // nothing: the installation's own properties file
  kWithBlanks,    // a file below config/ whose name has blanks
  kOutsideAscii,  // a file whose name has characters of the rig's code page beyond ASCII
  // Typed as they are, whatever the ANSI code page holds of them:
  kLatinAndEuro,  // "café €uro.properties": characters code page 1252 holds
  kCyrillic,      // "Свойства\x.properties": a folder 1252 cannot hold
  kCjk,           // "a\日本.properties": a file 1252 cannot hold
};

// How a run is set up and what the test does while it runs.
struct RunSetup {
  PropertiesArgument properties = PropertiesArgument::kNone;
  // Something where the log should go, laid out before the start.
  std::optional<LogBlock> logBlock;
  // A lock another process holds on the log for the whole run.
  std::optional<testsupport::LogLock> logLock;
  // Ctrl-C once main waits (scenario waits-for-cleanup).
  bool pressCtrlC = false;
};

// How a console run ended.
struct ConsoleEnd {
  bool ended = false;  // false: still running at the rig's timeout
  int signal = 0;      // the signal that ended it, 0 when it exited
  int exitCode = -1;
  std::string standardOutput;
  std::string standardError;
};

// What the Java side did, in terms every rig can show.
enum class JavaSaw {
  kMainReturned,            // main(String[]) ran and returned
  kNoShellClass,            // the shell class was looked for and is not there
  kStaticInitializerThrew,  // the class's static initializer threw
  kNoMainMethod,            // the class was initialized and has no main(String[])
  kMainThrew,               // main ended with an uncaught exception
};

class ConsoleRig {
 public:
  virtual ~ConsoleRig() = default;

  // The line end of the program's text output.
  virtual std::string LineEnd() const = 0;
  // Runs `launchsvc -d` in a fresh installation whose Java side plays
  // theScenario (a scenario name of java/fixtures/scenarios), set up as
  // theSetup says.
  virtual ConsoleEnd Run(const std::string& theScenario, const RunSetup& theSetup) = 0;
  ConsoleEnd Run(const std::string& theScenario) { return Run(theScenario, RunSetup{}); }
  // Whether what the Java side recorded shows theEvent.
  virtual bool Saw(JavaSaw theEvent) const = 0;
  // How the JVM describes, on standard error, the exception that ended
  // main's thread for theEvent; empty when the rig's JVM adds nothing of
  // its own.
  virtual std::string DescribedException(JavaSaw theEvent) const = 0;
  // A misuse of JNI the rig noticed; empty when none.
  virtual std::string JniMisuse() const = 0;
  // The texts of the run's ERROR log lines; std::nullopt where the rig
  // does not read the log back.
  virtual std::optional<std::vector<std::string>> LogErrors() const = 0;
  // The arguments main got, in UTF-8; std::nullopt when main never ran.
  virtual std::optional<std::vector<std::string>> MainArguments() const = 0;
  // Whether main's arguments came as a String[].
  virtual bool MainGotStringArray() const = 0;
  // The properties path the last run named (or the installation's own), in
  // UTF-8, as main should get it.
  virtual std::string ExpectedPropertiesPath() const = 0;
  // Whether the file main was given exists as far as the Java side could
  // tell; std::nullopt where the rig's Java side cannot look.
  virtual std::optional<bool> MainArgumentExists() const = 0;
  // Whether the class's cleanup() ran, and how often.
  virtual int CleanupCalls() const = 0;
  // Whether the run left the log's blocked place exactly as it was laid out.
  virtual bool LogBlockUnchanged() const = 0;
  // Output, error and record of the run, for failure messages.
  virtual std::string Transcript() const = 0;
};

// The suite's parameter: how a rig's binary makes a fresh driver per case,
// under the rig's name, which a failing case prints (PrintTo).
struct ConsoleRigMaker {
  const char* rig;
  std::function<std::unique_ptr<ConsoleRig>()> make;

  std::unique_ptr<ConsoleRig> operator()() const { return make(); }
};

inline void PrintTo(const ConsoleRigMaker& theMaker, std::ostream* theStream) {
  *theStream << theMaker.rig << " rig";
}

}  // namespace suites

#endif
