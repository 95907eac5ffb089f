// The installation suite under Wine: launchsvc -i and -r against Wine's
// control manager, the registration read back with QueryServiceConfigA and
// QueryServiceConfig2A, the event source from Wine's registry, the log
// lines each run appended.
#include <windows.h>

#include <memory>
#include <vector>

#include "ChildProfile.h"
#include "ExpectedTexts.h"
#include "InstallationSuite.h"
#include "LogLockHolder.h"
#include "LogTail.h"
#include "ServiceControl.h"
#include "ServiceInstallation.h"

namespace servicewin {
namespace {

using windowstest::LogTail;

using suites::InstallationRigKind;

// The level's structure as QueryServiceConfig2A gives it; empty when the
// manager does not answer for the level.
std::vector<BYTE> QueryConfig2(SC_HANDLE theService, DWORD theLevel) {
  // The first call passes no buffer, so it can only fail, but it stores the size the structure
  // needs. If the manager doesn't answer for the level, needed stays 0 and the result is empty.
  DWORD needed = 0;
  QueryServiceConfig2A(theService, theLevel, nullptr, 0, &needed);
  if (needed == 0) return {};
  // The buffer holds the structure and also the strings and arrays its pointers lead to, so it
  // must outlive each use of them. That is why callers keep the returned vector in a local
  // variable.
  std::vector<BYTE> buffer(needed);
  if (!QueryServiceConfig2A(theService, theLevel, buffer.data(), needed, &needed)) return {};
  return buffer;
}

// Splits a list of NUL-ended strings. For the four bytes "a\0b\0", at goes 0, 2, 4 and the result
// is "a" and "b"; empty input gives an empty list.
std::vector<std::string> ListStrings(const std::string& theBytes) {
  std::vector<std::string> strings;
  for (std::size_t at = 0; at < theBytes.size();) {
    std::size_t end = theBytes.find('\0', at);
    // A last string without its NUL runs to the end of the bytes; at then becomes size + 1, which
    // ends the loop.
    if (end == std::string::npos) end = theBytes.size();
    strings.push_back(theBytes.substr(at, end - at));
    at = end + 1;
  }
  return strings;
}

// Ignores the result, since the key need not exist when a rig is set up or torn down.
void DeleteAnyEventSource() {
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, expected::kEventSourceKey.c_str());
}

// Runs launchsvc from its own installation against Wine's real manager and registry. That state
// outlives the process and is shared by every rig, because the service name and the source key are
// fixed. So the rig clears both before and after its life, and two rigs must not be alive at once.
class WineInstallationRig : public suites::InstallationRig {
 public:
  WineInstallationRig() {
    RemoveTheService();
    DeleteAnyEventSource();
  }
  // The body runs before the members are destroyed, so the service is stopped and removed while
  // its installation still exists.
  ~WineInstallationRig() override {
    RemoveTheService();
    DeleteAnyEventSource();
  }

  InstallationRigKind Kind() const override { return InstallationRigKind::kWine; }
  std::string Program() const override { return itsInstallation.Executable(); }

  suites::CommandEnd Run(const std::vector<std::string>& theArguments,
                         const std::string& theHostScript) override {
    if (!theHostScript.empty()) ADD_FAILURE() << "Wine's manager takes no script";
    // Declared outside the if so that a lock taken on the log file lasts until Run returns, and so
    // covers the whole run of the program.
    std::unique_ptr<testsupport::LogLockHolder> lockHolder;
    if (itsLogLock) {
      lockHolder = std::make_unique<testsupport::LogLockHolder>(
          *itsLogLock, testsupport::LogFileBelow(testsupport::ChildProfile().LocalAppDataLow()));
    }
    // Replaces the tail of the run before. It must come before the program starts, so that LogAt()
    // and Transcript() show what this run appended.
    itsLog.emplace();
    testsupport::ProcessResult result = itsInstallation.Run(theArguments);
    suites::CommandEnd end;
    end.ended = true;  // Run throws when the program does not end
    end.exitCode = result.exitCode;
    itsOutput = result.standardOutput + result.standardError;
    return end;
  }

  std::optional<suites::Registration> ReadRegistration() override {
    // The qualified name picks the free function; unqualified, the call would find this member and
    // recurse.
    std::optional<Registration> read = servicewin::ReadRegistration();
    if (!read) return std::nullopt;
    suites::Registration r;
    r.serviceType = read->serviceType;
    r.startType = read->startType;
    r.errorControl = read->errorControl;
    r.imagePath = read->imagePath;
    r.loadOrderGroup = read->loadOrderGroup;
    r.dependencies = ListStrings(read->dependencies);
    r.account = read->account;
    r.displayName = read->displayName;
    if (std::optional<SERVICE_STATUS> status = QueryTheService()) {
      r.currentState = status->dwCurrentState;
    }
    ServiceHandle service = OpenTheService();
    std::vector<BYTE> description = QueryConfig2(service.Get(), SERVICE_CONFIG_DESCRIPTION);
    if (!description.empty()) {
      // The description pointer is null when the service has none. It is read as an empty string,
      // because a std::string cannot be made from a null pointer.
      const char* text = reinterpret_cast<SERVICE_DESCRIPTIONA*>(description.data())->lpDescription;
      r.description = text != nullptr ? text : "";
    }
    // For this level and those below, an empty answer leaves the field at its default instead of
    // failing the read.
    std::vector<BYTE> preShutdown = QueryConfig2(service.Get(), SERVICE_CONFIG_PRESHUTDOWN_INFO);
    if (!preShutdown.empty()) {
      r.preShutdownTimeoutMs =
          reinterpret_cast<SERVICE_PRESHUTDOWN_INFO*>(preShutdown.data())->dwPreshutdownTimeout;
    }
    std::vector<BYTE> actions = QueryConfig2(service.Get(), SERVICE_CONFIG_FAILURE_ACTIONS);
    if (!actions.empty()) {
      auto* failure = reinterpret_cast<SERVICE_FAILURE_ACTIONSA*>(actions.data());
      r.failureResetPeriodSeconds = failure->dwResetPeriod;
      // The null check guards against a count without an array. The array lies inside the actions
      // buffer, so its entries are copied out here.
      for (DWORD i = 0; failure->lpsaActions != nullptr && i < failure->cActions; ++i) {
        r.failureActions.push_back(
            {static_cast<unsigned>(failure->lpsaActions[i].Type), failure->lpsaActions[i].Delay});
      }
    }
    std::vector<BYTE> flag = QueryConfig2(service.Get(), SERVICE_CONFIG_FAILURE_ACTIONS_FLAG);
    if (!flag.empty()) {
      r.failureActionsOnNonCrashFailures =
          reinterpret_cast<SERVICE_FAILURE_ACTIONS_FLAG*>(flag.data())
              ->fFailureActionsOnNonCrashFailures != FALSE;
    }
    return r;
  }

  // Gives nothing only when the key cannot be opened. A key that lacks a value still gives a
  // source, with that value's field at its default.
  std::optional<suites::EventSource> ReadEventSource() override {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, expected::kEventSourceKey.c_str(), 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    suites::EventSource source;
    char file[1024] = {};
    DWORD type = 0;
    // The registry may hold text without its NUL. Offering 1023 of the 1024 zeroed bytes keeps the
    // last one zero, so file always ends. A longer value makes the query fail and leaves the field
    // unset.
    DWORD size = sizeof file - 1;
    if (RegQueryValueExA(key, "EventMessageFile", nullptr, &type, reinterpret_cast<BYTE*>(file),
                         &size) == ERROR_SUCCESS) {
      source.messageFile = file;
      source.messageFileType = type;
    }
    DWORD types = 0;
    // The query before has overwritten size with the length of its own value, so it is set again
    // to the 4 bytes of a DWORD.
    size = sizeof types;
    if (RegQueryValueExA(key, "TypesSupported", nullptr, &type, reinterpret_cast<BYTE*>(&types),
                         &size) == ERROR_SUCCESS &&
        type == REG_DWORD) {
      source.typesSupported = types;
    }
    RegCloseKey(key);
    return source;
  }

  void SetServiceState(unsigned) override {
    ADD_FAILURE() << "Wine's manager reports the state of a service that runs";
  }

  // Unlike DeleteAnyEventSource(), this fails the test when there is no key to delete.
  void DeleteEventSource() override {
    ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, expected::kEventSourceKey.c_str()), ERROR_SUCCESS);
  }

  // Points an existing registration and its event source at another program. SERVICE_NO_CHANGE and
  // the null arguments leave the service's other settings as they are. If the manager refuses, the
  // assertion returns before the registry is touched.
  void RegisterFrom(const std::string& theProgram) override {
    // The quotes keep a path with spaces together as one program in the service's command line.
    // The event source below takes the bare path, as it names a file and not a command.
    const std::string image = "\"" + theProgram + "\"";
    ServiceHandle service = OpenTheService();
    ASSERT_TRUE(ChangeServiceConfigA(service.Get(), SERVICE_NO_CHANGE, SERVICE_NO_CHANGE,
                                     SERVICE_NO_CHANGE, image.c_str(), nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr));
    HKEY key = nullptr;
    // Opens the key if it exists and creates it otherwise, so this also works after
    // DeleteEventSource().
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, expected::kEventSourceKey.c_str(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    LONG set = RegSetValueExA(key, "EventMessageFile", 0, REG_EXPAND_SZ,
                              reinterpret_cast<const BYTE*>(theProgram.c_str()),
                              static_cast<DWORD>(theProgram.size() + 1));
    // Closed before the check, because a failing ASSERT_EQ returns at once and would leak the key.
    RegCloseKey(key);
    ASSERT_EQ(set, ERROR_SUCCESS);
  }

  // Before the first Run() there is no tail, and the list is empty.
  std::vector<std::string> LogAt(const std::string& theLevel) const override {
    return itsLog ? itsLog->At(theLevel) : std::vector<std::string>{};
  }

  // Wine: no record of the calls made to its manager
  std::optional<std::vector<std::string>> Recorded(const std::string&) const override {
    return std::nullopt;
  }

  std::string SystemText(unsigned theCode) const override {
    return servicewin::SystemText(theCode);
  }

  std::string Transcript() const override {
    return "output:\n" + itsOutput + (itsLog ? itsLog->Show() : std::string());
  }

 private:
  ServiceInstallation itsInstallation{"returns-at-once"};
  // Empty until the first Run(), then the tail of the latest run only.
  std::optional<LogTail> itsLog;
  std::string itsOutput;
};

// Each call builds a new rig, whose constructor clears what an earlier test may have left.
const suites::InstallationRigMaker kMaker = [] {
  return std::unique_ptr<suites::InstallationRig>(new WineInstallationRig);
};

}  // namespace
}  // namespace servicewin

namespace suites {

// Combine pairs the single maker with each case, so every case runs once here. The instantiations
// stand in namespace suites because googletest needs them in the namespace of the suite they name.
INSTANTIATE_TEST_SUITE_P(Wine, InstallationSuite,
                         testing::Combine(testing::Values(servicewin::kMaker),
                                          testing::ValuesIn(RegistrationCases())),
                         CaseName<RegistrationCase>);
INSTANTIATE_TEST_SUITE_P(Wine, DamagedRegistrationSuite,
                         testing::Combine(testing::Values(servicewin::kMaker),
                                          testing::ValuesIn(DamagedRegistrationCases())),
                         CaseName<DamagedRegistrationCase>);
INSTANTIATE_TEST_SUITE_P(
    Wine, RefusedCommandSuite,
    testing::Combine(testing::Values(servicewin::kMaker),
                     testing::ValuesIn(RefusedCommandCases(InstallationRigKind::kWine))),
    CaseName<RefusedCommandCase>);
INSTANTIATE_TEST_SUITE_P(
    Wine, RefusedSettingSuite,
    testing::Combine(testing::Values(servicewin::kMaker),
                     testing::ValuesIn(RefusedSettingCases(InstallationRigKind::kWine))),
    CaseName<RefusedSettingCase>);
INSTANTIATE_TEST_SUITE_P(
    Wine, RunningRemoveSuite,
    testing::Combine(testing::Values(servicewin::kMaker),
                     testing::ValuesIn(RunningRemoveCases(InstallationRigKind::kWine))),
    CaseName<RunningRemoveCase>);
// The maker is the only parameter, so one fixed name is enough and cannot clash.
INSTANTIATE_TEST_SUITE_P(Wine, ConsoleStartSuite, testing::Values(servicewin::kMaker),
                         [](const auto&) { return std::string("WineManager"); });

}  // namespace suites
