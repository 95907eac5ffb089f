// The console suites under Wine: launchsvc.exe with the JVM double as its
// private runtime's jvm.dll, what the Java side saw read from the double's
// record.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "ChildProfile.h"
#include "ConsoleRun.h"
#include "ConsoleRunSuite.h"
#include "LogBlockedRunSuite.h"
#include "LogLockHolder.h"
#include "MainArgumentSuite.h"

namespace consoletest {
namespace {

using suites::JavaSaw;
using windowstest::CountLines;
using windowstest::LinesStartingWith;

const std::string kShell = "com/talvik/service/ServiceShell";

namespace fs = std::filesystem;

// The log's folders below the account's LocalAppDataLow, which every run
// of launchsvc in the prefix shares (the test binary holds its resource
// lock): ORBENT is set aside while the block stands in its place, and put
// back with this object.
class OrbentFolderSetAside {
 public:
  explicit OrbentFolderSetAside(const fs::path& theLocalAppDataLow)
      : itsOrbent(theLocalAppDataLow / "ORBENT"),
        itsAside(theLocalAppDataLow / "ORBENT.set-aside-by-test") {
    fs::create_directories(theLocalAppDataLow);
    fs::remove_all(itsAside);
    if (fs::exists(itsOrbent)) fs::rename(itsOrbent, itsAside);
  }
  ~OrbentFolderSetAside() {
    std::error_code ignored;
    fs::remove_all(itsOrbent, ignored);
    if (fs::exists(itsAside, ignored)) fs::rename(itsAside, itsOrbent, ignored);
  }
  OrbentFolderSetAside(const OrbentFolderSetAside&) = delete;
  OrbentFolderSetAside& operator=(const OrbentFolderSetAside&) = delete;

 private:
  fs::path itsOrbent;
  fs::path itsAside;
};

std::wstring WideFromAnsi(const std::string& theText) {
  int size =
      MultiByteToWideChar(CP_ACP, 0, theText.data(), static_cast<int>(theText.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) {
    MultiByteToWideChar(CP_ACP, 0, theText.data(), static_cast<int>(theText.size()), wide.data(),
                        size);
  }
  return wide;
}

std::string C1Controls() {
  std::string bytes;
  for (int byte = 0x80; byte <= 0x9F; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}

class WineConsoleRig : public suites::ConsoleRig {
 public:
  std::string LineEnd() const override { return testsupport::NativeLineEnd(); }

  suites::ConsoleEnd Run(const std::string& theScenario,
                         const suites::RunSetup& theSetup) override {
    itsInstallation = std::make_unique<Installation>(PrivateJre::kScenario, "launchsvc-console");
    std::vector<std::string> arguments;
    itsExpectedPath = windowstest::Utf8FromAnsi(itsInstallation->DefaultPropertiesPath());
    bool inUtf8 = false;
    if (const wchar_t* typed = TypedPropertiesName(theSetup.properties)) {
      // In UTF-8, so the command line carries it whole.
      fs::path file = itsInstallation->Root() / "config" / typed;
      fs::create_directories(file.parent_path());
      std::ofstream(file) << "scenario.case=given\n";
      itsExpectedPath = windowstest::Utf8FromWide(file.wstring());
      arguments.push_back(itsExpectedPath);
      inUtf8 = true;
    } else if (theSetup.properties != suites::PropertiesArgument::kNone) {
      // In the ANSI code page, as the command line carries it.
      std::string path = windowstest::AnsiPath(itsInstallation->Root() / "config") + "\\" +
                         PropertiesFileName(theSetup.properties);
      std::ofstream(fs::path(WideFromAnsi(path))) << "scenario.case=given\n";
      itsExpectedPath = windowstest::Utf8FromAnsi(path);
      arguments.push_back(path);
    }
    if (theSetup.logBlock) {
      testsupport::ChildProfile profile;
      itsLocalAppDataLow = profile.LocalAppDataLow();
      itsSetAside = std::make_unique<OrbentFolderSetAside>(itsLocalAppDataLow);
      suites::LayLogBlock(itsLocalAppDataLow, *theSetup.logBlock);
      itsBlockBefore = suites::DescribeOrbentFolder(itsLocalAppDataLow);
    }
    if (theSetup.logLock) {
      testsupport::ChildProfile profile;
      itsLockHolder = std::make_unique<testsupport::LogLockHolder>(
          *theSetup.logLock, testsupport::LogFileBelow(profile.LocalAppDataLow()));
    }
    itsRun = RunConsole(*itsInstallation, theScenario, arguments, inUtf8);
    itsLockHolder.reset();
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
               windowstest::RecordLines{
                   "main args=1 arg0=" + itsInstallation->DefaultPropertiesPath(), "main returns"};
      case JavaSaw::kNoShellClass:
        return CountLines(record, "FindClass " + kShell + " -> null") == 1;
      case JavaSaw::kStaticInitializerThrew:
        return CountLines(record,
                          "FindClass " + kShell + " -> null (its static initializer threw)") == 1;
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

  std::optional<std::vector<std::string>> MainArguments() const override {
    const std::string prefix = "main args=1 arg0=";
    windowstest::RecordLines lines = LinesStartingWith(itsRun.record, "main args=");
    if (lines.size() != 1) return std::nullopt;
    if (lines[0].compare(0, prefix.size(), prefix) != 0) return std::vector<std::string>{lines[0]};
    return std::vector<std::string>{lines[0].substr(prefix.size())};
  }

  bool MainGotStringArray() const override {
    return LinesStartingWith(itsRun.record, "NewObjectArray ") ==
           windowstest::RecordLines{"NewObjectArray length=1 class=java/lang/String initial=null"};
  }

  // The double records main's arguments in UTF-8.
  std::string ExpectedPropertiesPath() const override { return itsExpectedPath; }

  // The double looks for the file main's argument names.
  std::optional<bool> MainArgumentExists() const override {
    return CountLines(itsRun.record, "arg-exists 0 true") == 1;
  }

  int CleanupCalls() const override {
    return static_cast<int>(CountLines(itsRun.record, "cleanup"));
  }

  bool LogBlockUnchanged() const override {
    return !itsLocalAppDataLow.empty() &&
           suites::DescribeOrbentFolder(itsLocalAppDataLow) == itsBlockBefore;
  }

  std::string Transcript() const override {
    return "standard output:\n" + itsRun.process.standardOutput + "standard error:\n" +
           itsRun.process.standardError + "record:\n" + windowstest::Show(itsRun.record);
  }

 private:
  static std::string PropertiesFileName(suites::PropertiesArgument theArgument) {
    switch (theArgument) {
      case suites::PropertiesArgument::kWithBlanks: return "given with blanks.properties";
      case suites::PropertiesArgument::kOutsideAscii: return "x" + C1Controls() + ".properties";
      default: break;
    }
    return "";
  }

  // The name below config\ of a path given as it is typed; null for the
  // others.
  static const wchar_t* TypedPropertiesName(suites::PropertiesArgument theArgument) {
    switch (theArgument) {
      case suites::PropertiesArgument::kLatinAndEuro: return L"caf\u00e9 \u20acuro.properties";
      case suites::PropertiesArgument::kCyrillic:
        return L"\u0421\u0432\u043e\u0439\u0441\u0442\u0432\u0430\\x.properties";
      case suites::PropertiesArgument::kCjk: return L"a\\\u65e5\u672c.properties";
      default: break;
    }
    return nullptr;
  }

  std::unique_ptr<Installation> itsInstallation;
  // The properties path main should get, in UTF-8.
  std::string itsExpectedPath;
  fs::path itsLocalAppDataLow;
  std::unique_ptr<OrbentFolderSetAside> itsSetAside;
  std::string itsBlockBefore;
  std::unique_ptr<testsupport::LogLockHolder> itsLockHolder;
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

INSTANTIATE_TEST_SUITE_P(
    Wine, MainArgumentSuite,
    testing::Combine(testing::Values(ConsoleRigMaker{"Wine", consoletest::MakeWineConsoleRig}),
                     testing::ValuesIn(MainArgumentCases(ConsoleRigKind::kWine))),
    MainArgumentCaseName);

INSTANTIATE_TEST_SUITE_P(
    Wine, LogBlockedRunSuite,
    testing::Combine(testing::Values(ConsoleRigMaker{"Wine", consoletest::MakeWineConsoleRig}),
                     testing::ValuesIn(LogBlockedCases(ConsoleRigKind::kWine))),
    LogBlockedCaseName);

}  // namespace suites
