// Faults a service run must ride out or end on cleanly, under the stand-in's
// scripted manager: a log it cannot write, a JVM library that cannot create
// a JVM or is missing, an installation path the JVM cannot be given,
// exceptions out of the hosted class, and a manager that refuses the
// dispatch, the handler registration or the first status report (access
// denied).
#include <gtest/gtest.h>

#include <algorithm>

#include "CaseName.h"
#include "ExpectedTexts.h"
#include "LocaleEnvironment.h"
#include "LogBlock.h"
#include "ServiceRun.h"

namespace servicetest {
namespace {

using scenarios::Jar;
using scenarios::PrivateJre;
using scenarios::PrivateJreContent;
using suites::LogBlock;
using Texts = std::vector<std::string>;

// Runs the program as a service with one thing wrong at a time and checks that the run still ends
// in the expected way. Each test builds an installation, starts a ServiceRun on it and waits for
// the process to end before it compares reports, log and scenario lines. Two kinds of exit code
// must be kept apart. The process exits with 0 once a dispatch has run, even if the service
// failed; the failure itself is in the SERVICE_STOPPED report, where 1066 announces a
// service-specific code.
constexpr unsigned kAccessDenied = 5;

// ------------------------------------------------------------ the log blocked

class LogBlockedServiceTest : public ::testing::TestWithParam<LogBlock> {};

TEST_P(LogBlockedServiceTest, StartsStopsAndReportsAsUsual) {
  Installation installation(Jar::kWaitsForCleanup);
  std::filesystem::path localAppDataLow;
  std::string before;
  ServiceRun run(installation, ControlOnceWaiting(1), {}, true,
                 [&](const testsupport::ChildProfile& theProfile) {
                   localAppDataLow = theProfile.LocalAppDataLow();
                   suites::LayLogBlock(localAppDataLow, GetParam());
                   before = suites::DescribeOrbentFolder(localAppDataLow);
                 });
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  EXPECT_EQ(end->standardError, "") << run.Transcript();
  EXPECT_EQ(run.Manager().Reports(), kStartAndStop) << run.Transcript();
  EXPECT_EQ(run.Manager().DispatchEnd(), "stopped") << run.Transcript();
  EXPECT_EQ(run.Scenario().Values("cleanup"), (Texts{"1"})) << run.Transcript();
  EXPECT_TRUE(run.Scenario().Has("main-returning")) << run.Transcript();
  // A log folder that is there takes the service's output file beside the
  // log it cannot write; nothing else changes.
  std::string after = suites::DescribeOrbentFolder(localAppDataLow);
  const std::string outputEntry = "ORBENT/log/" + expected::kOutputLogFileName + " file: ";
  if (std::size_t at = after.find(outputEntry); at != std::string::npos) {
    EXPECT_EQ(GetParam(), LogBlock::kFolderForLogFile);
    EXPECT_EQ(run.Output().startLines.size(), 1u) << run.Transcript();
    after.erase(at, run.OutputLog().size() + outputEntry.size());
  }
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Blocks, LogBlockedServiceTest,
                         ::testing::Values(LogBlock::kFileForOrbentFolder,
                                           LogBlock::kFileForLogFolder,
                                           LogBlock::kFolderForLogFile),
                         [](const ::testing::TestParamInfo<LogBlock>& info) {
                           // The name is used as it comes, without TestName(), so it has to
                           // consist of letters, digits and underscores already.
                           return std::string(suites::LogBlockName(info.param));
                         });

// ------------------------------------------------------------ no JVM made

struct NoJvmCase {
  const char* what;
  PrivateJreContent runtime;
  // Why, given the full path of the JVM library looked at.
  std::string (*reason)(const std::string& theLibrary);
};

void PrintTo(const NoJvmCase& theCase, std::ostream* os) { *os << theCase.what; }

class NoJvmServiceTest : public ::testing::TestWithParam<NoJvmCase> {};

// The libraries that make no JVM on both rigs are rows of the service-run
// suite (tests/suites/service); this one is the host's own.
TEST_P(NoJvmServiceTest, SaysSoAndStopsWithTheServiceSpecificExitCode) {
  Installation installation(Jar::kReturnsAtOnce, GetParam().runtime);
  ServiceRun run(installation, "");
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  // What the service prints goes to its output file.
  EXPECT_EQ(end->standardError, "") << run.Transcript();
  EXPECT_EQ(run.Output().lines, Texts{"Failed to create JVM."}) << run.Transcript();
  // ERROR_SERVICE_SPECIFIC_ERROR (1066) with service-specific code 1.
  EXPECT_EQ(run.Manager().Reports(),
            (std::vector<Report>{Taken(kStartPending, 1, 3000), Taken(kStopped, 0, 0, 1066, 1)}))
      << run.Transcript();
  EXPECT_EQ(run.Manager().DispatchEnd(), "stopped") << run.Transcript();
  EXPECT_EQ(
      run.LogAt("ERROR"),
      (Texts{GetParam().reason(installation.JvmLibrary().string()), expected::kJvmStartFailedLine,
             kShownService +
                 " could not start its JVM and is stopped with service-specific exit code "
                 "1."}))
      << run.Transcript();
  EXPECT_TRUE(run.Scenario().Lines().empty()) << run.Transcript();
}

INSTANTIATE_TEST_SUITE_P(Runtimes, NoJvmServiceTest,
                         ::testing::Values(NoJvmCase{"library cannot be loaded",
                                                     PrivateJre::kNotALibrary,
                                                     [](const std::string& theLibrary) {
                                                       return expected::JvmLibraryNotALibraryLine(
                                                           theLibrary, "an ELF shared library");
                                                     }}),
                         testsupport::CaseNameFrom<&NoJvmCase::what>{});

// ------------------------------------------- a path the JVM cannot be given

struct UnusablePathCase {
  const char* what;
  std::string folder;  // the installation root's name, bytes
  // The locale variables the service is started with.
  testsupport::EnvironmentVariables locale;
  std::string fault;  // after the program's path in the ERROR line
};

void PrintTo(const UnusablePathCase& theCase, std::ostream* os) { *os << theCase.what; }

class UnusablePathServiceTest : public ::testing::TestWithParam<UnusablePathCase> {};

TEST_P(UnusablePathServiceTest, StopsWithItsOwnServiceSpecificExitCodeBeforeAnyJvm) {
  Installation installation(Jar::kReturnsAtOnce, PrivateJre::kScenario, GetParam().folder);
  ServiceRun run(installation, "", testsupport::LocaleEnvironment(GetParam().locale));
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  const std::string sentence = "Failed to start Java service. The path of this executable, " +
                               installation.Program().string() + ", " + GetParam().fault;
  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  EXPECT_EQ(end->standardError, "") << run.Transcript();
  EXPECT_EQ(run.Output().lines, Texts{sentence}) << run.Transcript();
  // ERROR_SERVICE_SPECIFIC_ERROR (1066) with service-specific code 7.
  EXPECT_EQ(run.Manager().Reports(),
            (std::vector<Report>{Taken(kStartPending, 1, 3000), Taken(kStopped, 0, 0, 1066, 7)}))
      << run.Transcript();
  EXPECT_EQ(run.Manager().DispatchEnd(), "stopped") << run.Transcript();
  EXPECT_EQ(
      run.LogAt("ERROR"),
      (Texts{sentence, kShownService + " cannot use its installation path and is stopped with "
                                       "service-specific exit code 7."}))
      << run.Transcript();
  EXPECT_TRUE(run.Scenario().Lines().empty()) << run.Transcript();
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UnusablePathServiceTest,
    ::testing::Values(
        UnusablePathCase{"class path separator",
                         "jars:and:more",
                         {{"LANG", "C.UTF-8"}},
                         "holds ':', which separates the entries of the class path."},
        // 0xE9 is \u00e9 in ISO 8859-1, and no character of UTF-8.
        UnusablePathCase{"no UTF-8",
                         "caf\xE9",
                         {{"LANG", "C.UTF-8"}},
                         "holds characters that the ANSI code page 65001 cannot represent."},
        // Services are often started with LANG=C: the JVM would read
        // the folder's name as ASCII.
        UnusablePathCase{"UTF-8 under LANG=C",
                         "caf\xC3\xA9-root",
                         {{"LANG", "C"}},
                         "holds characters that the ANSI code page 20127 cannot represent."}),
    testsupport::CaseNameFrom<&UnusablePathCase::what>{});

// --------------------------------------------------------- Java exceptions

struct ExceptionCase {
  const char* what;
  Jar jar;
  // Empty where the application ends by itself; otherwise it sends the stop that leads to
  // cleanup().
  std::string script;
  std::string described;  // what standard error shows once
  std::vector<Report> reports;
  // Written without the line about the created JVM, which depends on the run and is put in by the
  // test.
  Texts infos;
  Texts errors;
};

void PrintTo(const ExceptionCase& theCase, std::ostream* os) { *os << theCase.what; }

class JavaExceptionServiceTest : public ::testing::TestWithParam<ExceptionCase> {};

TEST_P(JavaExceptionServiceTest, IsDescribedAndTheServiceStops) {
  const ExceptionCase& c = GetParam();
  Installation installation(c.jar);
  ServiceRun run(installation, c.script);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  EXPECT_EQ(scenarios::Occurrences(run.OutputLog(), c.described), 1u) << run.Transcript();
  EXPECT_EQ(run.Manager().Reports(), c.reports) << run.Transcript();
  EXPECT_EQ(run.Manager().DispatchEnd(), "stopped") << run.Transcript();
  // Every row's JVM exists: its line follows the starting line.
  Texts infos = c.infos;
  infos.insert(infos.begin() + 1, run.JvmCreatedLine());
  EXPECT_EQ(run.LogAt("INFO"), infos) << run.Transcript();
  EXPECT_EQ(run.LogAt("ERROR"), c.errors) << run.Transcript();
}

// The text stops at the opening parenthesis, because the source position that follows in a stack
// trace would change with the scenario's code.
const std::string kDescribedMain =
    "java.lang.IllegalStateException: thrown by the scenario's main\n"
    "\tat com.talvik.service.ServiceShell.main(";
// The cleanup() counted the call before it threw, so main returns.
const std::string kDescribedCleanup =
    "java.lang.IllegalStateException: thrown by the scenario's cleanup, call 1\n"
    "\tat com.talvik.service.ServiceShell.cleanup(";

INSTANTIATE_TEST_SUITE_P(
    Exceptions, JavaExceptionServiceTest,
    ::testing::Values(
        // A failure of the application: ERROR_SERVICE_SPECIFIC_ERROR (1066)
        // with service-specific code 5.
        ExceptionCase{
            "out of main",
            Jar::kThrowsFromMain,
            "",
            kDescribedMain,
            {Taken(kStartPending, 1, 3000), Taken(kRunning, 0, 0), Taken(kStopped, 0, 0, 1066, 5)},
            {kStartingLine, kStartedLine},
            {"Failed to run Java service. main() of class com/talvik/service/ServiceShell "
             "ended with an uncaught exception: java.lang.IllegalStateException: thrown "
             "by the scenario's main",
             kShownService + " ended with an uncaught exception out of main() and is "
                             "stopped with service-specific exit code 5."}},
        // The stop still ends the service as asked for: exit code 0.
        ExceptionCase{"out of cleanup",
                      Jar::kThrowsFromCleanup,
                      ControlOnceWaiting(1),
                      kDescribedCleanup,
                      kStartAndStop,
                      {kStartingLine, kStartedLine, kStoppingLine, kStoppedLine},
                      {}}),
    testsupport::CaseNameFrom<&ExceptionCase::what>{});

// ------------------------------------------------------- the manager refuses

struct RefusalCase {
  const char* what;
  std::string script;
  // It is 1 only where the dispatcher itself is refused. Once a dispatch has run, the process ends
  // with 0 even though the service never started.
  int exitCode;
  Texts errors;
  std::vector<Report> reports;
  std::string dispatchEnd;  // empty: no dispatch ran
};

void PrintTo(const RefusalCase& theCase, std::ostream* os) { *os << theCase.what; }

class ManagerRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// The refusal comes before the JVM is created, so in each row the starting line is the only INFO
// line and the scenario records nothing.
TEST_P(ManagerRefusalTest, EndsTheRunWithItsErrorAndNoJvm) {
  const RefusalCase& c = GetParam();
  Installation installation(Jar::kReturnsAtOnce);
  ServiceRun run(installation, c.script);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(end->exitCode, c.exitCode) << run.Transcript();
  EXPECT_EQ(run.LogAt("ERROR"), c.errors) << run.Transcript();
  EXPECT_EQ(run.LogAt("INFO"), (Texts{kStartingLine})) << run.Transcript();
  EXPECT_EQ(run.Manager().Reports(), c.reports) << run.Transcript();
  EXPECT_EQ(run.Manager().DispatchEnd(), c.dispatchEnd) << run.Transcript();
  EXPECT_TRUE(run.Scenario().Lines().empty()) << "no JVM was started\n" << run.Transcript();
}

// The report as the service sent it, marked as not accepted. The recorded list holds refused
// reports as well, so a row has to list them in their place.
Report Refused(unsigned theState, unsigned theCheckPoint, unsigned theWaitHint) {
  Report report = Taken(theState, theCheckPoint, theWaitHint);
  report.ok = false;
  return report;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ManagerRefusalTest,
    ::testing::Values(
        RefusalCase{"dispatcher",
                    "dispatch-fails=5",
                    1,
                    {"Failed to run service. StartServiceCtrlDispatcher() failed: Access is "
                     "denied. (5)"},
                    {},
                    ""},
        // No handle, so nothing can be reported; the service thread
        // returns and so ends the dispatch, which ran: exit code 0.
        RefusalCase{"handler registration",
                    "register-fails=5",
                    0,
                    {"Failed to register service control handler. RegisterServiceCtrlHandler() "
                     "failed: Access is denied. (5)"},
                    {},
                    "service-main-returned"},
        // The refused report is followed by SERVICE_STOPPED with its error.
        RefusalCase{
            "START_PENDING report",
            "report-fails=2:5",
            0,
            {"Failed to set services status to SERVICE_START_PENDING for service " + kServiceName},
            {Refused(kStartPending, 1, 3000), Taken(kStopped, 0, 0, kAccessDenied)},
            "stopped"}),
    testsupport::CaseNameFrom<&RefusalCase::what>{});

}  // namespace
}  // namespace servicetest
