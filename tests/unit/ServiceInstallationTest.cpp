// Installing, updating and removing the service registration against the
// stand-in's manager: what each step asks of the manager, what it logs,
// its result when a step fails, and that no handle stays open.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "CaseName.h"
#include "ServiceInstallationFixture.h"
#include "service/CommandLine.h"

namespace {

using namespace installationtest;

// Runs InstallService and RemoveService against a simulated service manager and compares the calls
// they make, the lines they log, their result and the registration left behind. A table scripts a
// starting state or a refusal for each case and checks these together; the later tests look
// closely at arguments and stored values. The fixture has already reset the manager and filled in
// the record, so a test first adds an existing registration or options, then acts. Result 1 means
// success and 0 failure. A changed module path takes effect only after
// SetInstallationBase(ReadInstallationBase()) is called again.
const std::string kAccessDenied = "Access is denied. (5)";
// The number in brackets is the Windows error code the case scripts, here
// ERROR_INVALID_SERVICE_ACCOUNT, so both the system's text and the code have to reach the log.
const std::string kBadAccount =
    "The account name is invalid or does not exist, or the password is invalid for the account "
    "name specified. (1057)";
const std::string kNoSuchService =
    "The specified service does not exist as an installed service. (1060)";

// The calls of a stop, of the removal after it, and of a creation.
const Calls kStopCalls = {"OpenSCManagerA", "OpenServiceA", "ControlService", "CloseServiceHandle",
                          "CloseServiceHandle"};
// Like a stop, a removal opens and closes its own pair of handles. A full removal is therefore ten
// calls, with OpenSCManagerA as the first and the sixth.
const Calls kDeleteCalls = {"OpenSCManagerA", "OpenServiceA", "DeleteService", "CloseServiceHandle",
                            "CloseServiceHandle"};

// Takes the first list by value and extends that copy, so the shared constants stay unchanged.
Calls Joined(Calls first, const Calls& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// ---------------------------------------------------------------- failures

enum class Action { kInstall, kRemove };

// One row of the failure table. The rows are filled in by position, so a new field or a change of
// order touches each of them.
struct FailureCase {
  // Also becomes the test's name through CaseNameFrom, so it has to differ from row to row.
  const char* what;
  Action action;
  // A plain function pointer, so a lambda used here must not capture anything.
  void (*script)();
  int result;
  Texts infos;
  Texts errors;
  // Compared as a whole and in order: an extra call after the failed step counts as an error just
  // like a missing one.
  Calls calls;
  // Shows whether a failed step left the registration as it was: an update or a removal that fails
  // must not lose it.
  bool registeredAfter;
};

void PrintTo(const FailureCase& theCase, std::ostream* os) { *os << theCase.what; }

class InstallationFailureTest : public ServiceInstallationTest,
                                public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InstallationFailureTest, EndsWithItsResultAndLinesAndNoHandleOpen) {
  const FailureCase& c = GetParam();
  // Runs after the fixture's SetUp, whose reset would otherwise wipe out the scripted failures and
  // the registration.
  c.script();
  // Start-up reads the executable's path after the script, as main would in
  // a process the script describes.
  record.SetInstallationBase(ReadInstallationBase());
  int result = c.action == Action::kInstall ? record.InstallService() : record.RemoveService();

  EXPECT_EQ(result, c.result);
  // The error and info lines are compared as full lists, so a failure reported twice, or a success
  // line after a failure, also shows.
  EXPECT_EQ(Errors(), c.errors) << testsupport::Show(Log());
  EXPECT_EQ(Infos(), c.infos) << testsupport::Show(Log());
  EXPECT_EQ(st::ServiceManagerCallNames(), c.calls);
  EXPECT_TRUE(ClosedServiceHandlesFirst(st::ServiceManagerCalls()));
  EXPECT_EQ(st::FindServiceRegistration(kServiceName).has_value(), c.registeredAfter);
}

// Named functions, so that a row can use one directly as its script and a lambda can call it
// before adding a failure.
void ExistingStopped() { Registered(SERVICE_STOPPED); }
void ExistingRunning() { Registered(SERVICE_RUNNING); }

// The calls of a row stop at the failed step and go on only with closing what was open by then.
// "create refused" has just the manager's handle to close, "update fails" the service's too, and
// "manager not opened for install" none. In the "not installed" row the stop already fails to open
// the service, so no deletion is tried.
INSTANTIATE_TEST_SUITE_P(
    Steps, InstallationFailureTest,
    ::testing::Values(
        FailureCase{"module path not obtained",
                    Action::kInstall,
                    [] { st::FailModuleFileName(ERROR_ACCESS_DENIED); },
                    0,
                    {},
                    {"Failed to get the filename of this service executable. GetModuleFileName() "
                     "failed: " +
                     kAccessDenied},
                    {},
                    false},
        FailureCase{"manager not opened for install",
                    Action::kInstall,
                    [] { st::FailServiceManagerFunction("OpenSCManagerA", ERROR_ACCESS_DENIED); },
                    0,
                    {},
                    {"Failed to open SCM. OpenSCManager() failed: " + kAccessDenied},
                    {"OpenSCManagerA"},
                    false},
        FailureCase{"create refused",
                    Action::kInstall,
                    [] { st::FailServiceManagerFunction("CreateServiceA", ERROR_ACCESS_DENIED); },
                    0,
                    {},
                    {"Failed to create service. CreateService() failed: " + kAccessDenied},
                    {"OpenSCManagerA", "CreateServiceA", "CloseServiceHandle"},
                    false},
        FailureCase{
            "create fails",
            Action::kInstall,
            [] { st::FailServiceManagerFunction("CreateServiceA", ERROR_INVALID_SERVICE_ACCOUNT); },
            0,
            {},
            {"Failed to create service. CreateService() failed: " + kBadAccount},
            {"OpenSCManagerA", "CreateServiceA", "CloseServiceHandle"},
            false},
        FailureCase{"existing service not opened",
                    Action::kInstall,
                    [] {
                      // The registration has to exist so that CreateServiceA finds it and the
                      // install turns to OpenServiceA, where the scripted error waits. Only the
                      // manager's handle is open then, hence the single close.
                      ExistingStopped();
                      st::FailServiceManagerFunction("OpenServiceA", ERROR_ACCESS_DENIED);
                    },
                    0,
                    {kShown + " already exists."},
                    {"Failed to open service. OpenService() failed: " + kAccessDenied},
                    {"OpenSCManagerA", "CreateServiceA", "OpenServiceA", "CloseServiceHandle"},
                    true},
        FailureCase{"update fails",
                    Action::kInstall,
                    [] {
                      // By the time the change fails both handles are open, hence two closes. None
                      // of the ChangeServiceConfig2A settings are tried after it.
                      ExistingStopped();
                      st::FailServiceManagerFunction("ChangeServiceConfigA",
                                                     ERROR_INVALID_SERVICE_ACCOUNT);
                    },
                    0,
                    {kShown + " already exists."},
                    {"Failed to update service configuration. ChangeServiceConfig() failed: " +
                     kBadAccount},
                    {"OpenSCManagerA", "CreateServiceA", "OpenServiceA", "ChangeServiceConfigA",
                     "CloseServiceHandle", "CloseServiceHandle"},
                    true},
        FailureCase{"stop finds the service not started",
                    Action::kRemove,
                    ExistingStopped,
                    1,
                    {kShown + " is not started.", kShown + " is removed."},
                    {},
                    Joined(kStopCalls, kDeleteCalls),
                    false},
        FailureCase{"stop refused",
                    Action::kRemove,
                    [] {
                      // Only a running service gets as far as this error. The removal ends with
                      // the stop: the calls hold no DeleteService, and the service stays
                      // registered.
                      ExistingRunning();
                      st::FailServiceManagerFunction("ControlService",
                                                     ERROR_DEPENDENT_SERVICES_RUNNING);
                    },
                    0,
                    {},
                    {"Failed to stop service \"" + std::string(kDisplayName) + "\" (" + kService +
                     "). ControlService() failed: A stop control has been sent to a service "
                     "that other running services are dependent on. (1051)"},
                    kStopCalls,
                    true},
        FailureCase{"stop leaves the service running",
                    Action::kRemove,
                    [] {
                      ExistingRunning();
                      // The stop request is accepted as pending, but the next query reports
                      // SERVICE_RUNNING, which is 4, the number in the error line. One query is
                      // enough to end the wait, since the service is no longer on its way to
                      // stopping.
                      st::ScriptControlService(SERVICE_STOP_PENDING);
                      st::ScriptQueryServiceStatus({SERVICE_RUNNING});
                    },
                    0,
                    {"Stopping service " + kService + "..."},
                    {"Failed to stop service \"" + std::string(kDisplayName) + "\" (" + kService +
                     "). Service status is 4."},
                    {"OpenSCManagerA", "OpenServiceA", "ControlService", "QueryServiceStatus",
                     "CloseServiceHandle", "CloseServiceHandle"},
                    true},
        FailureCase{"manager not opened for remove",
                    Action::kRemove,
                    [] {
                      // Here the first OpenSCManagerA fails, which belongs to the stop, so one
                      // call is made and nothing has to be closed.
                      ExistingStopped();
                      st::FailServiceManagerFunction("OpenSCManagerA", ERROR_ACCESS_DENIED);
                    },
                    0,
                    {},
                    {"Failed to open SCM. OpenSCManager() failed: " + kAccessDenied},
                    {"OpenSCManagerA"},
                    true},
        FailureCase{"not installed",
                    Action::kRemove,
                    [] {},
                    0,
                    {},
                    {"Failed to open service. OpenService() failed: " + kNoSuchService},
                    {"OpenSCManagerA", "OpenServiceA", "CloseServiceHandle"},
                    false},
        FailureCase{"manager not opened again after the stop",
                    Action::kRemove,
                    [] {
                      ExistingStopped();
                      // The last argument lets one call succeed before the failure sets in. The
                      // stop's OpenSCManagerA works and the removal's fails, giving the five calls
                      // of the stop and one more.
                      st::FailServiceManagerFunction("OpenSCManagerA", ERROR_ACCESS_DENIED, 1);
                    },
                    0,
                    {kShown + " is not started."},
                    {"Failed to open SCM. OpenSCManager() failed: " + kAccessDenied},
                    Joined(kStopCalls, {"OpenSCManagerA"}),
                    true},
        FailureCase{"service not opened again after the stop",
                    Action::kRemove,
                    [] {
                      ExistingStopped();
                      // The stop's OpenServiceA goes through and the removal's fails. By then the
                      // manager has been opened a second time, so its handle is closed after the
                      // failure.
                      st::FailServiceManagerFunction("OpenServiceA", ERROR_ACCESS_DENIED, 1);
                    },
                    0,
                    {kShown + " is not started."},
                    {"Failed to open service. OpenService() failed: " + kAccessDenied},
                    Joined(kStopCalls, {"OpenSCManagerA", "OpenServiceA", "CloseServiceHandle"}),
                    true},
        FailureCase{"delete fails",
                    Action::kRemove,
                    [] {
                      ExistingStopped();
                      // The removal has both handles open when this fails, so the calls are the
                      // same as in a successful one; only the result, the lines and the surviving
                      // registration differ.
                      st::FailServiceManagerFunction("DeleteService", ERROR_ACCESS_DENIED);
                    },
                    0,
                    {kShown + " is not started."},
                    {kShown + " failed to be removed. DeleteService() failed: " + kAccessDenied},
                    Joined(kStopCalls, kDeleteCalls),
                    true}),
    testsupport::CaseNameFrom<&FailureCase::what>{});

// ----------------------------------------------------------------- install

TEST_F(ServiceInstallationTest, InstallFromTheCommandLinePassesEveryValue) {
  const char* argv[] = {"launchsvc", "-i", "-t", "automatic", "-a", "svcuser", "-p", "pw"};
  // 8 counts the program name and the seven arguments. The cast is needed because DispatchCommand
  // takes char** while string literals are const.
  EXPECT_EQ(DispatchCommand(8, const_cast<char**>(argv)), 1);

  EXPECT_EQ(Infos(), (Texts{kShown + " is successfully created."}));
  EXPECT_TRUE(Errors().empty());
  // The four ChangeServiceConfig2A calls come after the creation and before the handles are
  // closed, because they need the new service's handle.
  EXPECT_EQ(st::ServiceManagerCallNames(),
            (Calls{"OpenSCManagerA", "CreateServiceA", "ChangeServiceConfig2A",
                   "ChangeServiceConfig2A", "ChangeServiceConfig2A", "ChangeServiceConfig2A",
                   "CloseServiceHandle", "CloseServiceHandle"}));
  EXPECT_TRUE(ClosedServiceHandlesFirst(st::ServiceManagerCalls()));

  // at(0) throws when the call was never made, so the test fails instead of reading past the end
  // of an empty vector.
  const st::ServiceManagerCall open = CallsOf("OpenSCManagerA").at(0);
  EXPECT_EQ(open.machineName, std::nullopt);
  EXPECT_EQ(open.databaseName, std::nullopt);
  EXPECT_EQ(open.desiredAccess, static_cast<DWORD>(SC_MANAGER_ALL_ACCESS));
  const st::ServiceManagerCall create = CallsOf("CreateServiceA").at(0);
  // The creation must use the very handle that OpenSCManagerA returned.
  EXPECT_EQ(create.handle, open.result);
  EXPECT_EQ(create.serviceName, kService);
  EXPECT_EQ(create.displayName, kDisplayName);
  EXPECT_EQ(create.desiredAccess, static_cast<DWORD>(SERVICE_ALL_ACCESS));
  EXPECT_EQ(create.serviceType, static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
  // The fixture set SERVICE_DEMAND_START, so this value can only come from "-t automatic".
  EXPECT_EQ(create.startType, static_cast<DWORD>(SERVICE_AUTO_START));
  EXPECT_EQ(create.errorControl, static_cast<DWORD>(SERVICE_ERROR_NORMAL));
  // The path holds a space. Without the quotes Windows could take "/opt/talvik" for the program
  // and the rest for its arguments.
  EXPECT_EQ(create.binaryPathName, "\"" + kModule + "\"");
  EXPECT_EQ(create.loadOrderGroup, std::nullopt);
  EXPECT_FALSE(create.tagIdRequested);
  EXPECT_EQ(create.dependencies, kNoDependencies) << "an empty list, not null";
  // The name given with -a has no backslash, so the record has put ".\" in front of it.
  EXPECT_EQ(create.serviceStartName, ".\\svcuser");
  EXPECT_EQ(create.password, "pw");
  // The settings go through the new service's handle, which may start it
  // (restart actions need SERVICE_START).
  std::vector<DWORD> levels;
  for (const st::ServiceManagerCall& change : CallsOf("ChangeServiceConfig2A")) {
    EXPECT_EQ(change.handle, create.result);
    levels.push_back(change.infoLevel);
  }
  // The list also fixes the order, with the failure actions set before the flag that widens when
  // they apply.
  EXPECT_EQ(levels, (std::vector<DWORD>{SERVICE_CONFIG_DESCRIPTION, SERVICE_CONFIG_PRESHUTDOWN_INFO,
                                        SERVICE_CONFIG_FAILURE_ACTIONS,
                                        SERVICE_CONFIG_FAILURE_ACTIONS_FLAG}));
  EXPECT_NE(create.desiredAccess & SERVICE_START, 0u);

  // Looks at what the manager stored, where the checks above looked at what it was asked for.
  std::optional<st::ServiceRegistration> stored = st::FindServiceRegistration(kServiceName);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->imagePath, "\"" + kModule + "\"");
  EXPECT_EQ(stored->account, ".\\svcuser");
}

TEST_F(ServiceInstallationTest, WithoutAccountAndPasswordBothAreNull) {
  EXPECT_EQ(record.InstallService(), 1);
  const st::ServiceManagerCall create = CallsOf("CreateServiceA").at(0);
  // Null is passed on here and not replaced by a name: CreateServiceA takes it as the local system
  // account, as the stored registration shows below.
  EXPECT_EQ(create.serviceStartName, std::nullopt);
  EXPECT_EQ(create.password, std::nullopt);
  EXPECT_EQ(create.startType, static_cast<DWORD>(SERVICE_DEMAND_START));
  EXPECT_EQ(st::FindServiceRegistration(kServiceName)->account, "LocalSystem");
}

class ModulePathTest : public ServiceInstallationTest,
                       public ::testing::WithParamInterface<std::string> {};

TEST_P(ModulePathTest, IsRegisteredWholeInDoubleQuotes) {
  st::OverrideModuleFileName(GetParam());
  // SetUp has already read the base with the fixture's own module path, so it is read again after
  // the override; otherwise the old path would be registered.
  record.SetInstallationBase(ReadInstallationBase());
  ASSERT_EQ(record.InstallService(), 1) << testsupport::Show(Log());
  EXPECT_EQ(CallsOf("CreateServiceA").at(0).binaryPathName, "\"" + GetParam() + "\"");
}

// The third path has 1 + 258 + 2 = 261 characters, just more than the 260 of MAX_PATH, and the
// last has 1 + 6000 + 10 = 6011. A buffer of fixed size MAX_PATH would cut both.
INSTANTIATE_TEST_SUITE_P(Paths, ModulePathTest,
                         ::testing::Values("/opt/bin/launchsvc", "/opt/talvik viewer/bin/launchsvc",
                                           "/" + std::string(258, 'p') + "/x",
                                           "/" + std::string(6000, 'q') + "/launchsvc"));

TEST_F(ServiceInstallationTest, InstallOverAnExistingRegistrationSetsEveryValueAgain) {
  Registered(SERVICE_STOPPED);
  record.SetStartType(SERVICE_DISABLED);
  record.SetAccountName("newuser");
  record.SetPassword("pw2");
  EXPECT_EQ(record.InstallService(), 1);

  EXPECT_EQ(Infos(), (Texts{kShown + " already exists.", kShown + " is successfully updated."}));
  EXPECT_TRUE(Errors().empty());
  // There is no separate look-up first: CreateServiceA is tried, and only its finding that the
  // service exists leads to OpenServiceA and the update.
  EXPECT_EQ(st::ServiceManagerCallNames(),
            (Calls{"OpenSCManagerA", "CreateServiceA", "OpenServiceA", "ChangeServiceConfigA",
                   "ChangeServiceConfig2A", "ChangeServiceConfig2A", "ChangeServiceConfig2A",
                   "ChangeServiceConfig2A", "CloseServiceHandle", "CloseServiceHandle"}));
  EXPECT_TRUE(ClosedServiceHandlesFirst(st::ServiceManagerCalls()));
  const st::ServiceManagerCall open = CallsOf("OpenServiceA").at(0);
  EXPECT_EQ(open.serviceName, kService);
  EXPECT_EQ(open.desiredAccess, static_cast<DWORD>(SERVICE_ALL_ACCESS));
  const st::ServiceManagerCall change = CallsOf("ChangeServiceConfigA").at(0);
  // The change goes through the handle of the service just opened, not the manager's.
  EXPECT_EQ(change.handle, open.result);
  EXPECT_EQ(change.serviceType, static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
  EXPECT_EQ(change.startType, static_cast<DWORD>(SERVICE_DISABLED));
  EXPECT_EQ(change.errorControl, static_cast<DWORD>(SERVICE_ERROR_NORMAL));
  EXPECT_EQ(change.binaryPathName, "\"" + kModule + "\"");
  EXPECT_EQ(change.loadOrderGroup, std::nullopt);
  EXPECT_FALSE(change.tagIdRequested);
  // ChangeServiceConfigA reads null as "leave as it is", so the empty list is what clears
  // dependencies registered earlier.
  EXPECT_EQ(change.dependencies, kNoDependencies);
  EXPECT_EQ(change.serviceStartName, ".\\newuser");
  EXPECT_EQ(change.password, "pw2");
  EXPECT_EQ(change.displayName, kDisplayName);

  // The stored values show that the new options replaced the earlier registration's, not just that
  // the calls were made.
  st::ServiceRegistration stored = *st::FindServiceRegistration(kServiceName);
  EXPECT_EQ(stored.displayName, kDisplayName);
  EXPECT_EQ(stored.startType, static_cast<DWORD>(SERVICE_DISABLED));
  EXPECT_EQ(stored.imagePath, "\"" + kModule + "\"");
  EXPECT_EQ(stored.dependencies, kNoDependencies);
  EXPECT_EQ(stored.account, ".\\newuser");
}

// An update leaves the account and password a first install with the same
// options gives, whatever was registered before: without -a the local
// system account, without -p no password. ChangeServiceConfigA would keep
// a value given as null, so the update names them.
struct UpdateCase {
  const char* what;
  const char* account;   // -a, or none
  const char* password;  // -p, or none
  // What ChangeServiceConfigA must receive. Without -a this is "LocalSystem" written out, where a
  // creation passes null.
  std::string passedAccount;
  // Without -p this is the empty text, which takes the old password away; null would keep it.
  std::string passedPassword;
};

void PrintTo(const UpdateCase& theCase, std::ostream* os) { *os << theCase.what; }

class UpdateAccountTest : public ServiceInstallationTest,
                          public ::testing::WithParamInterface<UpdateCase> {};

// Installs twice with the same options, first into an empty manager and then over another
// installation's registration, and expects the same account and password state from both.
TEST_P(UpdateAccountTest, LeavesWhatAFirstInstallGives) {
  const UpdateCase& c = GetParam();
  record.SetAccountName(c.account);
  record.SetPassword(c.password);
  ASSERT_EQ(record.InstallService(), 1) << testsupport::Show(Log());
  // Kept as a copy, because the reset on the next line removes the registration it was read from.
  const st::ServiceRegistration installed = *st::FindServiceRegistration(kServiceName);
  st::ResetServiceManager();

  Registered(SERVICE_STOPPED);
  ASSERT_EQ(record.InstallService(), 1) << testsupport::Show(Log());
  const st::ServiceManagerCall change = CallsOf("ChangeServiceConfigA").at(0);
  EXPECT_EQ(change.serviceStartName, c.passedAccount);
  EXPECT_EQ(change.password, c.passedPassword);
  const st::ServiceRegistration updated = *st::FindServiceRegistration(kServiceName);
  // Compared with the first install and not with a constant, so the test holds whatever account
  // the manager gives a new service by default.
  EXPECT_EQ(updated.account, installed.account);
  EXPECT_EQ(updated.passwordSet, installed.passwordSet);
}

INSTANTIATE_TEST_SUITE_P(
    Options, UpdateAccountTest,
    ::testing::Values(UpdateCase{"neither", nullptr, nullptr, "LocalSystem", ""},
                      UpdateCase{"account alone", "newuser", nullptr, ".\\newuser", ""},
                      UpdateCase{"password alone", nullptr, "pw", "LocalSystem", "pw"},
                      UpdateCase{"both", "newuser", "pw", ".\\newuser", "pw"}),
    testsupport::CaseNameFrom<&UpdateCase::what>{});

// The update's trace line names the account it passes.
TEST_F(ServiceInstallationTest, UpdateTraceNamesTheLocalSystemAccount) {
  Registered(SERVICE_STOPPED);
  // The trace lines are written at DEBUG, which a new logger leaves out.
  record.GetLogger()->SetLevel(LOG_DEBUG);
  ASSERT_EQ(record.InstallService(), 1);
  std::string log = testfiles::ReadBytes(logPath);
  // Both traces appear in one run because the creation is tried before the update. The first says
  // null and the second LocalSystem, matching what each call passes. The bracketed word is
  // searched for exactly as it is logged.
  EXPECT_NE(log.find("Logon Account Name = null, Password = [Hiden] by calling CreateService()"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Logon Account Name = LocalSystem, Password = [Hiden] by calling "
                     "ChangeServiceConfig()"),
            std::string::npos)
      << log;
}

// Each setting beyond the registration, and the event source, has its
// trace line before its call.
TEST_F(ServiceInstallationTest, EachSettingIsTracedBeforeItsCall) {
  record.GetLogger()->SetLevel(LOG_DEBUG);
  ASSERT_EQ(record.InstallService(), 1);
  std::string log = testfiles::ReadBytes(logPath);
  const std::string name = kServiceName;
  // Carries the position of the last match into the next search, which turns the list into a check
  // of order as well as presence.
  std::size_t at = 0;
  for (const std::string& trace :
       {"Trying to set the description of service " + name +
            " by calling ChangeServiceConfig2()...",
        "Trying to set the pre-shutdown time-out of service " + name +
            " by calling ChangeServiceConfig2()...",
        "Trying to set the failure actions of service " + name +
            " by calling ChangeServiceConfig2()...",
        "Trying to apply the failure actions to reported failures of service " + name +
            " by calling ChangeServiceConfig2()...",
        "Trying to register the event source " + name + " by calling RegCreateKeyEx()...",
        "Trying to register the event source " + name + " by calling RegSetValueEx()..."}) {
    // Searching starts at the previous match and not after it; that is enough, because no two of
    // the texts are the same.
    at = log.find(trace, at);
    EXPECT_NE(at, std::string::npos) << trace << "\n" << log;
    // With at equal to npos the remaining searches would fail too and bury the trace that is
    // really absent under further messages.
    if (at == std::string::npos) return;
  }
}

class PasswordTest : public ServiceInstallationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PasswordTest, NeverReachesTheLogEvenAtDebugLevel) {
  // False tests a creation and true an update, since each of them has its own trace line and its
  // own call that carries the password.
  const bool existing = GetParam();
  if (existing) Registered(SERVICE_STOPPED);
  record.GetLogger()->SetLevel(LOG_DEBUG);
  record.SetAccountName("svcuser");
  record.SetPassword("S3cr3t-Pa55");
  ASSERT_EQ(record.InstallService(), 1);

  std::string log = testfiles::ReadBytes(logPath);
  // Searches the raw file and not the parsed lines, so the password would be found in whatever
  // form of line it stood.
  EXPECT_EQ(log.find("S3cr3t-Pa55"), std::string::npos) << log;
  // Shows that the trace was really written. Without this the check above would also pass if DEBUG
  // output were off.
  EXPECT_NE(log.find("Logon Account Name = .\\svcuser, Password = [Hiden] by calling " +
                     std::string(existing ? "ChangeServiceConfig" : "CreateService") + "()..."),
            std::string::npos)
      << log;
  // The manager still gets the real password; only the log has it replaced.
  EXPECT_EQ(CallsOf(existing ? "ChangeServiceConfigA" : "CreateServiceA").at(0).password,
            "S3cr3t-Pa55");
}

INSTANTIATE_TEST_SUITE_P(CreateAndUpdate, PasswordTest, ::testing::Bool());

TEST_F(ServiceInstallationTest, RemoveOfAnUninstalledServiceExitsWithOne) {
  const char* argv[] = {"launchsvc", "-r"};
  EXPECT_EQ(DispatchCommand(2, const_cast<char**>(argv)), 0) << "main turns 0 into exit code 1";
  // One error line only: once the stop fails to open the service, the removal gives up without
  // trying again.
  EXPECT_EQ(Errors(), (Texts{"Failed to open service. OpenService() failed: " + kNoSuchService}));
  EXPECT_TRUE(ClosedServiceHandlesFirst(st::ServiceManagerCalls()));
}

// A service registered without an event source (an older install, or the
// key deleted since): -r removes it and says at DEBUG that there was none.
TEST_F(ServiceInstallationTest, RemoveWithoutAnEventSourceSaysSoAtDebugOnly) {
  Registered(SERVICE_STOPPED);
  // Makes sure the starting point is right: Registered adds the service but no key for the event
  // source.
  ASSERT_FALSE(st::FindRegistryKey(expected::kEventSourceKey).has_value());
  record.GetLogger()->SetLevel(LOG_DEBUG);
  EXPECT_EQ(record.RemoveService(), 1);
  // The absent key is no cause for a warning, and the result above is still 1.
  EXPECT_EQ(testsupport::TextsAt(Log(), "WARN"), Texts{});
  Texts debugs = testsupport::TextsAt(Log(), "DEBUG");
  // Counted rather than searched for, so a message written twice fails as well.
  EXPECT_EQ(std::count(debugs.begin(), debugs.end(), "The event source is not registered."), 1)
      << testsupport::Show(Log());
  // A service that was already stopped is reported as information and does not keep the removal
  // from going on.
  EXPECT_EQ(Infos(), (Texts{kShown + " is not started.", kShown + " is removed."}));
}

}  // namespace
