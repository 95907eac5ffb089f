// The console-run suite under Wine: launchsvc.exe with the JVM double as
// its private runtime's jvm.dll, what the Java side saw read from the
// double's record.
#include <memory>

#include "ConsoleRun.h"
#include "ConsoleRunSuite.h"

namespace consoletest {
namespace {

using suites::JavaSaw;
using windowstest::CountLines;
using windowstest::LinesStartingWith;

const std::string kShell = "com/talvik/service/ServiceShell";

class WineConsoleRig : public suites::ConsoleRig {
 public:
  std::string LineEnd() const override { return testsupport::NativeLineEnd(); }

  suites::ConsoleEnd Run(const std::string& theScenario) override {
    itsInstallation = std::make_unique<Installation>(JvmLibrary::kPlain, "launchsvc-console");
    itsRun = RunConsole(*itsInstallation, theScenario);
    suites::ConsoleEnd end;
    end.ended = true;  // RunConsole fails the test on a run past its timeout
    end.signal = itsRun.process.signal;
    end.exitCode = itsRun.process.exitCode;
    end.standardOutput = itsRun.process.standardOutput;
    end.standardError = itsRun.process.standardError;
    return end;
  }

  // The calls the double answered, as its record lists them.
  bool Saw(JavaSaw theEvent) const override {
    const windowstest::RecordLines& record = itsRun.record;
    switch (theEvent) {
      case JavaSaw::kMainReturned:
        return LinesStartingWith(record, "main ") ==
               windowstest::RecordLines{"main args=1 arg0=" + itsInstallation->DefaultPropertiesPath(),
                                        "main returns"};
      case JavaSaw::kNoShellClass: return CountLines(record, "FindClass " + kShell + " -> null") == 1;
      case JavaSaw::kStaticInitializerThrew:
        return CountLines(record, "FindClass " + kShell +
                                      " -> null (its static initializer threw)") == 1;
      case JavaSaw::kNoMainMethod:
        return CountLines(record, "GetStaticMethodID " + kShell +
                                      " main ([Ljava/lang/String;)V -> null") == 1;
      case JavaSaw::kMainThrew:
        return CountLines(record, "main throws java.lang.IllegalStateException") == 1;
    }
    return false;
  }

  // The double describes an exception as a JVM does, without frames.
  std::string DescribedException(JavaSaw theEvent) const override {
    const std::string end = testsupport::NativeLineEnd();
    switch (theEvent) {
      case JavaSaw::kNoMainMethod:
        return "Exception in thread \"Thread-0\" java.lang.NoSuchMethodError: main" + end;
      case JavaSaw::kMainThrew:
        return "Exception in thread \"Thread-0\" java.lang.IllegalStateException: thrown by "
               "the scenario's main" +
               end;
      default: return "";
    }
  }

  // What the double noticed, and a thread attached that never detached.
  std::string JniMisuse() const override {
    const windowstest::RecordLines& record = itsRun.record;
    std::string misuse;
    for (const char* prefix : {"warning", "fault"}) {
      for (const std::string& line : LinesStartingWith(record, prefix)) misuse += line + "\n";
    }
    if (Attaches(record) != Detaches(record)) misuse += "attaches and detaches differ\n";
    return misuse;
  }

  // The log folder is the prefix account's own, shared by every run: the
  // Wine rig reads no run's log lines back here.
  std::optional<std::vector<std::string>> LogErrors() const override { return std::nullopt; }

  std::string Transcript() const override {
    return "standard output:\n" + itsRun.process.standardOutput + "standard error:\n" +
           itsRun.process.standardError + "record:\n" + windowstest::Show(itsRun.record);
  }

 private:
  std::unique_ptr<Installation> itsInstallation;
  ConsoleRun itsRun;
};

std::unique_ptr<suites::ConsoleRig> MakeWineConsoleRig() {
  return std::make_unique<WineConsoleRig>();
}

}  // namespace
}  // namespace consoletest

namespace suites {

INSTANTIATE_TEST_SUITE_P(Wine, ConsoleRunSuite,
                         testing::Combine(testing::Values(ConsoleRigMaker{
                                              "Wine", consoletest::MakeWineConsoleRig}),
                                          testing::ValuesIn(ConsoleRunCases())),
                         ConsoleRunCaseName);

}  // namespace suites
