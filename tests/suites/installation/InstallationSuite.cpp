#include "InstallationSuite.h"

#include <cctype>
#include <cstdio>

#include "ExpectedTexts.h"
#include "RecordedText.h"

namespace suites {
namespace {

using Kind = InstallationRigKind;

// The constants below belong to separate number sets, so equal values are not interchangeable: 4
// is both a disabled start type and a running state, and 3 is both demand start and stop pending.
constexpr unsigned kOwnProcess = 0x10;  // SERVICE_WIN32_OWN_PROCESS
constexpr unsigned kAutoStart = 2;
constexpr unsigned kDemandStart = 3;
constexpr unsigned kDisabled = 4;
constexpr unsigned kErrorNormal = 1;
constexpr unsigned kStopPending = 3;
constexpr unsigned kRunning = 4;
constexpr unsigned kRestart = 1;  // SC_ACTION_RESTART
constexpr unsigned kNoAction = 0;
constexpr unsigned kExpandString = 2;  // REG_EXPAND_SZ
constexpr unsigned kErrorWarningInformation = 7;

// The host scripts spell the same code as text, as in "fail=CreateServiceA:5". A row's script and
// its expected error must be changed together, because the expected log line is built from this
// number.
constexpr unsigned kAccessDenied = 5;
// What Wine 8's ChangeServiceConfig2A answers for the failure actions flag
// (its wide version, ERROR_INVALID_LEVEL).
constexpr unsigned kInvalidParameter = 87;

// The call as the warning lines name it, without the A suffix that the host scripts and the
// manager's record use.
const std::string kChange2 = "ChangeServiceConfig2";

// A recorded call without its first field (the handle it was given).
std::string WithoutHandle(const std::string& theCall) {
  // Recorded has already cut off the call's name, so the handle is the first field left: a handle
  // followed by "level=4 flag=1 -> ok" gives "level=4 flag=1 -> ok". Text without a blank comes
  // back whole.
  std::size_t blank = theCall.find(' ');
  return blank == std::string::npos ? theCall : theCall.substr(blank + 1);
}

// Picks the rows that list theRig, in table order, and drops the rig lists. A table whose rows are
// all kHostOnly gives an empty vector for Wine.
template <typename Case>
std::vector<Case> For(Kind theRig, const std::vector<std::pair<Case, std::vector<Kind>>>& theRows) {
  std::vector<Case> cases;
  for (const auto& row : theRows) {
    for (Kind rig : row.second) {
      if (rig == theRig) cases.push_back(row.first);
    }
  }
  return cases;
}

// Set up during static initialization, like kChange2. gtest evaluates an instantiation's ValuesIn
// expression when it registers the tests from main, after that; calling a case function from
// another file's static initializer could find these still empty.
const std::vector<Kind> kHostOnly = {Kind::kHost};

std::string Quoted(const std::string& thePath) { return "\"" + thePath + "\""; }

// The settings -i leaves, whether it created the service or updated it.
void ExpectSettings(const InstallationRig& theRig, const Registration& theRegistration) {
  // Both rigs must report these two, whatever start type or account the command line chose.
  EXPECT_EQ(theRegistration.description, expected::kServiceDescription);
  EXPECT_EQ(theRegistration.preShutdownTimeoutMs, expected::kPreShutdownTimeoutMs);
  if (theRig.Kind() == Kind::kWine) {
    // Wine: keeps no failure actions
    EXPECT_TRUE(theRegistration.failureActions.empty());
  } else {
    // The period is one day: 24 * 60 * 60 = 86400 seconds. Within it the first two failures each
    // restart the service after 60 seconds, and the third action is to do nothing.
    EXPECT_EQ(theRegistration.failureResetPeriodSeconds, 86400u);
    EXPECT_EQ(theRegistration.failureActions,
              (std::vector<FailureAction>{{kRestart, 60000}, {kRestart, 60000}, {kNoAction, 0}}));
  }
  // Tests whether the manager answered for the flag, not whether the flag is set; the value itself
  // is checked inside.
  if (theRegistration.failureActionsOnNonCrashFailures) {
    EXPECT_TRUE(*theRegistration.failureActionsOnNonCrashFailures);
  }
  // Shown on the host as the arguments the manager was given.
  if (std::optional<Texts> calls = theRig.Recorded("call ChangeServiceConfig2A ")) {
    // Handles are cut off because they are not part of what is being checked, which leaves each
    // call's level, values and result to compare.
    Texts shown;
    for (const std::string& call : *calls) shown.push_back(WithoutHandle(call));
    // The whole vector is compared, so the number and order of the calls count too: description,
    // pre-shutdown timeout, failure actions, then their flag. Timeout, reset period and delays are
    // written out as text here, so changing a setting means changing this list as well as the
    // checks above.
    EXPECT_EQ(shown, (Texts{"level=1 description=" +
                                expected::Recorded(expected::kServiceDescription) + " -> ok",
                            "level=7 timeout=120000 -> ok",
                            "level=2 reset=86400 reboot=<null> command=<null> "
                            "actions=1:60000,1:60000,0:0 -> ok",
                            "level=4 flag=1 -> ok"}));
  }
}

void ExpectEventSource(InstallationRig& theRig) {
  std::optional<EventSource> source = theRig.ReadEventSource();
  // An ASSERT in a helper leaves just the helper. The calling test carries on with its next step,
  // although the failure is recorded.
  ASSERT_TRUE(source.has_value()) << theRig.Transcript();
  // The message file is the bare program path, whereas the registration's image path is the same
  // path in quotes.
  EXPECT_EQ(source->messageFile, theRig.Program());
  EXPECT_EQ(source->messageFileType, kExpandString);
  EXPECT_EQ(source->typesSupported, kErrorWarningInformation);
}

}  // namespace

void PrintTo(const RegistrationCase& theCase, std::ostream* theStream) {
  *theStream << theCase.name;
}
void PrintTo(const DamagedRegistrationCase& theCase, std::ostream* theStream) {
  *theStream << theCase.name;
}
void PrintTo(const RefusedCommandCase& theCase, std::ostream* theStream) {
  *theStream << theCase.name;
}
void PrintTo(const RefusedSettingCase& theCase, std::ostream* theStream) {
  *theStream << theCase.name;
}
void PrintTo(const RunningRemoveCase& theCase, std::ostream* theStream) {
  *theStream << theCase.name;
}

std::vector<RegistrationCase> RegistrationCases() {
  return {
      {"defaults", {}, kDemandStart, "LocalSystem", std::nullopt},
      {"automatic with a local account",
       {"-t", "automatic", "-a", "svcuser", "-p", "S3cret"},
       kAutoStart,
       ".\\svcuser",
       "S3cret"},
      {"start type in any letter case",
       {"-t", "Automatic", "-a", "runner", "-p", "pw"},
       kAutoStart,
       ".\\runner",
       "pw"},
      // Neither manager checks the account or its password at registration.
      {"account with its machine",
       {"-t", "DISABLED", "-a", "HOST\\runner"},
       kDisabled,
       "HOST\\runner",
       std::nullopt},
      // Another process holds the log locked while each command runs (a log
      // shipper's lock over the whole file, shared or exclusive, or the
      // writers' byte): every command ends within the rig's bound, and -i
      // sets every value beyond the registration. Wine and the stand-in
      // write through another process's lock; Windows refuses such writes,
      // and loses those lines.
      {"defaults with the log locked shared",
       {},
       kDemandStart,
       "LocalSystem",
       std::nullopt,
       testsupport::LogLock::kSharedWholeFile},
      {"defaults with the log locked exclusive",
       {},
       kDemandStart,
       "LocalSystem",
       std::nullopt,
       testsupport::LogLock::kExclusiveWholeFile},
      {"defaults with the writers' byte locked",
       {},
       kDemandStart,
       "LocalSystem",
       std::nullopt,
       testsupport::LogLock::kWritersByte},
  };
}

std::vector<DamagedRegistrationCase> DamagedRegistrationCases() {
  return {
      {"event source deleted, then -i",
       Damage::kEventSourceDeleted,
       {"-i"},
       {expected::kExistsLine, expected::kUpdatedLine},
       true},
      {"installation moved, then -i",
       Damage::kInstallationMoved,
       {"-i"},
       {expected::kExistsLine, expected::kUpdatedLine},
       true},
      // No event source to remove is no failure of -r, and no warning.
      {"event source deleted, then -r",
       Damage::kEventSourceDeleted,
       {"-r"},
       {expected::kNotStartedLine, expected::kRemovedLine},
       false},
  };
}

// Each script fails one named call, and the infos tell how far the command got before it. When
// OpenServiceA is refused during an update, the line saying the service exists is already logged;
// when DeleteService is refused, so is the line saying it was not started. A refused
// OpenSCManagerA comes before any INFO line.
std::vector<RefusedCommandCase> RefusedCommandCases(Kind theRig) {
  // Wine: its manager cannot be made to refuse a call
  return For<RefusedCommandCase>(
      theRig, {{{"install create",
                 false,
                 {"-i"},
                 "fail=CreateServiceA:5",
                 {},
                 "Failed to create service. CreateService() failed: ",
                 kAccessDenied},
                kHostOnly},
               {{"install open manager",
                 false,
                 {"-i"},
                 "fail=OpenSCManagerA:5",
                 {},
                 "Failed to open SCM. OpenSCManager() failed: ",
                 kAccessDenied},
                kHostOnly},
               {{"update open service",
                 true,
                 {"-i", "-t", "disabled"},
                 "fail=OpenServiceA:5",
                 {expected::kExistsLine},
                 "Failed to open service. OpenService() failed: ",
                 kAccessDenied},
                kHostOnly},
               {{"remove open manager",
                 true,
                 {"-r"},
                 "fail=OpenSCManagerA:5",
                 {},
                 "Failed to open SCM. OpenSCManager() failed: ",
                 kAccessDenied},
                kHostOnly},
               {{"remove open service",
                 true,
                 {"-r"},
                 "fail=OpenServiceA:5",
                 {},
                 "Failed to open service. OpenService() failed: ",
                 kAccessDenied},
                kHostOnly},
               {{"remove delete",
                 true,
                 {"-r"},
                 "fail=DeleteService:5",
                 {expected::kNotStartedLine},
                 expected::kShownService + " failed to be removed. DeleteService() failed: ",
                 kAccessDenied},
                kHostOnly}});
}

// The flagAfter values follow from what was there before. With every setting refused, a first
// install leaves the failure actions flag false, but an update leaves it true because the earlier
// install had set it. The row with code 87 expects three settings to be taken and just the fourth,
// the flag, to be refused. The event source rows fail after the settings are made, so the flag is
// true there; after a removal no registration is left to read it from.
std::vector<RefusedSettingCase> RefusedSettingCases(Kind theRig) {
  // Listed in the order launchsvc makes the calls, because the test compares the WARN lines as an
  // ordered list.
  const std::vector<RefusedSettingWarning> allSettings = {
      {expected::kDescriptionSetting, kChange2, kAccessDenied},
      {expected::kPreShutdownSetting, kChange2, kAccessDenied},
      {expected::kFailureActionsSetting, kChange2, kAccessDenied},
      {expected::kFailureActionsFlagSetting, kChange2, kAccessDenied}};
  // Wine: its manager and registry cannot be made to refuse a call (its own
  // refusal of the failure actions flag is a row of InstallationSuite)
  return For<RefusedSettingCase>(
      theRig, {{{"install settings refused",
                 false,
                 {"-i"},
                 "fail=ChangeServiceConfig2A:5",
                 {expected::kCreatedLine},
                 allSettings,
                 true,
                 SourceAfter::kComplete,
                 false},
                kHostOnly},
               {{"update settings refused",
                 true,
                 {"-i"},
                 "fail=ChangeServiceConfig2A:5",
                 {expected::kExistsLine, expected::kUpdatedLine},
                 allSettings,
                 true,
                 SourceAfter::kComplete,
                 true},
                kHostOnly},
               // As Wine 8 answers: the failure actions taken, their flag refused.
               {{"failure actions flag refused",
                 false,
                 {"-i"},
                 "fail=ChangeServiceConfig2A:87:3",
                 {expected::kCreatedLine},
                 {{expected::kFailureActionsFlagSetting, kChange2, kInvalidParameter}},
                 true,
                 SourceAfter::kComplete,
                 false},
                kHostOnly},
               {{"event source key refused",
                 false,
                 {"-i"},
                 "fail=RegCreateKeyExA:5",
                 {expected::kCreatedLine},
                 {{expected::kEventSourceRegistration, "RegCreateKeyEx", kAccessDenied}},
                 true,
                 SourceAfter::kNone,
                 true},
                kHostOnly},
               {{"event source values refused",
                 false,
                 {"-i"},
                 "fail=RegSetValueExA:5",
                 {expected::kCreatedLine},
                 {{expected::kEventSourceRegistration, "RegSetValueEx", kAccessDenied}},
                 true,
                 SourceAfter::kKeyOnly,
                 true},
                kHostOnly},
               {{"event source removal refused",
                 true,
                 {"-r"},
                 "fail=RegDeleteKeyA:5",
                 {expected::kNotStartedLine, expected::kRemovedLine},
                 {{expected::kEventSourceRemoval, "RegDeleteKey", kAccessDenied}},
                 false,
                 SourceAfter::kComplete,
                 std::nullopt},
                kHostOnly}});
}

// Each stop-requested line goes with one sleep, the first of 500 ms and the later ones of 1000 ms.
// Queries answering 3, 3 and then 1 (stopped) therefore give three lines and sleeps of 500, 1000
// and 1000. The service that never stops gives 36 lines: 500 + 35 * 1000 = 35500 ms, the figure in
// its error text. Its sleeps are left empty because the test does not compare them for a failing
// run.
std::vector<RunningRemoveCase> RunningRemoveCases(Kind theRig) {
  // Wine: its manager's answers to a stop cannot be scripted
  return For<RunningRemoveCase>(
      theRig,
      {{{"stops at once",
         kRunning,
         "",
         0,
         1,
         {"500"},
         {expected::kStoppedLogLine, expected::kRemovedLine},
         ""},
        kHostOnly},
       {{"two pending queries",
         kRunning,
         "control-reports=stop-pending; query=3,3,1",
         0,
         3,
         {"500", "1000", "1000"},
         {expected::kStoppedLogLine, expected::kRemovedLine},
         ""},
        kHostOnly},
       // No wait hint and a checkpoint that never moves: -r gives up and
       // leaves the registration for a later try.
       {{"never stops",
         kStopPending,
         "control-reports=stop-pending",
         1,
         36,
         {},
         {},
         "Failed to stop service \"" + expected::kDisplayName + "\" (" + expected::kServiceName +
             "). Service status is 3 after waiting 35500 ms without progress (wait hint 0 ms)."},
        kHostOnly}});
}

// -i registers the service as the options say, with the settings beyond
// the registration and the event source; -i again updates it to what a
// first install with the new options would leave; -r removes both; -r of
// nothing fails.
TEST_P(InstallationSuite, InstallsUpdatesAndRemoves) {
  std::unique_ptr<InstallationRig> rig = std::get<0>(GetParam())();
  const RegistrationCase& c = std::get<1>(GetParam());
  rig->LockTheLogOfEachRun(c.logLock);
  // Wine: refuses the failure actions flag (ERROR_INVALID_PARAMETER)
  const Texts settingWarnings =
      rig->Kind() == Kind::kWine
          ? Texts{expected::SettingWarning(expected::kFailureActionsFlagSetting, kChange2,
                                           rig->SystemText(kInvalidParameter))}
          : Texts{};

  Texts install = {"-i"};
  install.insert(install.end(), c.options.begin(), c.options.end());
  CommandEnd created = rig->Run(install);
  ASSERT_TRUE(created.ended) << rig->Transcript();
  EXPECT_EQ(created.exitCode, 0) << rig->Transcript();
  EXPECT_EQ(rig->LogAt("INFO"), (Texts{expected::kCreatedLine})) << rig->Transcript();
  EXPECT_EQ(rig->LogAt("WARN"), settingWarnings) << rig->Transcript();
  EXPECT_EQ(rig->LogAt("ERROR"), Texts{}) << rig->Transcript();
  if (std::optional<Texts> calls = rig->Recorded("call CreateServiceA ")) {
    ASSERT_EQ(calls->size(), 1u);
    // The password reaches the manager as given.
    EXPECT_NE((*calls)[0].find(
                  " password=" + (c.password ? expected::Recorded(*c.password) : "<null>") + " "),
              std::string::npos)
        << (*calls)[0];
  }
  std::optional<Registration> registration = rig->ReadRegistration();
  ASSERT_TRUE(registration.has_value()) << rig->Transcript();
  EXPECT_EQ(registration->serviceType, kOwnProcess);
  EXPECT_EQ(registration->startType, c.startType);
  EXPECT_EQ(registration->errorControl, kErrorNormal);
  EXPECT_EQ(registration->imagePath, Quoted(rig->Program()));
  EXPECT_EQ(registration->loadOrderGroup, "");
  EXPECT_EQ(registration->dependencies, Texts{});
  EXPECT_EQ(registration->account, c.account);
  EXPECT_EQ(registration->displayName, expected::kDisplayName);
  // Wine: keeps no password to read back
  if (registration->passwordSet) {
    EXPECT_EQ(*registration->passwordSet, c.password.has_value());
  }
  ExpectSettings(*rig, *registration);
  ExpectEventSource(*rig);

  CommandEnd updated = rig->Run({"-i", "-t", "disabled"});
  ASSERT_TRUE(updated.ended) << rig->Transcript();
  EXPECT_EQ(updated.exitCode, 0) << rig->Transcript();
  EXPECT_EQ(rig->LogAt("INFO"), (Texts{expected::kExistsLine, expected::kUpdatedLine}))
      << rig->Transcript();
  EXPECT_EQ(rig->LogAt("WARN"), settingWarnings) << rig->Transcript();
  EXPECT_EQ(rig->LogAt("ERROR"), Texts{}) << rig->Transcript();
  registration = rig->ReadRegistration();
  ASSERT_TRUE(registration.has_value()) << rig->Transcript();
  EXPECT_EQ(registration->startType, kDisabled);
  EXPECT_EQ(registration->account, "LocalSystem")
      << "an update without -a leaves the account a first install without it gives";
  if (registration->passwordSet) {
    EXPECT_FALSE(*registration->passwordSet) << "nor does it keep the earlier password";
  }
  EXPECT_EQ(registration->imagePath, Quoted(rig->Program()));
  EXPECT_EQ(registration->displayName, expected::kDisplayName);
  ExpectSettings(*rig, *registration);
  ExpectEventSource(*rig);

  CommandEnd removed = rig->Run({"-r"});
  ASSERT_TRUE(removed.ended) << rig->Transcript();
  EXPECT_EQ(removed.exitCode, 0) << rig->Transcript();
  EXPECT_EQ(rig->LogAt("INFO"), (Texts{expected::kNotStartedLine, expected::kRemovedLine}))
      << rig->Transcript();
  EXPECT_EQ(rig->LogAt("WARN"), Texts{}) << rig->Transcript();
  EXPECT_FALSE(rig->ReadRegistration().has_value()) << rig->Transcript();
  EXPECT_FALSE(rig->ReadEventSource().has_value()) << rig->Transcript();

  CommandEnd again = rig->Run({"-r"});
  ASSERT_TRUE(again.ended) << rig->Transcript();
  EXPECT_EQ(again.exitCode, 1) << rig->Transcript();
  EXPECT_EQ(rig->LogAt("ERROR"),
            (Texts{"Failed to open service. OpenService() failed: " + rig->SystemText(1060)}))
      << rig->Transcript();
}

// The program's path in a folder beside its own, as an installation that
// has since moved had it.
std::string MovedFrom(const std::string& theProgram) {
  std::size_t separator = theProgram.find_last_of("\\/");
  if (separator == std::string::npos) return "old-" + theProgram;
  return theProgram.substr(0, separator) + "-before-the-move" + theProgram.substr(separator);
}

// -i over a registration whose event source was deleted, or that an
// installation elsewhere made, leaves what a first install from here
// leaves: the image path and the event source name this program. -r of a
// service without an event source removes it without a warning.
TEST_P(DamagedRegistrationSuite, LeavesWhatAFirstInstallLeaves) {
  std::unique_ptr<InstallationRig> rig = std::get<0>(GetParam())();
  const DamagedRegistrationCase& c = std::get<1>(GetParam());
  ASSERT_EQ(rig->Run({"-i"}).exitCode, 0) << rig->Transcript();
  if (c.damage == Damage::kEventSourceDeleted) {
    rig->DeleteEventSource();
    ASSERT_FALSE(rig->ReadEventSource().has_value());
  } else {
    rig->RegisterFrom(MovedFrom(rig->Program()));
    std::optional<EventSource> before = rig->ReadEventSource();
    ASSERT_TRUE(before.has_value());
    ASSERT_EQ(before->messageFile, MovedFrom(rig->Program()));
    ASSERT_EQ(rig->ReadRegistration()->imagePath, Quoted(MovedFrom(rig->Program())));
  }
  // Wine: refuses the failure actions flag (ERROR_INVALID_PARAMETER)
  const Texts settingWarnings =
      rig->Kind() == Kind::kWine && c.registeredAfter
          ? Texts{expected::SettingWarning(expected::kFailureActionsFlagSetting, kChange2,
                                           rig->SystemText(kInvalidParameter))}
          : Texts{};

  CommandEnd run = rig->Run(c.arguments);
  ASSERT_TRUE(run.ended) << rig->Transcript();
  EXPECT_EQ(run.exitCode, 0) << rig->Transcript();
  EXPECT_EQ(rig->LogAt("INFO"), c.infos) << rig->Transcript();
  EXPECT_EQ(rig->LogAt("WARN"), settingWarnings) << rig->Transcript();
  EXPECT_EQ(rig->LogAt("ERROR"), Texts{}) << rig->Transcript();
  std::optional<Registration> registration = rig->ReadRegistration();
  ASSERT_EQ(registration.has_value(), c.registeredAfter) << rig->Transcript();
  if (registration) {
    EXPECT_EQ(registration->imagePath, Quoted(rig->Program()));
    ExpectSettings(*rig, *registration);
    ExpectEventSource(*rig);
  } else {
    EXPECT_FALSE(rig->ReadEventSource().has_value()) << rig->Transcript();
  }
}

// Each step of -i and -r that the manager refuses ends the run with exit
// code 1 and its error, and leaves the registration as it was.
TEST_P(RefusedCommandSuite, FailsWithExitCodeOneAndChangesNothing) {
  std::unique_ptr<InstallationRig> rig = std::get<0>(GetParam())();
  const RefusedCommandCase& c = std::get<1>(GetParam());
  if (c.installedBefore) {
    ASSERT_EQ(rig->Run({"-i", "-t", "automatic"}).exitCode, 0);
  }
  std::optional<Registration> before = rig->ReadRegistration();

  CommandEnd refused = rig->Run(c.arguments, c.hostScript);
  ASSERT_TRUE(refused.ended) << rig->Transcript();
  EXPECT_EQ(refused.exitCode, 1) << rig->Transcript();
  EXPECT_EQ(rig->LogAt("ERROR"), (Texts{c.errorSentence + rig->SystemText(c.error)}))
      << rig->Transcript();
  EXPECT_EQ(rig->LogAt("INFO"), c.infos) << rig->Transcript();
  std::optional<Registration> after = rig->ReadRegistration();
  ASSERT_EQ(after.has_value(), before.has_value()) << rig->Transcript();
  if (after) {
    EXPECT_EQ(after->startType, before->startType);
    EXPECT_EQ(after->imagePath, before->imagePath);
    EXPECT_EQ(after->displayName, before->displayName);
  }
}

// A setting beyond the registration that the manager or the registry
// refuses is a WARN line; the command still succeeds.
TEST_P(RefusedSettingSuite, WarnsAndSucceeds) {
  std::unique_ptr<InstallationRig> rig = std::get<0>(GetParam())();
  const RefusedSettingCase& c = std::get<1>(GetParam());
  if (c.installedBefore) {
    ASSERT_EQ(rig->Run({"-i"}).exitCode, 0);
  }

  CommandEnd run = rig->Run(c.arguments, c.hostScript);
  ASSERT_TRUE(run.ended) << rig->Transcript();
  EXPECT_EQ(run.exitCode, 0) << rig->Transcript();
  EXPECT_EQ(rig->LogAt("INFO"), c.infos) << rig->Transcript();
  Texts warnings;
  for (const RefusedSettingWarning& w : c.warnings) {
    warnings.push_back(expected::SettingWarning(w.what, w.call, rig->SystemText(w.error)));
  }
  EXPECT_EQ(rig->LogAt("WARN"), warnings) << rig->Transcript();
  EXPECT_EQ(rig->LogAt("ERROR"), Texts{}) << rig->Transcript();

  std::optional<Registration> registration = rig->ReadRegistration();
  ASSERT_EQ(registration.has_value(), c.registeredAfter) << rig->Transcript();
  if (registration && registration->failureActionsOnNonCrashFailures && c.flagAfter) {
    EXPECT_EQ(*registration->failureActionsOnNonCrashFailures, *c.flagAfter);
  }
  std::optional<EventSource> source = rig->ReadEventSource();
  EXPECT_EQ(source.has_value(), c.eventSource != SourceAfter::kNone) << rig->Transcript();
  if (source) {
    EXPECT_EQ(source->messageFile,
              c.eventSource == SourceAfter::kComplete ? rig->Program() : std::string());
  }
}

// -r stops a running service first, polling its status while it is
// stopping, and gives up on one that makes no progress.
TEST_P(RunningRemoveSuite, StopsThenDeletes) {
  std::unique_ptr<InstallationRig> rig = std::get<0>(GetParam())();
  const RunningRemoveCase& c = std::get<1>(GetParam());
  ASSERT_EQ(rig->Run({"-i"}).exitCode, 0) << rig->Transcript();
  rig->SetServiceState(c.state);

  CommandEnd removed = rig->Run({"-r"}, "short-sleeps; " + c.hostScript);
  ASSERT_TRUE(removed.ended) << rig->Transcript();
  EXPECT_EQ(removed.exitCode, c.exitCode) << rig->Transcript();
  Texts infos(c.stoppingLines, expected::kStopRequestedLine);
  infos.insert(infos.end(), c.finalInfos.begin(), c.finalInfos.end());
  EXPECT_EQ(rig->LogAt("INFO"), infos) << rig->Transcript();
  EXPECT_EQ(rig->LogAt("ERROR"), c.error.empty() ? Texts{} : Texts{c.error}) << rig->Transcript();
  if (std::optional<Texts> sleeps = rig->Recorded("sleep ")) {
    if (c.exitCode == 0) {
      EXPECT_EQ(*sleeps, c.sleeps) << rig->Transcript();
    }
  }
  std::optional<Registration> after = rig->ReadRegistration();
  if (c.exitCode == 0) {
    EXPECT_FALSE(after.has_value()) << rig->Transcript();
    EXPECT_FALSE(rig->ReadEventSource().has_value()) << rig->Transcript();
  } else {
    ASSERT_TRUE(after.has_value()) << rig->Transcript();
    EXPECT_EQ(after->currentState, kStopPending);
    if (std::optional<Texts> deletes = rig->Recorded("call DeleteService")) {
      EXPECT_EQ(*deletes, Texts{}) << rig->Transcript();
    }
    ExpectEventSource(*rig);
  }
}

// The parameter is the maker itself rather than a tuple, hence the double call. Without arguments
// launchsvc tries to run as a service, and the dispatcher fails with 1063 because the manager did
// not start the process. The starting line is logged before that attempt, so it appears even
// though the run fails.
TEST_P(ConsoleStartSuite, CannotReachTheManager) {
  std::unique_ptr<InstallationRig> rig = GetParam()();
  CommandEnd run = rig->Run({});
  ASSERT_TRUE(run.ended) << rig->Transcript();
  EXPECT_EQ(run.exitCode, 1) << rig->Transcript();
  EXPECT_EQ(rig->LogAt("INFO"), (Texts{expected::kStartingLine})) << rig->Transcript();
  EXPECT_EQ(rig->LogAt("ERROR"), (Texts{"Failed to run service. StartServiceCtrlDispatcher() "
                                        "failed: " +
                                        rig->SystemText(1063)}))
      << rig->Transcript();
}

// Rows only the host can show (marked beside their tables).
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RefusedCommandSuite);
// For a TEST_P suite that ends up with no cases in a binary, gtest otherwise adds a failing test
// of its own. The Wine rows of these suites are empty, so they need the exemption.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RefusedSettingSuite);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RunningRemoveSuite);

}  // namespace suites
