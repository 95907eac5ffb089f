// The console-run suite on the host: launchsvc with the real JVM, the Java
// side played by the scenario jars, what it saw read from the scenario
// record, the log from the run's profile.
#include <map>
#include <memory>
#include <stdexcept>

#include "ConsoleRun.h"
#include "ConsoleRunSuite.h"
#include "LogLines.h"

namespace scenarios {
namespace {

using suites::JavaSaw;

Jar JarOf(const std::string& theScenario) {
  static const std::map<std::string, Jar> kJars = {
      {"returns-at-once", Jar::kReturnsAtOnce},
      {"no-shell-class", Jar::kNoShellClass},
      {"static-initializer-fails", Jar::kStaticInitializerFails},
      {"no-main-method", Jar::kNoMainMethod},
      {"throws-from-main", Jar::kThrowsFromMain},
  };
  auto found = kJars.find(theScenario);
  if (found == kJars.end()) throw std::invalid_argument("no jar for scenario " + theScenario);
  return found->second;
}

class HostConsoleRig : public suites::ConsoleRig {
 public:
  std::string LineEnd() const override { return "\n"; }

  suites::ConsoleEnd Run(const std::string& theScenario) override {
    itsInstallation = std::make_unique<Installation>(JarOf(theScenario));
    itsRun = std::make_unique<ConsoleRun>(*itsInstallation);
    suites::ConsoleEnd end;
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
      case JavaSaw::kMainThrew:
        return "java.lang.IllegalStateException: thrown by the scenario's main\n"
               "\tat com.talvik.service.ServiceShell.main(";
      default: return "";
    }
  }

  // The JNI checks' reports fail the test from ConsoleRun itself.
  std::string JniMisuse() const override { return ""; }

  std::optional<std::vector<std::string>> LogErrors() const override {
    return testsupport::TextsAt(testsupport::ParseLogLines(itsRun->Log()), "ERROR");
  }

  std::string Transcript() const override { return itsRun ? itsRun->Transcript() : ""; }

 private:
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

INSTANTIATE_TEST_SUITE_P(Host, ConsoleRunSuite,
                         testing::Combine(testing::Values(ConsoleRigMaker{
                                              "Host", scenarios::MakeHostConsoleRig}),
                                          testing::ValuesIn(ConsoleRunCases())),
                         ConsoleRunCaseName);

}  // namespace suites
