// Every path of an installation, derived from the executable's own path and
// from the log root (the user's LocalAppDataLow folder).
#ifndef LAUNCHSVC_SERVICE_INSTALLATIONLAYOUT_H
#define LAUNCHSVC_SERVICE_INSTALLATIONLAYOUT_H

#include <PlatformTraits.h>

#include <string>
#include <string_view>

inline constexpr const char* kServiceName = "TalvikViewerLaunchServiceJ";
inline constexpr const char* kDisplayName = "Talvik Viewer Launch Service";
inline constexpr const char* kMainClassName = "com/talvik/service/ServiceShell";

struct InstallationPaths {
  std::string propertyFile;
  std::string jarDirectory;
  std::string classPath;
  std::string jvmLibraryDirectory;
};

struct LogPaths {
  std::string orbentFolder;
  std::string logFolder;
  std::string logFile;
};

// Appends one separator to a non-empty base that does not end in one, then
// the relative part (written with backslashes, turned into the style's
// separator). Folds "name/.." where the style asks for it.
std::string JoinPath(std::string_view theBase, std::string_view theRelative,
                     const platform::PathStyle& theStyle);

// The base is the executable's file path itself, so the first ".." of each
// relative part cancels the file name.
InstallationPaths DeriveInstallationPaths(std::string_view theExecutablePath,
                                          const platform::PathStyle& theStyle);

LogPaths DeriveLogPaths(std::string_view theLogRoot, const platform::PathStyle& theStyle);

// The file a service's standard output and error go to, in the folder of
// the log file theLogFile; empty when theLogFile names no folder.
std::string OutputLogPath(std::string_view theLogFile, const platform::PathStyle& theStyle);

#endif
