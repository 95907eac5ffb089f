// One console run of launchsvc (launchsvc.exe -d) in an installation, with
// the JVM double scripted by a scenario, and what it leaves behind.
#ifndef LAUNCHSVC_TESTS_WINDOWS_CONSOLE_CONSOLERUN_H
#define LAUNCHSVC_TESTS_WINDOWS_CONSOLE_CONSOLERUN_H

#include <string>
#include <vector>

#include "DoubleRecord.h"
#include "Installation.h"
#include "LogLines.h"
#include "ProcessRunner.h"

namespace consoletest {

struct ConsoleRun {
  testsupport::ProcessResult process;
  windowstest::RecordLines record;
  // The lines the run appended to the log every run of the account shares.
  std::vector<testsupport::LogLine> log;
};

// Runs "<root>\bin\launchsvc.exe -d <theArguments...>"; a run that does not
// end within 30 seconds fails. theArguments are text of the ANSI code page,
// or UTF-8 where theArgumentsInUtf8 says so.
ConsoleRun RunConsole(const Installation& theInstallation, const std::string& theScenario,
                      const std::vector<std::string>& theArguments = {},
                      bool theArgumentsInUtf8 = false);

// What the console run prints, in native line ends.
std::string Banner();
std::string ClosingLine();
std::string FailedToCreateJvm();

// "AttachCurrentThread ..." and "DetachCurrentThread" lines of a record.
std::size_t Attaches(const windowstest::RecordLines& theRecord);
std::size_t Detaches(const windowstest::RecordLines& theRecord);

}  // namespace consoletest

#endif
