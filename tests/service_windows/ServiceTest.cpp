#include "ServiceTest.h"

#include <thread>

namespace servicewin {

void ServiceTest::Install(const ServiceInstallation& theInstallation,
                          const std::vector<std::string>& theOptions) {
  std::vector<std::string> arguments{"-i"};
  arguments.insert(arguments.end(), theOptions.begin(), theOptions.end());
  testsupport::ProcessResult run = theInstallation.Run(arguments);
  ASSERT_EQ(run.exitCode, 0) << log->Show();
}

std::string Shown() {
  return std::string("Service \"") + kDisplayName + "\" (" + kServiceName + ")";
}
std::string StartingLine() { return "Starting " + Shown() + "..."; }
std::string StartedLine() { return Shown() + " is started."; }
std::string StoppingLine() { return "Stopping " + Shown() + "..."; }
std::string StoppedLine() { return Shown() + " is stopped."; }

std::string Sc(const std::vector<std::string>& theArguments) {
  testsupport::ProcessRequest request;
  request.program = "C:\\windows\\system32\\sc.exe";
  request.firstArgument = "sc.exe";
  request.arguments = theArguments;
  request.timeout = std::chrono::seconds(30);
  return testsupport::RunProcess(request).standardOutput;
}

bool WaitForRecordLine(const ServiceInstallation& theInstallation, const std::string& thePrefix,
                       std::chrono::milliseconds theTimeout) {
  auto deadline = std::chrono::steady_clock::now() + theTimeout;
  for (;;) {
    if (!windowstest::LinesStartingWith(theInstallation.DoubleRecord(), thePrefix).empty()) {
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace servicewin
