// The console run of launchsvc in a laid-out installation whose private
// runtime is the JVM double: what it prints, its exit code (1 when the JVM
// or the application failed), and what it asked of the JVM according to
// the double's record.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

#include "CaseName.h"
#include "ConsoleRun.h"
#include "ExpectedTexts.h"

namespace consoletest {
namespace {

using windowstest::CountLines;
using windowstest::LinesStartingWith;
using windowstest::RecordLines;
using windowstest::Show;

// No misuse the double noticed, and every thread launchsvc attached it
// detached again.
void ExpectCleanJniUse(const RecordLines& theRecord) {
  EXPECT_TRUE(LinesStartingWith(theRecord, "warning").empty()) << Show(theRecord);
  EXPECT_TRUE(LinesStartingWith(theRecord, "fault").empty()) << Show(theRecord);
  EXPECT_EQ(Attaches(theRecord), Detaches(theRecord)) << Show(theRecord);
}

std::string FullPath(const std::string& thePath) {
  char full[MAX_PATH * 4];
  DWORD length = GetFullPathNameA(thePath.c_str(), sizeof full, full, nullptr);
  return length == 0 || length >= sizeof full ? thePath : std::string(full, length);
}

bool SamePath(const std::string& theFirst, const std::string& theSecond) {
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, FullPath(theFirst).c_str(), -1,
                        FullPath(theSecond).c_str(), -1) == CSTR_EQUAL;
}

struct CompletedCase {
  const char* what;
  PrivateJreContent library;
  const char* stem;
};

class CompletedRunTest : public testing::TestWithParam<CompletedCase> {};

TEST_P(CompletedRunTest, RunsMainWithTheDefaultPropertiesAndEndsWithZero) {
  Installation installation(GetParam().library, GetParam().stem);
  ConsoleRun run = RunConsole(installation, "returns-at-once");

  EXPECT_EQ(run.process.standardOutput, Banner() + ClosingLine());
  EXPECT_EQ(run.process.standardError, "");
  EXPECT_EQ(run.process.exitCode, 0);
  const RecordLines& record = run.record;
  EXPECT_EQ(CountLines(record,
                       "JNI_CreateJavaVM version=0x10008 options=1 ignoreUnrecognized=1 "
                       "option0=" +
                           installation.ClassPathOption()),
            1u)
      << Show(record);
  EXPECT_EQ(
      LinesStartingWith(record, "main "),
      (RecordLines{"main args=1 arg0=" + installation.DefaultPropertiesPath(), "main returns"}))
      << Show(record);
  EXPECT_EQ(LinesStartingWith(record, "NewObjectArray "),
            (RecordLines{"NewObjectArray length=1 class=java/lang/String initial=null"}))
      << "main's arguments are a String[]\n"
      << Show(record);
  ExpectCleanJniUse(record);
  EXPECT_GE(Attaches(record), 1u) << "main runs on a thread of its own\n" << Show(record);
  std::vector<std::string> infos = testsupport::TextsAt(run.log, "INFO");
  EXPECT_EQ(std::count(infos.begin(), infos.end(),
                       expected::JvmCreatedLine(installation.JvmLibraryText())),
            1)
      << testsupport::Show(run.log);

  if (GetParam().library.jre == PrivateJre::kWithRuntime) {
    const std::string prefix = "variant with-runtime runtime=";
    RecordLines variant = LinesStartingWith(record, prefix);
    ASSERT_EQ(variant.size(), 1u) << Show(record);
    EXPECT_TRUE(SamePath(variant[0].substr(prefix.size()),
                         windowstest::AnsiPath(installation.RuntimeDll())))
        << variant[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Installations, CompletedRunTest,
    testing::Values(CompletedCase{"plain", PrivateJre::kScenario, "launchsvc-console"},
                    // jvm.dll needs a DLL of privatejre\bin: only the retry
                    // with the altered search path loads it.
                    CompletedCase{"runtime DLL", PrivateJre::kWithRuntime, "launchsvc-console"},
                    CompletedCase{"blank in root", PrivateJre::kScenario, "launchsvc console"}));

struct NoJvmCase {
  const char* what;
  PrivateJreContent library;
  const char* scenario;
  bool recorded;  // whether the double was loaded at all
  // The ERROR line that says why, given the full path of the JVM library.
  std::string (*reason)(const std::string& theLibrary);
};

void PrintTo(const NoJvmCase& theCase, std::ostream* theStream) { *theStream << theCase.what; }

class NoJvmTest : public testing::TestWithParam<NoJvmCase> {};

TEST_P(NoJvmTest, SaysSoBetweenBannerAndClosingLineAndEndsWithOne) {
  Installation installation(GetParam().library, "launchsvc-console");
  ConsoleRun run = RunConsole(installation, GetParam().scenario);

  EXPECT_EQ(run.process.standardOutput, Banner() + ClosingLine());
  EXPECT_EQ(run.process.standardError, FailedToCreateJvm());
  EXPECT_EQ(run.process.exitCode, 1);
  EXPECT_EQ(testsupport::TextsAt(run.log, "ERROR"),
            (std::vector<std::string>{GetParam().reason(installation.JvmLibraryText()),
                                      expected::kJvmStartFailedLine}))
      << testsupport::Show(run.log);
  if (!GetParam().recorded) {
    EXPECT_TRUE(run.record.empty()) << Show(run.record);
    return;
  }
  EXPECT_EQ(CountLines(run.record, "JNI_CreateJavaVM -> JNI_ERR (scenario create-fails)"), 1u)
      << Show(run.record);
  // Nothing is asked of a VM that is not there.
  EXPECT_EQ(run.record.back(), "JNI_CreateJavaVM -> JNI_ERR (scenario create-fails)")
      << Show(run.record);
}

std::string NotAWindowsDll(const std::string& theLibrary) {
  return expected::JvmLibraryNotALibraryLine(theLibrary, "a Windows DLL");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoJvmTest,
    testing::Values(
        NoJvmCase{"no jvm.dll", PrivateJre::kNone, "returns-at-once", false,
                  expected::JvmLibraryMissingLine},
        // The double importing a DLL that privatejre\bin lacks.
        NoJvmCase{"runtime DLL missing", PrivateJre::kRuntimeMissing, "returns-at-once", false,
                  expected::JvmLibraryDependencyMissingLine},
        NoJvmCase{"no JNI_CreateJavaVM", PrivateJre::kWithoutCreate, "returns-at-once", false,
                  expected::JvmLibraryWithoutCreateLine},
        // Told by its header, before it is loaded.
        NoJvmCase{"32-bit jvm.dll", PrivateJre::k32Bit, "returns-at-once", false,
                  expected::JvmLibrary32BitLine},
        NoJvmCase{"text file", PrivateJre::kNotALibrary, "returns-at-once", false, NotAWindowsDll},
        // Files that end before the header that is read.
        NoJvmCase{"empty jvm.dll", PrivateJre::kEmpty, "returns-at-once", false, NotAWindowsDll},
        NoJvmCase{"ten bytes of a jvm.dll", PrivateJreContent::Cut(10), "returns-at-once", false,
                  NotAWindowsDll},
        // A jvm.dll where a search by name would find it, none in
        // privatejre: the double is never loaded, so it records nothing.
        NoJvmCase{"jvm.dll beside launchsvc.exe only", PrivateJre::kOnlyBesideProgram,
                  "returns-at-once", false, expected::JvmLibraryMissingLine},
        NoJvmCase{"jvm.dll on PATH only", PrivateJre::kOnlyOnPath, "returns-at-once", false,
                  expected::JvmLibraryMissingLine},
        NoJvmCase{"create fails", PrivateJre::kScenario, "create-fails", true,
                  [](const std::string& theLibrary) {
                    return expected::JvmCreateFailedLine(theLibrary, -1);  // JNI_ERR
                  }}));

// The application cannot run or fails: standard error says what failed
// (the double, as a real JVM, reports the exception a thread detaches
// with), the run closes as usual and exits with 1.
struct FailedCase {
  const char* what;
  const char* scenario;
  std::string standardError;  // shows once
  std::string recorded;       // a line of the double's record
  // Attach lines of the record that attached nothing.
  std::size_t failedAttaches;
};

class FailedRunTest : public testing::TestWithParam<FailedCase> {};

TEST_P(FailedRunTest, SaysWhatFailedClosesAndEndsWithOne) {
  const FailedCase& c = GetParam();
  Installation installation(PrivateJre::kScenario, "launchsvc-console");
  ConsoleRun run = RunConsole(installation, c.scenario);

  EXPECT_EQ(run.process.exitCode, 1);
  EXPECT_EQ(run.process.standardOutput, Banner() + ClosingLine());
  std::size_t shown = 0;
  for (std::size_t at = run.process.standardError.find(c.standardError); at != std::string::npos;
       at = run.process.standardError.find(c.standardError, at + 1)) {
    ++shown;
  }
  EXPECT_EQ(shown, 1u) << run.process.standardError;
  EXPECT_EQ(CountLines(run.record, c.recorded), 1u) << Show(run.record);
  EXPECT_TRUE(LinesStartingWith(run.record, "fault").empty()) << Show(run.record);
  EXPECT_TRUE(LinesStartingWith(run.record, "warning").empty()) << Show(run.record);
  EXPECT_EQ(Attaches(run.record), Detaches(run.record) + c.failedAttaches) << Show(run.record);
}

const std::string kEnd = testsupport::NativeLineEnd();
const std::string kShell = "com/talvik/service/ServiceShell";

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedRunTest,
    testing::Values(
        // The other failures are the console-run suite's rows
        // (tests/suites/console). Host: a real JVM's attach does not fail
        // on demand, so this one stays the Wine rig's.
        FailedCase{"attach fails", "attach-fails", "Attach of " + kShell + " thread failed" + kEnd,
                   "AttachCurrentThread version=0x10008 name=null group=null -> JNI_ERR (scenario "
                   "attach-fails)",
                   1}),
    testsupport::CaseNameFrom<&FailedCase::what>{});

}  // namespace
}  // namespace consoletest
