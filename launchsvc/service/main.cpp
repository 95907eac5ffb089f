// Entry point of launchsvc: reads the executable's own path once for the
// whole process, derives the installation's paths from it, fills the record
// with both, opens the log, points the DLL search at the private Java
// runtime and runs the command line's action.
#include <cstdio>
#include <string>

#include "log/LogHelpers.h"
#include "service/CommandLine.h"
#include "service/InstallationLayout.h"
#include "service/OrbentService.h"
#include "service/StartUp.h"

int main(int argc, char* argv[]) {
  const InstallationBase base = ReadInstallationBase();
  InstallationPaths paths =
      DeriveInstallationPaths(base.executablePath, platform::kNativePathStyle);

  // Without a log root there is no log file: the logger then opens nothing
  // and every line is dropped, as with a log folder that cannot be created.
  std::string logRoot;
  LogPaths logPaths;
  if (GetLogRoot(logRoot)) {
    logPaths = DeriveLogPaths(logRoot, platform::kNativePathStyle);
    CreateLogFolder(logPaths.orbentFolder, logPaths.logFolder);
  }

  OrbentService* service = OrbentService::Instance();
  service->SetServiceName(kServiceName);
  service->SetDisplayName(kDisplayName);
  service->SetLogFileName(logPaths.logFile.c_str());
  service->SetPropertyFileName(paths.propertyFile.c_str());
  service->SetClassPath(paths.classPath.c_str());
  service->SetClassName(kMainClassName);
  service->SetInstallationBase(base);

  int result = 0;
  if (base.executablePath.empty()) {
    // Every installation path hangs off the executable's path; relative
    // stand-ins would point the class path and the DLL search at the
    // current directory.
    ErrorLine(*service->GetLogger(), "Failed to get the filename of this executable. ",
              "GetModuleFileName() failed: ", base.executablePathError);
    std::fprintf(stderr, "Failed to get the filename of this executable. %s\n",
                 SystemErrorText(base.executablePathError).c_str());
  } else {
    service->SetJvmLibraryDirectory(paths.jvmLibraryDirectory.c_str());
    SetJvmDllDirectory(paths.jvmLibraryDirectory);
    result = DispatchCommand(argc, argv);
  }

  OrbentService::DestroyInstance();
  return result == 0 ? 1 : 0;
}
