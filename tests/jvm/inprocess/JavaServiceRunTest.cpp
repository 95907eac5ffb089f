// The Java service start run inside this process with the real JVM, as the
// service thread runs it: the DEBUG trace, the status reports, the console
// allocated and freed, the DLL directory of start-up kept. The JVM can be created once per process,
// so this binary holds this one test.
#include <gtest/gtest.h>

#include <standin_testing.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ExpectedTexts.h"
#include "service/InstallationLayout.h"
#include "service/OrbentService.h"
#include "service/StartUp.h"

namespace {

namespace st = standin::testing;

std::vector<std::string> LogBodies(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> bodies;
  for (std::string line; std::getline(in, line);)
    bodies.push_back(line.size() > 30 ? line.substr(30) : "");
  return bodies;
}

bool Has(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line == text) return true;
  }
  return false;
}

TEST(JavaServiceRunTest, MainReturningAtOnceEndsTheServiceWithItsTraceAndReports) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("launchsvc-inprocess-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string logPath = (folder / "service.log").string();
  // The JVM library is loaded from the private runtime of the installation
  // this process passes for, as main derives it.
  st::OverrideModuleFileName(INPROCESS_INSTALLATION "/bin/launchsvc");
  const InstallationPaths paths =
      DeriveInstallationPaths(INPROCESS_INSTALLATION "/bin/launchsvc", platform::kNativePathStyle);

  st::ClearServiceStatusReports();
  st::SetHasConsole(false);  // a service process starts without a console

  OrbentService* record = OrbentService::Instance();
  record->SetServiceName(expected::kServiceName.c_str());
  record->SetDisplayName(expected::kDisplayName.c_str());
  record->SetLogFileName(logPath.c_str());
  record->GetLogger()->SetLevel(LOG_DEBUG);
  record->SetPropertyFileName("/nowhere/config/TalvikViewerLaunchService.properties");
  record->SetClassPath(RETURNS_AT_ONCE_JAR);
  record->SetClassName("com/talvik/service/ServiceShell");
  record->SetJvmLibraryDirectory(paths.jvmLibraryDirectory.c_str());
  record->SetInstallationBase(ReadInstallationBase());
  record->SetStatusHandle(reinterpret_cast<SERVICE_STATUS_HANDLE>(0x77));
  // As main does before it dispatches the command.
  SetJvmDllDirectory(paths.jvmLibraryDirectory);

  EXPECT_EQ(record->StartJavaService(0, nullptr), 1);
  // The JVM library is bound with its runtime's folder as the DLL
  // directory; the one start-up set is set again after.
  EXPECT_EQ(st::DllDirectory(), paths.jvmLibraryDirectory);

  std::vector<std::string> log = LogBodies(logPath);
  for (const char* line : {
           "Entering OrbentService::StartJavaService()...",
           "start JVM returned 1",
           "  itsClassName = com/talvik/service/ServiceShell",
           "  itsPropertyFileName = /nowhere/config/TalvikViewerLaunchService.properties",
           "Trying to set service status to SERVICE_RUNNING for service "
           "TalvikViewerLaunchServiceJ...",
           "Console is allocated = 1",
           expected::kStartedLogLine.c_str(),
           "Trying to free console...",
           "Java application thread exited.",
           "Trying to set service status to SERVICE_STOPPED for service "
           "TalvikViewerLaunchServiceJ...",
           "Exiting OrbentService::StartJavaService()...",
       }) {
    EXPECT_TRUE(Has(log, line)) << "missing log line: " << line;
  }
  EXPECT_TRUE(Has(log, std::string("Trying to start a JVM with classpath = -Djava.class.path=") +
                           RETURNS_AT_ONCE_JAR));
  EXPECT_TRUE(Has(log, expected::JvmCreatedLine(paths.jvmLibraryDirectory + "/libjvm.so")));
  // The thread's handle is logged as a number other than 0, and is closed
  // once the thread has ended: the stand-in knows it no more.
  const std::string startedPrefix = "JvmServices.startApp() returned ";
  std::optional<std::uintptr_t> loggedHandle;
  for (const std::string& line : log) {
    if (line.rfind(startedPrefix, 0) == 0 && line != startedPrefix + "0") {
      loggedHandle = std::stoull(line.substr(startedPrefix.size()));
    }
  }
  ASSERT_TRUE(loggedHandle.has_value());
  EXPECT_EQ(st::ThreadExitCode(reinterpret_cast<HANDLE>(*loggedHandle)), std::nullopt)
      << "the application thread's handle is still open";

  auto reports = st::ServiceStatusReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].status.dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));
  EXPECT_EQ(reports[1].status.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));
  for (const auto& report : reports) {
    EXPECT_EQ(report.handle, record->GetStatusHandle());
    EXPECT_EQ(report.status.dwCheckPoint, 0u);
  }
  EXPECT_FALSE(record->GetJavaHost().HasAppThread());  // closed after the wait

  OrbentService::DestroyInstance();
  st::OverrideModuleFileName(std::nullopt);
  std::filesystem::remove_all(folder);
}

}  // namespace
