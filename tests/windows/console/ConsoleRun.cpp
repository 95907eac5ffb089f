#include "ConsoleRun.h"

#include "TemporaryFolder.h"

namespace consoletest {

ConsoleRun RunConsole(const Installation& theInstallation, const std::string& theScenario,
                      const std::vector<std::string>& theArguments) {
  testsupport::ProcessRequest request;
  request.program = theInstallation.ExecutableText();
  request.firstArgument = "launchsvc.exe";
  request.arguments = {"-d"};
  request.arguments.insert(request.arguments.end(), theArguments.begin(), theArguments.end());
  request.environment = {{"JVM_DOUBLE_SCENARIO", theScenario},
                         {"JVM_DOUBLE_RECORD", windowstest::AnsiPath(theInstallation.RecordFile())},
                         // Below the run's timeout: a main left waiting ends on its own.
                         {"JVM_DOUBLE_WAIT_MS", "20000"}};
  request.timeout = std::chrono::seconds(30);
  ConsoleRun run;
  run.process = testsupport::RunProcess(request);
  run.record = windowstest::ReadRecord(theInstallation.RecordFile());
  return run;
}

std::string Banner() {
  const std::string& end = testsupport::NativeLineEnd();
  return "ORBENT started. Type Ctrl-C to exit, Ctrl-Break to display process info." + end + end;
}

std::string ClosingLine() { return "ORBENT Shutdown complete." + testsupport::NativeLineEnd(); }

std::string FailedToCreateJvm() { return "Failed to create JVM." + testsupport::NativeLineEnd(); }

std::size_t Attaches(const windowstest::RecordLines& theRecord) {
  return windowstest::LinesStartingWith(theRecord, "AttachCurrentThread ").size();
}

std::size_t Detaches(const windowstest::RecordLines& theRecord) {
  return windowstest::CountLines(theRecord, "DetachCurrentThread");
}

}  // namespace consoletest
