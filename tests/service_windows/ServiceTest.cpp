/*
 * Helpers that drive launchsvc and sc.exe as child processes and watch the JVM double's record for
 * progress. The expected log lines come from the shared texts, so tests compare with one wording.
 */
#include "ServiceTest.h"

#include <thread>

#include "ExpectedTexts.h"

namespace servicewin {

void ServiceTest::Install(const ServiceInstallation& theInstallation,
                          const std::vector<std::string>& theOptions) {
  std::vector<std::string> arguments{"-i"};
  arguments.insert(arguments.end(), theOptions.begin(), theOptions.end());
  testsupport::ProcessResult run = theInstallation.Run(arguments);
  // A fatal failure returns from this function alone, so tests wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop there too.
  ASSERT_EQ(run.exitCode, 0) << log->Show();
}

std::string Shown() { return expected::kShownService; }
std::string StartingLine() { return expected::kStartingLine; }
std::string StartedLine() { return expected::kStartedLogLine; }
std::string StoppingLine() { return expected::kStoppingLine; }
std::string StoppedLine() { return expected::kStoppedLogLine; }

std::string Sc(const std::vector<std::string>& theArguments) {
  testsupport::ProcessRequest request;
  request.program = "C:\\windows\\system32\\sc.exe";
  request.firstArgument = "sc.exe";
  request.arguments = theArguments;
  request.timeout = std::chrono::seconds(30);
  // Only the output is returned; an exit code or a timeout has to show in the text the caller
  // checks.
  return testsupport::RunProcess(request).standardOutput;
}

bool WaitForRecordLine(const ServiceInstallation& theInstallation, const std::string& thePrefix,
                       std::chrono::milliseconds theTimeout) {
  auto deadline = std::chrono::steady_clock::now() + theTimeout;
  for (;;) {
    if (!windowstest::LinesStartingWith(theInstallation.DoubleRecord(), thePrefix).empty()) {
      return true;
    }
    // Checked after the record is read, so even a zero timeout gets one look.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace servicewin
