#include "ConsoleRun.h"

#include <windows.h>

#include "ExpectedTexts.h"
#include "LogTail.h"
#include "TemporaryFolder.h"

namespace consoletest {
namespace {

std::string Variable(const char* theName) {
  // Without a buffer the call returns the size with the terminating null, the second call the
  // length without it: for "abc" 4, then 3, so the resize drops the null.
  DWORD size = GetEnvironmentVariableA(theName, nullptr, 0);
  if (size == 0) return {};
  std::string value(size, '\0');
  value.resize(GetEnvironmentVariableA(theName, value.data(), size));
  return value;
}

}  // namespace

ConsoleRun RunConsole(const Installation& theInstallation, const std::string& theScenario,
                      const std::vector<std::string>& theArguments, bool theArgumentsInUtf8) {
  testsupport::ProcessRequest request;
  // Whole, even where the ANSI code page cannot hold the installation's path.
  request.program = windowstest::Utf8FromWide(theInstallation.Executable().wstring());
  request.programInUtf8 = true;
  request.firstArgument = "launchsvc.exe";
  request.arguments = {"-d"};
  request.arguments.insert(request.arguments.end(), theArguments.begin(), theArguments.end());
  request.argumentsInUtf8 = theArgumentsInUtf8;
  request.environment = {{"JVM_DOUBLE_SCENARIO", theScenario},
                         {"JVM_DOUBLE_RECORD", windowstest::AnsiPath(theInstallation.RecordFile())},
                         // Below the run's timeout: a main left waiting ends on its own.
                         {"JVM_DOUBLE_WAIT_MS", "20000"}};
  if (theInstallation.Jre() == PrivateJre::kOnlyOnPath) {
    request.environment.emplace_back(
        "PATH", windowstest::AnsiPath(theInstallation.StrayFolder()) + ";" + Variable("PATH"));
  }
  request.timeout = std::chrono::seconds(30);
  ConsoleRun run;
  windowstest::LogTail log;
  run.process = testsupport::RunProcess(request);
  run.record = windowstest::ReadRecord(theInstallation.RecordFile());
  run.log = log.Lines();
  return run;
}

std::string Banner() { return expected::StartedText(testsupport::NativeLineEnd()); }

std::string ClosingLine() { return expected::ShutdownCompleteText(testsupport::NativeLineEnd()); }

std::string FailedToCreateJvm() {
  return expected::kJvmNotCreatedLine + testsupport::NativeLineEnd();
}

// Failed attaches count too, as their lines begin alike, so one failure puts this one above
// Detaches.
std::size_t Attaches(const windowstest::RecordLines& theRecord) {
  return windowstest::LinesStartingWith(theRecord, "AttachCurrentThread ").size();
}

std::size_t Detaches(const windowstest::RecordLines& theRecord) {
  return windowstest::CountLines(theRecord, "DetachCurrentThread");
}

}  // namespace consoletest
