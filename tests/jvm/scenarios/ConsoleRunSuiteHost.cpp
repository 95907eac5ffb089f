// The console suites on the host: launchsvc with the real JVM, the Java
// side played by the scenario jars, what it saw read from the scenario
// record, the log from the run's profile.
#include <map>
#include <memory>
#include <stdexcept>

#include "ConsoleRun.h"
#include "ConsoleRunSuite.h"
#include "LogBlockedRunSuite.h"
#include "LogLines.h"
#include "LogLockHolder.h"
#include "MainArgumentSuite.h"

namespace scenarios {
namespace {

using suites::JavaSaw;

// The map is built once, on the first call. A name it lacks throws rather than falling back to
// some jar, so a scenario added to the shared suites has to be entered here too.
Jar JarOf(const std::string& theScenario) {
  static const std::map<std::string, Jar> kJars = {
      {"returns-at-once", Jar::kReturnsAtOnce},
      {"waits-for-cleanup", Jar::kWaitsForCleanup},
      {"no-shell-class", Jar::kNoShellClass},
      {"static-initializer-fails", Jar::kStaticInitializerFails},
      {"no-main-method", Jar::kNoMainMethod},
      {"throws-from-main", Jar::kThrowsFromMain},
  };
  auto found = kJars.find(theScenario);
  if (found == kJars.end()) throw std::invalid_argument("no jar for scenario " + theScenario);
  return found->second;
}

// One rig serves one run: Run() fills the members, and the queries after it read the finished
// run's record, log or folders. Except for Transcript(), those that use itsRun dereference it
// unchecked, so Run() must come first.
class HostConsoleRig : public suites::ConsoleRig {
 public:
  std::string LineEnd() const override { return "\n"; }

  suites::ConsoleEnd Run(const std::string& theScenario,
                         const suites::RunSetup& theSetup) override {
    itsInstallation = std::make_unique<Installation>(JarOf(theScenario));
    Arguments arguments{"-d"};
    // With PropertiesArgument::kNone the path is not put on the command line, yet it is kept:
    // ExpectedPropertiesPath() then answers with the installation's default file.
    itsPropertiesFile = itsInstallation->DefaultPropertiesFile();
    if (theSetup.properties != suites::PropertiesArgument::kNone) {
      itsPropertiesFile =
          itsInstallation->Root() / "config" / PropertiesFileName(theSetup.properties);
      // Some names hold a folder of their own: for kCjk the parent is config/a, so both levels
      // have to exist before the file is written.
      std::filesystem::create_directories(itsPropertiesFile.parent_path());
      WriteFile(itsPropertiesFile, "scenario.case=given\n");
      arguments.push_back(itsPropertiesFile.string());
    }
    // Stays empty when the case asks for neither a block nor a lock. If both are set, only the
    // block is laid.
    ProfileSetup setup;
    if (theSetup.logBlock) {
      // The profile's folder is known only from the callback's argument, so the block is laid in
      // there. The block is captured by value, while the results go into the rig through this.
      setup = [this, block = *theSetup.logBlock](const testsupport::ChildProfile& theProfile) {
        itsLocalAppDataLow = theProfile.LocalAppDataLow();
        suites::LayLogBlock(itsLocalAppDataLow, block);
        // Described after the block is laid, so that LogBlockUnchanged() compares against the
        // block itself and not against the folder before it.
        itsBlockBefore = suites::DescribeOrbentFolder(itsLocalAppDataLow);
      };
    } else if (theSetup.logLock) {
      // Held until the rig goes, past the run's end.
      setup = [this, lock = *theSetup.logLock](const testsupport::ChildProfile& theProfile) {
        itsLockHolder = std::make_unique<testsupport::LogLockHolder>(
            lock, testsupport::LogFileBelow(theProfile.LocalAppDataLow()));
      };
    }
    // The JVM reads file names in the locale's encoding.
    itsRun = std::make_unique<ConsoleRun>(*itsInstallation, arguments,
                                          Environment{{"LC_ALL", "C.UTF-8"}}, setup);
    suites::ConsoleEnd end;
    // The signal waits for main's own record line, so it cannot arrive before main has got that
    // far. If the line never comes or the signal cannot be sent, the end goes back without being
    // marked as ended.
    if (theSetup.pressCtrlC) {
      if (!itsRun->WaitForRecord("main-waiting") ||
          !itsRun->Send(testsupport::ChildSignal::kInterrupt)) {
        return end;
      }
    }
    // No result means the run did not end in the time allowed; ended is then left unset, along
    // with the exit code and the output.
    if (std::optional<testsupport::ProcessResult> result = itsRun->WaitForEnd()) {
      end.ended = true;
      end.signal = result->signal;
      end.exitCode = result->exitCode;
      end.standardOutput = result->standardOutput;
      end.standardError = result->standardError;
    }
    return end;
  }

  // What the scenario classes record at each step.
  bool Saw(JavaSaw theEvent) const override {
    ScenarioRecord record = itsRun->Record();
    switch (theEvent) {
      case JavaSaw::kMainReturned: return record.Has("main-returning");
      // No class of the scenario ever ran.
      case JavaSaw::kNoShellClass: return record.Lines().empty();
      // The evidence is how far the class got: this line for an initializer that was entered,
      // "class-initialized" below for one that ran through before main was looked up.
      case JavaSaw::kStaticInitializerThrew: return record.Has("class-initializing");
      case JavaSaw::kNoMainMethod: return record.Has("class-initialized");
      case JavaSaw::kMainThrew: return record.Has("main-throwing");
    }
    return false;
  }

  // The real JVM's description of the exception and its first frame.
  std::string DescribedException(JavaSaw theEvent) const override {
    switch (theEvent) {
      case JavaSaw::kNoMainMethod:
        return "java.lang.NoSuchMethodError: static Lcom/talvik/service/ServiceShell;.main("
               "[Ljava/lang/String;)V\n";
      // Stops at the open parenthesis, before the frame's source position, so it can match only
      // the beginning of the printed trace.
      case JavaSaw::kMainThrew:
        return "java.lang.IllegalStateException: thrown by the scenario's main\n"
               "\tat com.talvik.service.ServiceShell.main(";
      default: return "";
    }
  }

  // The JNI checks' reports fail the test from ConsoleRun itself.
  std::string JniMisuse() const override { return ""; }

  // The optional always holds a value here: a log without ERROR lines gives an empty list, not
  // nullopt.
  std::optional<std::vector<std::string>> LogErrors() const override {
    return testsupport::TextsAt(testsupport::ParseLogLines(itsRun->Log()), "ERROR");
  }

  std::optional<std::vector<std::string>> MainArguments() const override {
    ScenarioRecord record = itsRun->Record();
    std::vector<std::string> count = record.Values("args");
    // Unless exactly one "args" line exists, main's arguments are unknown: none means it recorded
    // nothing, two that it recorded them twice.
    if (count.size() != 1) return std::nullopt;
    std::vector<std::string> arguments;
    for (int i = 0; i < std::stoi(count[0]); ++i) {
      std::vector<std::string> value = record.Values("arg " + std::to_string(i));
      // A placeholder keeps the later arguments in position. With "args" 2 and no "arg 1" line,
      // the second entry reads "(recorded 0 times)", which a failed comparison then shows.
      arguments.push_back(
          value.size() == 1 ? value[0] : "(recorded " + std::to_string(value.size()) + " times)");
    }
    return arguments;
  }

  bool MainGotStringArray() const override {
    return itsRun->Record().Values("args-class") == std::vector<std::string>{"[Ljava.lang.String;"};
  }

  // As the record escapes it.
  std::string ExpectedPropertiesPath() const override {
    return EscapedUtf8(itsPropertiesFile.string());
  }

  // A missing or repeated line gives false, not nullopt, since the whole list is compared with a
  // single "true".
  std::optional<bool> MainArgumentExists() const override {
    return itsRun->Record().Values("arg-exists 0") == std::vector<std::string>{"true"};
  }

  int CleanupCalls() const override {
    return static_cast<int>(itsRun->Record().Values("cleanup").size());
  }

  // An empty path means no block was laid, which counts as a failure rather than as nothing
  // changed.
  bool LogBlockUnchanged() const override {
    return !itsLocalAppDataLow.empty() &&
           suites::DescribeOrbentFolder(itsLocalAppDataLow) == itsBlockBefore;
  }

  // May be called before Run() has made a run, and is then empty.
  std::string Transcript() const override { return itsRun ? itsRun->Transcript() : ""; }

 private:
  static std::string PropertiesFileName(suites::PropertiesArgument theArgument) {
    switch (theArgument) {
      case suites::PropertiesArgument::kWithBlanks: return "given with blanks.properties";
      // Two-, three- and four-byte characters of UTF-8.
      case suites::PropertiesArgument::kOutsideAscii:
        return "\u0416\u0443\u043a caf\u00e9 \u20acuro \U0001F41E.properties";
      // Windows-1252 has both characters, but ISO 8859-1 has no euro sign.
      case suites::PropertiesArgument::kLatinAndEuro: return "caf\u00e9 \u20acuro.properties";
      case suites::PropertiesArgument::kCyrillic:
        return "\u0421\u0432\u043e\u0439\u0441\u0442\u0432\u0430/x.properties";
      case suites::PropertiesArgument::kCjk: return "a/\u65e5\u672c.properties";
      case suites::PropertiesArgument::kNone: break;
    }
    return "";
  }

  std::filesystem::path itsPropertiesFile;
  std::filesystem::path itsLocalAppDataLow;
  std::string itsBlockBefore;
  // Declared before the run, so it is destroyed after it: the lock outlasts the process.
  std::unique_ptr<testsupport::LogLockHolder> itsLockHolder;
  // The run refers to its installation: declared after it, it ends first.
  std::unique_ptr<Installation> itsInstallation;
  std::unique_ptr<ConsoleRun> itsRun;
};

std::unique_ptr<suites::ConsoleRig> MakeHostConsoleRig() {
  return std::make_unique<HostConsoleRig>();
}

}  // namespace
}  // namespace scenarios

namespace suites {

// The instantiations stand in namespace suites because the macro needs the suite's class and its
// generated names in scope. Combine pairs the one host rig with each case.
INSTANTIATE_TEST_SUITE_P(Host, ConsoleRunSuite,
                         testing::Combine(testing::Values(ConsoleRigMaker{
                                              "Host", scenarios::MakeHostConsoleRig}),
                                          testing::ValuesIn(ConsoleRunCases())),
                         ConsoleRunCaseName);

// Unlike ConsoleRunCases(), this list is asked for by rig kind, so the host runs the cases meant
// for kHost.
INSTANTIATE_TEST_SUITE_P(
    Host, MainArgumentSuite,
    testing::Combine(testing::Values(ConsoleRigMaker{"Host", scenarios::MakeHostConsoleRig}),
                     testing::ValuesIn(MainArgumentCases(ConsoleRigKind::kHost))),
    MainArgumentCaseName);

INSTANTIATE_TEST_SUITE_P(
    Host, LogBlockedRunSuite,
    testing::Combine(testing::Values(ConsoleRigMaker{"Host", scenarios::MakeHostConsoleRig}),
                     testing::ValuesIn(LogBlockedCases(ConsoleRigKind::kHost))),
    LogBlockedCaseName);

}  // namespace suites
