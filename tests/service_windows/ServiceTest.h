// The fixture of the tests under Wine's service control manager: no
// registration of launchsvc's service before a test or after it, and the
// log lines the test's runs append.
#ifndef LAUNCHSVC_TESTS_SERVICE_WINDOWS_SERVICETEST_H
#define LAUNCHSVC_TESTS_SERVICE_WINDOWS_SERVICETEST_H

#include <gtest/gtest.h>

#include <optional>

#include "LogTail.h"
#include "ServiceControl.h"
#include "ServiceInstallation.h"

namespace servicewin {

using windowstest::LogTail;

class ServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    RemoveTheService();
    log.emplace();
  }
  void TearDown() override { RemoveTheService(); }

  // Runs the installation's "launchsvc.exe -i <theOptions>" and expects it
  // to succeed.
  void Install(const ServiceInstallation& theInstallation,
               const std::vector<std::string>& theOptions = {});

  std::optional<LogTail> log;
};

// "Service \"<display name>\" (<name>)" and the INFO lines of a run.
std::string Shown();
std::string StartingLine();
std::string StartedLine();
std::string StoppingLine();
std::string StoppedLine();

// Runs sc.exe with the arguments; its output.
std::string Sc(const std::vector<std::string>& theArguments);

// Waits until the double's record has a line starting with thePrefix.
bool WaitForRecordLine(const ServiceInstallation& theInstallation, const std::string& thePrefix,
                       std::chrono::milliseconds theTimeout = std::chrono::seconds(20));

}  // namespace servicewin

#endif
