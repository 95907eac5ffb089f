// The fixture of the tests that install, update, stop and remove the
// service registration against the stand-in's manager, and the checks
// they share.
#ifndef LAUNCHSVC_TESTS_UNIT_SERVICEINSTALLATIONFIXTURE_H
#define LAUNCHSVC_TESTS_UNIT_SERVICEINSTALLATIONFIXTURE_H

#include <gtest/gtest.h>

#include <standin_testing.h>

#include <string>
#include <vector>

#include "ExpectedTexts.h"
#include "LogLines.h"
#include "TestFiles.h"
#include "service/InstallationLayout.h"
#include "service/OrbentService.h"
#include "service/StartUp.h"

namespace installationtest {

namespace st = standin::testing;
using Calls = std::vector<std::string>;
using Texts = std::vector<std::string>;

inline const std::string kModule = "/opt/talvik viewer/bin/launchsvc";
inline const std::string kNoDependencies(2, '\0');
inline const std::string kService = kServiceName;
inline const std::string kShown = expected::ShownService(kDisplayName, kServiceName);

// Every handle the calls opened is closed once, the manager's only after
// every service handle, and the stand-in counts none open.
::testing::AssertionResult ClosedServiceHandlesFirst(
    const std::vector<st::ServiceManagerCall>& calls);

// The calls of one manager function, in order.
std::vector<st::ServiceManagerCall> CallsOf(const std::string& function);

// A registration made before, by another installation, in the state given.
void Registered(DWORD state);

class ServiceInstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    st::ResetServiceManager();
    st::SetSleepsShortened(true);
    st::OverrideModuleFileName(kModule);
    // As main does at start-up.
    record.SetInstallationBase(ReadInstallationBase());
    record.SetServiceName(kServiceName);
    record.SetDisplayName(kDisplayName);
    record.SetLogFileName(logPath.c_str());
    record.SetStartType(SERVICE_DEMAND_START);
  }
  void TearDown() override {
    OrbentService::DestroyInstance();
    st::OverrideModuleFileName(std::nullopt);
    st::ResetServiceManager();
  }

  std::vector<testsupport::LogLine> Log() const {
    return testsupport::ParseLogLines(testfiles::ReadBytes(logPath));
  }
  Texts Infos() const { return testsupport::TextsAt(Log(), "INFO"); }
  Texts Errors() const { return testsupport::TextsAt(Log(), "ERROR"); }

  testfiles::ScratchDirectory dir;
  std::string logPath = dir.File("service.log");
  OrbentService& record = *OrbentService::Instance();
};

}  // namespace installationtest

#endif
