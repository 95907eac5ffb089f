// The installation suite on the host: launchsvc -i and -r as whole
// processes against the stand-in's manager, whose database file (with the
// registry keys kept beside the registrations) the runs share; read back
// through the stand-in's test API, and the calls from its record.
#include <standin_testing.h>

#include <memory>

#include "ExpectedTexts.h"
#include "InstallationSuite.h"
#include "LogLockHolder.h"
#include "ServiceRun.h"

namespace servicetest {
namespace {

namespace st = standin::testing;
using suites::InstallationRigKind;

// A NUL-separated list, ended by two NULs, as its strings.
std::vector<std::string> ListStrings(const std::string& theBytes) {
  std::vector<std::string> strings;
  // An empty string marks the end of the list, so a NUL where an item would begin stops the loop.
  // For "a\0bc\0\0" it takes "a" from 0, "bc" from 2, and stops at the NUL at 5; empty input gives
  // no strings.
  for (std::size_t at = 0; at < theBytes.size() && theBytes[at] != '\0';) {
    std::size_t end = theBytes.find('\0', at);
    // A last item without its NUL is still taken whole; the step past the end then finishes the
    // loop.
    if (end == std::string::npos) end = theBytes.size();
    strings.push_back(theBytes.substr(at, end - at));
    at = end + 1;
  }
  return strings;
}

// Ties child processes and this process together through one database file: Run() lets launchsvc
// change it, and the readers and setters below open the same file here. Registrations last from
// run to run, whereas log, record and transcript are replaced by each Run(), so LogAt(),
// Recorded() and Transcript() speak of the latest run only.
class HostInstallationRig : public suites::InstallationRig {
 public:
  HostInstallationRig() { st::ResetServiceManager(); }
  ~HostInstallationRig() override { st::ResetServiceManager(); }

  InstallationRigKind Kind() const override { return InstallationRigKind::kHost; }
  std::string Program() const override { return itsInstallation.Program().string(); }

  suites::CommandEnd Run(const std::vector<std::string>& theArguments,
                         const std::string& theHostScript) override {
    // Without this, calls of an earlier run could be read as this one's. The database stays, since
    // a removal has to find what an installation registered.
    std::filesystem::remove(RecordFile());
    Environment environment = {{"STANDIN_SCM_DATABASE", Database().string()},
                               {"STANDIN_SCM_RECORD", RecordFile().string()}};
    if (!theHostScript.empty()) environment.emplace_back("STANDIN_SCM_SCRIPT", theHostScript);
    // Declared before the run so that it is destroyed after it: the lock is still held while the
    // child works. It can only be taken inside the setup, because the log's path depends on the
    // child's profile.
    std::unique_ptr<testsupport::LogLockHolder> lockHolder;
    scenarios::ProfileSetup setup;
    if (itsLogLock) {
      setup = [&lockHolder, lock = *itsLogLock](const testsupport::ChildProfile& theProfile) {
        lockHolder = std::make_unique<testsupport::LogLockHolder>(
            lock, testsupport::LogFileBelow(theProfile.LocalAppDataLow()));
      };
    }
    scenarios::ConsoleRun run(itsInstallation, theArguments, environment, setup);
    std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
    itsLog = testsupport::ParseLogLines(run.Log());
    itsRecord = ManagerRecord(RecordFile()).Lines();
    // Put together even when the process did not end, so a failed wait can still be explained.
    itsTranscript =
        run.Transcript() + ManagerRecord(RecordFile()).Text() + testsupport::Show(itsLog);
    suites::CommandEnd result;
    if (end) {
      result.ended = true;
      result.exitCode = end->exitCode;
    }
    return result;
  }

  std::optional<suites::Registration> ReadRegistration() override {
    std::optional<st::ServiceRegistration> stored = Stored();
    if (!stored) return std::nullopt;
    suites::Registration r;
    r.serviceType = stored->serviceType;
    r.startType = stored->startType;
    r.errorControl = stored->errorControl;
    r.imagePath = stored->imagePath;
    // An absent value and an empty one read the same from here on; the description is treated
    // likewise.
    r.loadOrderGroup = stored->loadOrderGroup.value_or("");
    r.dependencies = ListStrings(stored->dependencies);
    r.account = stored->account;
    r.displayName = stored->displayName;
    r.passwordSet = stored->passwordSet;
    r.currentState = stored->currentState;
    r.description = stored->description.value_or("");
    r.preShutdownTimeoutMs = stored->preShutdownTimeoutMs;
    r.failureResetPeriodSeconds = stored->failureResetPeriodSeconds;
    for (const st::FailureAction& action : stored->failureActions) {
      r.failureActions.push_back({action.type, action.delayMs});
    }
    r.failureActionsOnNonCrashFailures = stored->failureActionsOnNonCrashFailures;
    return r;
  }

  std::optional<suites::EventSource> ReadEventSource() override {
    // Must come before the lookup, which reads whatever database this process has selected.
    st::UseServiceDatabaseFile(Database().string());
    std::optional<st::RegistryKeyValues> key = st::FindRegistryKey(expected::kEventSourceKey);
    if (!key) return std::nullopt;
    suites::EventSource source;
    auto file = key->values.find("EventMessageFile");
    if (file != key->values.end()) {
      std::string data = file->second.data;
      // String data may be stored with its closing NUL; one is dropped so that the value compares
      // equal to a plain path.
      if (!data.empty() && data.back() == '\0') data.pop_back();
      source.messageFile = data;
      source.messageFileType = file->second.type;
    }
    auto types = key->values.find("TypesSupported");
    // Any other type or size leaves typesSupported at its default.
    if (types != key->values.end() && types->second.type == REG_DWORD &&
        types->second.data.size() == 4) {
      // Lowest byte first: 01 02 00 00 gives 1 + (2 << 8) = 513. The cast to unsigned char keeps a
      // byte such as 0x80 from being sign-extended over the higher bits.
      for (std::size_t i = 0; i < 4; ++i) {
        source.typesSupported |=
            static_cast<unsigned>(static_cast<unsigned char>(types->second.data[i])) << (8 * i);
      }
    }
    return source;
  }

  void SetServiceState(unsigned theState) override {
    // Stored() also selects the shared database, so the changed copy goes back to the file the
    // runs use, its other fields untouched.
    std::optional<st::ServiceRegistration> stored = Stored();
    // A failed ASSERT leaves only this function; the calling test carries on unless it checks for
    // the failure.
    ASSERT_TRUE(stored.has_value());
    stored->currentState = theState;
    st::AddServiceRegistration(*stored);
  }

  void DeleteEventSource() override {
    st::UseServiceDatabaseFile(Database().string());
    ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, expected::kEventSourceKey.c_str()), ERROR_SUCCESS);
  }

  void RegisterFrom(const std::string& theProgram) override {
    std::optional<st::ServiceRegistration> stored = Stored();
    ASSERT_TRUE(stored.has_value());
    // Quoted, so that a path with spaces stays one program name.
    stored->imagePath = "\"" + theProgram + "\"";
    st::AddServiceRegistration(*stored);
    HKEY key = nullptr;
    // Opens the key if it exists, so its other values, such as TypesSupported, are kept.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, expected::kEventSourceKey.c_str(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The size counts the closing NUL. The result is checked only after the key is closed, as a
    // failed ASSERT would return first and leak the handle.
    LONG set = RegSetValueExA(key, "EventMessageFile", 0, REG_EXPAND_SZ,
                              reinterpret_cast<const BYTE*>(theProgram.c_str()),
                              static_cast<DWORD>(theProgram.size() + 1));
    RegCloseKey(key);
    ASSERT_EQ(set, ERROR_SUCCESS);
  }

  std::vector<std::string> LogAt(const std::string& theLevel) const override {
    return testsupport::TextsAt(itsLog, theLevel);
  }

  // Gives the rest of each matching line, in recorded order. The result always holds a list here;
  // an empty one means that no line had the prefix.
  std::optional<std::vector<std::string>> Recorded(const std::string& thePrefix) const override {
    std::vector<std::string> lines;
    for (const std::string& line : itsRecord) {
      if (line.compare(0, thePrefix.size(), thePrefix) == 0) {
        lines.push_back(line.substr(thePrefix.size()));
      }
    }
    return lines;
  }

  std::string SystemText(unsigned theCode) const override {
    return expected::WindowsSystemText(theCode);
  }

  std::string Transcript() const override { return itsTranscript; }

 private:
  std::filesystem::path Database() const { return itsInstallation.Root() / "service-database"; }
  std::filesystem::path RecordFile() const { return itsInstallation.Root() / "manager-record.txt"; }
  std::optional<st::ServiceRegistration> Stored() {
    st::UseServiceDatabaseFile(Database().string());
    return st::FindServiceRegistration(kServiceName);
  }

  // Lives as long as the rig, so successive runs share one root and with it the database.
  Installation itsInstallation{scenarios::Jar::kReturnsAtOnce};
  std::vector<testsupport::LogLine> itsLog;
  std::vector<std::string> itsRecord;
  std::string itsTranscript;
};

// Each call builds a new rig with an installation of its own.
const suites::InstallationRigMaker kMaker = [] {
  return std::unique_ptr<suites::InstallationRig>(new HostInstallationRig);
};

}  // namespace
}  // namespace servicetest

namespace suites {

// Combine pairs the single maker with each case, giving one test per case.
INSTANTIATE_TEST_SUITE_P(Host, InstallationSuite,
                         testing::Combine(testing::Values(servicetest::kMaker),
                                          testing::ValuesIn(RegistrationCases())),
                         CaseName<RegistrationCase>);
INSTANTIATE_TEST_SUITE_P(Host, DamagedRegistrationSuite,
                         testing::Combine(testing::Values(servicetest::kMaker),
                                          testing::ValuesIn(DamagedRegistrationCases())),
                         CaseName<DamagedRegistrationCase>);
// These cases are chosen by rig kind, so the list can differ between rigs.
INSTANTIATE_TEST_SUITE_P(
    Host, RefusedCommandSuite,
    testing::Combine(testing::Values(servicetest::kMaker),
                     testing::ValuesIn(RefusedCommandCases(InstallationRigKind::kHost))),
    CaseName<RefusedCommandCase>);
INSTANTIATE_TEST_SUITE_P(
    Host, RefusedSettingSuite,
    testing::Combine(testing::Values(servicetest::kMaker),
                     testing::ValuesIn(RefusedSettingCases(InstallationRigKind::kHost))),
    CaseName<RefusedSettingCase>);
INSTANTIATE_TEST_SUITE_P(
    Host, RunningRemoveSuite,
    testing::Combine(testing::Values(servicetest::kMaker),
                     testing::ValuesIn(RunningRemoveCases(InstallationRigKind::kHost))),
    CaseName<RunningRemoveCase>);
// The maker is the only parameter, so one fixed name is enough; a second value would need a name
// of its own.
INSTANTIATE_TEST_SUITE_P(Host, ConsoleStartSuite, testing::Values(servicetest::kMaker),
                         [](const auto&) { return std::string("StandinManager"); });

}  // namespace suites
