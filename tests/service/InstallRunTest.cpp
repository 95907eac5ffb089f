// launchsvc -i and -r as whole processes against the stand-in's plain
// manager, whose database file the runs share: a registration is created,
// updated, stopped and removed across separate processes, and read back
// through the stand-in's test API.
#include <gtest/gtest.h>

#include <standin_testing.h>

#include "ExpectedTexts.h"
#include "ServiceRun.h"

namespace servicetest {
namespace {

namespace st = standin::testing;
using scenarios::Arguments;
using scenarios::Jar;
using Texts = std::vector<std::string>;

// Runs the -i and -r commands as child processes and checks each run from three sides: its exit
// code and log lines, the calls the manager recorded, and the registration left in the database
// file. Run() gives the children of a test the same database path, so what one run stores the next
// one finds. Registration() points this process at that file too and reads it directly. Tests that
// need a running or stuck service install it first, write the registration back with another state
// and only then run -r. The parameterized tests derive from the same fixture and add rows of
// scripts and expected texts.
struct CommandRun {
  testsupport::ProcessResult end;
  std::vector<testsupport::LogLine> log;
  ManagerRecord manager;
  std::string transcript;

  // Tests compare the result whole with an expected list, so a missing or extra line at that level
  // fails them just as a wrong text does.
  Texts At(const std::string& theLevel) const { return testsupport::TextsAt(log, theLevel); }
};

class InstallRunTest : public ::testing::Test {
 protected:
  void SetUp() override { st::ResetServiceManager(); }
  void TearDown() override { st::ResetServiceManager(); }

  std::filesystem::path Database() const { return installation.Root() / "service-database"; }
  std::filesystem::path RecordFile() const { return installation.Root() / "manager-record.txt"; }

  // One run of "launchsvc <theArguments>" in a fresh profile.
  CommandRun Run(const Arguments& theArguments, const std::string& theScript = "") {
    // The record belongs to one run. A file left from the run before would let its calls pass for
    // this run's, for example in a check that nothing was deleted. Removing a file that does not
    // exist is no error, so the first run needs no special case.
    std::filesystem::remove(RecordFile());
    Environment environment = {{"STANDIN_SCM_DATABASE", Database().string()},
                               {"STANDIN_SCM_RECORD", RecordFile().string()}};
    // Without a script the variable is left out altogether, not set to an empty text.
    if (!theScript.empty()) environment.emplace_back("STANDIN_SCM_SCRIPT", theScript);
    scenarios::ConsoleRun run(installation, theArguments, environment);
    std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
    // A child that is still running gives no result, and the default one takes its place so that
    // the log and the record can still be collected. The transcript starts empty because it is put
    // together from the other members, which have to exist first.
    CommandRun result{end.value_or(testsupport::ProcessResult{}),
                      testsupport::ParseLogLines(run.Log()), ManagerRecord(RecordFile()), ""};
    result.transcript = run.Transcript() + result.manager.Text() + testsupport::Show(result.log);
    // This must be an EXPECT: the ASSERT macros return without a value and do not compile in a
    // method that returns one. After a timeout the caller therefore goes on with the default
    // result.
    EXPECT_TRUE(end.has_value()) << "still running\n" << result.transcript;
    return result;
  }

  // The registration as the database file holds it now.
  std::optional<st::ServiceRegistration> Registration() {
    // The selection stays in force after the return. Tests that call AddServiceRegistration() rely
    // on having come through here first, so that they write to the file the next child opens.
    st::UseServiceDatabaseFile(Database().string());
    return st::FindServiceRegistration(kServiceName);
  }

  Installation installation{Jar::kReturnsAtOnce};
};

// The four runs build on each other and cannot be reordered: the update needs the created entry,
// the first removal needs the updated one, and the second removal needs it gone.
TEST_F(InstallRunTest, InstallUpdateAndRemoveInSeparateRuns) {
  CommandRun created = Run({"-i", "-t", "automatic", "-a", "svcuser", "-p", "pw"});
  EXPECT_EQ(created.end.exitCode, 0) << created.transcript;
  EXPECT_EQ(created.At("INFO"), (Texts{kShownService + " is successfully created."}));
  EXPECT_TRUE(created.At("ERROR").empty()) << created.transcript;
  // The password itself is looked up in the recorded call, since the registration only tells
  // whether one is set.
  EXPECT_EQ(created.manager.Call("CreateServiceA")["password"], "pw") << created.transcript;
  std::optional<st::ServiceRegistration> stored = Registration();
  ASSERT_TRUE(stored.has_value()) << created.transcript;
  EXPECT_EQ(stored->displayName, expected::kDisplayName);
  // The value is the quoted program path and nothing more. The quotes keep a path with blanks from
  // being split into a program and arguments.
  EXPECT_EQ(stored->imagePath, "\"" + installation.Program().string() + "\"");
  EXPECT_EQ(stored->serviceType, static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
  EXPECT_EQ(stored->startType, static_cast<DWORD>(SERVICE_AUTO_START));
  EXPECT_EQ(stored->errorControl, static_cast<DWORD>(SERVICE_ERROR_NORMAL));
  // No dependencies means a list of two NULs. The count constructor is needed because a literal of
  // NULs would be cut to an empty string at the first one.
  EXPECT_EQ(stored->dependencies, std::string(2, '\0'));
  // An account given without a domain is stored with ".\" in front, which stands for the local
  // computer.
  EXPECT_EQ(stored->account, ".\\svcuser");
  EXPECT_TRUE(stored->passwordSet);

  CommandRun updated = Run({"-i", "-t", "disabled"});
  EXPECT_EQ(updated.end.exitCode, 0) << updated.transcript;
  EXPECT_EQ(updated.At("INFO"), (Texts{kShownService + " already exists.",
                                       kShownService + " is successfully updated."}))
      << updated.transcript;
  // Read again, because the earlier value is a copy from before the update.
  stored = Registration();
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->startType, static_cast<DWORD>(SERVICE_DISABLED));
  EXPECT_EQ(stored->account, "LocalSystem") << "an update without -a is a first install's";
  EXPECT_FALSE(stored->passwordSet) << "nor does it keep the earlier password";

  CommandRun removed = Run({"-r"});
  EXPECT_EQ(removed.end.exitCode, 0) << removed.transcript;
  EXPECT_EQ(removed.At("INFO"),
            (Texts{kShownService + " is not started.", kShownService + " is removed."}))
      << removed.transcript;
  EXPECT_FALSE(Registration().has_value());

  // Removing a service that is not there is an error with exit code 1, not a quiet success.
  CommandRun again = Run({"-r"});
  EXPECT_EQ(again.end.exitCode, 1) << again.transcript;
  EXPECT_EQ(again.At("ERROR"), (Texts{"Failed to open service. OpenService() failed: The specified "
                                      "service does not exist as an installed service. (1060)"}))
      << again.transcript;
}

// In both rows there is one "Stopping service" line for each recorded sleep, so the two
// expectations have to be changed together.
struct RunningRemoveCase {
  const char* what;
  std::string script;
  std::size_t stoppingLines;
  Texts sleeps;  // the record's "sleep" lines
};

// GoogleTest finds this by argument-dependent lookup and prints the text in place of the row's raw
// bytes. It has to stay in the namespace of its type.
void PrintTo(const RunningRemoveCase& theCase, std::ostream* os) { *os << theCase.what; }

class RunningRemoveTest : public InstallRunTest,
                          public ::testing::WithParamInterface<RunningRemoveCase> {};

TEST_P(RunningRemoveTest, StopsThenDeletes) {
  ASSERT_EQ(Run({"-i"}).end.exitCode, 0);
  st::ServiceRegistration running = *Registration();
  // No run here starts the service, so the running state is written straight into the entry that
  // -i created.
  running.currentState = SERVICE_RUNNING;
  st::AddServiceRegistration(running);

  // The script shortens the waits, while the record still shows the lengths that were asked for.
  // Those are what the rows list.
  CommandRun removed = Run({"-r"}, "short-sleeps; " + GetParam().script);
  EXPECT_EQ(removed.end.exitCode, 0) << removed.transcript;
  Texts infos(GetParam().stoppingLines, "Stopping service " + kServiceName + "...");
  infos.push_back(kShownService + " is stopped.");
  infos.push_back(kShownService + " is removed.");
  EXPECT_EQ(removed.At("INFO"), infos) << removed.transcript;
  Texts sleeps;
  for (const std::string& line : removed.manager.Lines()) {
    // A line "sleep 500" passes and gives "500"; lines of other calls are left out.
    if (line.compare(0, 6, "sleep ") == 0) sleeps.push_back(line.substr(6));
  }
  EXPECT_EQ(sleeps, GetParam().sleeps) << removed.transcript;
  EXPECT_FALSE(Registration().has_value());
}

// In the second row the stop request is answered with stop-pending and the queries with 3, 3 and
// 1: SERVICE_STOP_PENDING twice, then SERVICE_STOPPED. A first wait of 500 ms and one of 1000 ms
// after each pending answer give the sleeps 500, 1000, 1000 and three stopping lines. In the first
// row the wait of 500 ms is enough.
INSTANTIATE_TEST_SUITE_P(Stops, RunningRemoveTest,
                         ::testing::Values(RunningRemoveCase{"stops at once", "", 1, {"500"}},
                                           RunningRemoveCase{
                                               "two pending queries",
                                               "control-reports=stop-pending; query=3,3,1",
                                               3,
                                               {"500", "1000", "1000"}}),
                         [](const ::testing::TestParamInfo<RunningRemoveCase>& info) {
                           // Test names must be unique and cannot hold the blanks of the rows'
                           // descriptions. The script alone tells the rows apart, so another row
                           // with a script would need a name of its own here.
                           return info.param.script.empty() ? std::string("StopsAtOnce")
                                                            : std::string("TwoPendingQueries");
                         });

// A service that stays STOP_PENDING (no wait hint, a checkpoint that never
// moves) is given up on: -r ends with exit code 1 and its error, and the
// registration stays for a later try.
TEST_F(InstallRunTest, RemoveGivesUpOnAServiceThatNeverStops) {
  ASSERT_EQ(Run({"-i"}).end.exitCode, 0);
  st::ServiceRegistration stuck = *Registration();
  stuck.currentState = SERVICE_STOP_PENDING;
  st::AddServiceRegistration(stuck);

  CommandRun removed = Run({"-r"}, "short-sleeps; control-reports=stop-pending");
  EXPECT_EQ(removed.end.exitCode, 1) << removed.transcript;
  // 35500 ms is one wait of 500 ms and 35 waits of 1000 ms. These 36 waits match the 36 stopping
  // lines expected next. Status 3 is SERVICE_STOP_PENDING.
  EXPECT_EQ(removed.At("ERROR"),
            (Texts{"Failed to stop service \"" + expected::kDisplayName + "\" (" + kServiceName +
                   "). Service status is 3 after waiting 35500 ms without progress (wait hint 0 "
                   "ms)."}))
      << removed.transcript;
  EXPECT_EQ(removed.At("INFO"), Texts(36, "Stopping service " + kServiceName + "..."))
      << removed.transcript;
  // An empty result means the call was not recorded at all: the deletion is not even tried while
  // the service is still stopping.
  EXPECT_TRUE(removed.manager.Call("DeleteService").empty()) << removed.transcript;
  std::optional<st::ServiceRegistration> after = Registration();
  ASSERT_TRUE(after.has_value()) << removed.transcript;
  EXPECT_EQ(after->currentState, static_cast<DWORD>(SERVICE_STOP_PENDING));
}

TEST_F(InstallRunTest, RefusedManagerFailsTheInstallWithExitCodeOne) {
  // The script names the function to refuse and, after the colon, the error code it fails with.
  // Code 5 is ERROR_ACCESS_DENIED.
  CommandRun refused = Run({"-i"}, "fail=OpenSCManagerA:5");
  EXPECT_EQ(refused.end.exitCode, 1) << refused.transcript;
  EXPECT_EQ(refused.At("ERROR"),
            (Texts{"Failed to open SCM. OpenSCManager() failed: Access is denied. (5)"}))
      << refused.transcript;
  // The script went only into the child's environment, so this read is not refused.
  EXPECT_FALSE(Registration().has_value());
}

// Each step of -i and -r that the manager refuses with access denied ends
// the run with exit code 1 and its error, and leaves the database as it was.
struct RefusalCase {
  const char* what;
  // An update or a removal needs an entry to work on. The create row must not have one, or the
  // install would turn into an update.
  bool installedBefore;
  Arguments arguments;
  std::string script;
  // The lines logged before the refused step, which show how far the run got.
  Texts infos;
  std::string error;
};

void PrintTo(const RefusalCase& theCase, std::ostream* os) { *os << theCase.what; }

class RefusedCommandTest : public InstallRunTest,
                           public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedCommandTest, FailsWithExitCodeOneAndChangesNothing) {
  const RefusalCase& c = GetParam();
  if (c.installedBefore) {
    // Installed as "automatic" while the update row asks for "disabled", so a change that got
    // through in spite of the refusal would show in the start type.
    ASSERT_EQ(Run({"-i", "-t", "automatic"}).end.exitCode, 0);
  }
  std::optional<st::ServiceRegistration> before = Registration();

  CommandRun refused = Run(c.arguments, c.script);
  EXPECT_EQ(refused.end.exitCode, 1) << refused.transcript;
  EXPECT_EQ(refused.At("ERROR"), (Texts{c.error})) << refused.transcript;
  EXPECT_EQ(refused.At("INFO"), c.infos) << refused.transcript;
  std::optional<st::ServiceRegistration> after = Registration();
  // This has to be an ASSERT: the block below looks only at the later value and reads the earlier
  // one on the strength of this check.
  ASSERT_EQ(after.has_value(), before.has_value()) << refused.transcript;
  if (after) {
    EXPECT_EQ(after->startType, before->startType);
    EXPECT_EQ(after->imagePath, before->imagePath);
    EXPECT_EQ(after->displayName, before->displayName);
  }
}

// The system's text for code 5 and the code itself, as each row's script brings it about.
const std::string kDenied = "Access is denied. (5)";

// The update row reaches OpenServiceA only after it has found the service present, and the delete
// row only fails after the check for a running service. That is why these two expect an INFO line
// and the others none.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedCommandTest,
    ::testing::Values(RefusalCase{"install, create",
                                  false,
                                  {"-i"},
                                  "fail=CreateServiceA:5",
                                  {},
                                  "Failed to create service. CreateService() failed: " + kDenied},
                      RefusalCase{"update, open service",
                                  true,
                                  {"-i", "-t", "disabled"},
                                  "fail=OpenServiceA:5",
                                  {kShownService + " already exists."},
                                  "Failed to open service. OpenService() failed: " + kDenied},
                      RefusalCase{"remove, open manager",
                                  true,
                                  {"-r"},
                                  "fail=OpenSCManagerA:5",
                                  {},
                                  "Failed to open SCM. OpenSCManager() failed: " + kDenied},
                      RefusalCase{"remove, open service",
                                  true,
                                  {"-r"},
                                  "fail=OpenServiceA:5",
                                  {},
                                  "Failed to open service. OpenService() failed: " + kDenied},
                      RefusalCase{"remove, delete",
                                  true,
                                  {"-r"},
                                  "fail=DeleteService:5",
                                  {kShownService + " is not started."},
                                  kShownService +
                                      " failed to be removed. DeleteService() failed: " + kDenied}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) {
      // "install, create" becomes "install__create", as the comma and the blank are replaced one
      // by one. Descriptions have to stay different after this step.
      std::string name = info.param.what;
      for (char& ch : name) {
        // The cast is needed because std::isalnum() is undefined for negative values, which a
        // plain char can have.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace servicetest
