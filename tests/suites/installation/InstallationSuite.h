// The installation suite: launchsvc -i, -i again and -r, each case a
// command line and what it leaves. A rig's binary instantiates the suites
// with its driver and the rows it can show:
//   INSTANTIATE_TEST_SUITE_P(Host, InstallationSuite,
//       testing::Combine(testing::Values(maker),
//                        testing::ValuesIn(RegistrationCases())), CaseName<RegistrationCase>);
#ifndef LAUNCHSVC_TESTS_SUITES_INSTALLATION_INSTALLATIONSUITE_H
#define LAUNCHSVC_TESTS_SUITES_INSTALLATION_INSTALLATIONSUITE_H

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "CaseName.h"
#include "InstallationRig.h"

namespace suites {

using Texts = std::vector<std::string>;

// -i with the options, -i again as an update, -r, and -r of nothing.
struct RegistrationCase {
  const char* name;
  Texts options;  // after -i
  unsigned startType;
  std::string account;
  std::optional<std::string> password;  // the -p given
  // A lock another process holds on the log while each command runs.
  std::optional<testsupport::LogLock> logLock = std::nullopt;
};
std::vector<RegistrationCase> RegistrationCases();

// A step the manager refuses: the command fails with exit code 1 and its
// ERROR line, and the registration stays as it was.
struct RefusedCommandCase {
  const char* name;
  bool installedBefore;
  Texts arguments;
  std::string hostScript;
  Texts infos;
  std::string errorSentence;  // the ERROR line up to the system's text
  unsigned error;
};
std::vector<RefusedCommandCase> RefusedCommandCases(InstallationRigKind theRig);

// A setting beyond the registration that is refused: a WARN line each, and
// the command succeeds.
enum class SourceAfter { kNone, kKeyOnly, kComplete };
struct RefusedSettingWarning {
  std::string what;  // expected::k...Setting
  std::string call;
  unsigned error;
};
struct RefusedSettingCase {
  const char* name;
  bool installedBefore;
  Texts arguments;
  std::string hostScript;
  Texts infos;
  std::vector<RefusedSettingWarning> warnings;
  bool registeredAfter;
  SourceAfter eventSource;
  std::optional<bool> flagAfter;  // the failure actions flag, where it is read back
};
std::vector<RefusedSettingCase> RefusedSettingCases(InstallationRigKind theRig);

// -r of a service the manager reports running or stopping.
struct RunningRemoveCase {
  const char* name;
  unsigned state;
  std::string hostScript;
  int exitCode;
  std::size_t stoppingLines;
  Texts sleeps;       // the record's sleeps, in ms
  Texts finalInfos;   // after the stopping lines
  std::string error;  // the ERROR line; empty for none
};
std::vector<RunningRemoveCase> RunningRemoveCases(InstallationRigKind theRig);

// -i or -r over a registration that was changed behind launchsvc's back.
enum class Damage {
  kEventSourceDeleted,  // the event source's key deleted
  kInstallationMoved,   // registered by an installation that has moved since
};
struct DamagedRegistrationCase {
  const char* name;
  Damage damage;
  Texts arguments;
  Texts infos;
  bool registeredAfter;
};
std::vector<DamagedRegistrationCase> DamagedRegistrationCases();

void PrintTo(const RegistrationCase& theCase, std::ostream* theStream);
void PrintTo(const DamagedRegistrationCase& theCase, std::ostream* theStream);
void PrintTo(const RefusedCommandCase& theCase, std::ostream* theStream);
void PrintTo(const RefusedSettingCase& theCase, std::ostream* theStream);
void PrintTo(const RunningRemoveCase& theCase, std::ostream* theStream);

template <typename Case>
std::string CaseName(
    const testing::TestParamInfo<std::tuple<InstallationRigMaker, Case>>& theInfo) {
  return testsupport::AsCaseName(std::get<1>(theInfo.param).name);
}

class InstallationSuite
    : public testing::TestWithParam<std::tuple<InstallationRigMaker, RegistrationCase>> {};
class DamagedRegistrationSuite
    : public testing::TestWithParam<std::tuple<InstallationRigMaker, DamagedRegistrationCase>> {};
class RefusedCommandSuite
    : public testing::TestWithParam<std::tuple<InstallationRigMaker, RefusedCommandCase>> {};
class RefusedSettingSuite
    : public testing::TestWithParam<std::tuple<InstallationRigMaker, RefusedSettingCase>> {};
class RunningRemoveSuite
    : public testing::TestWithParam<std::tuple<InstallationRigMaker, RunningRemoveCase>> {};
// launchsvc without arguments, started from a console.
class ConsoleStartSuite : public testing::TestWithParam<InstallationRigMaker> {};

}  // namespace suites

#endif
