// Something else where launchsvc keeps its log below a profile's
// LocalAppDataLow (ORBENT\log\TalvikViewerLaunchServiceShell.log), so the
// run cannot write its log. Laid out with std::filesystem, so the same on
// every rig. Plain files and folders in the way rather than
// permissions, which do not stop a process run as root.
#ifndef LAUNCHSVC_TESTS_SUITES_CONSOLE_LOGBLOCK_H
#define LAUNCHSVC_TESTS_SUITES_CONSOLE_LOGBLOCK_H

#include <filesystem>
#include <string>

namespace suites {

enum class LogBlock {
  kFileForOrbentFolder,  // a file named ORBENT
  kFileForLogFolder,     // ORBENT is a folder, ORBENT/log a file
  kFolderForLogFile,     // the log file's name is a folder holding a file
};

const char* LogBlockName(LogBlock theBlock);

// Lays the block out below theLocalAppDataLow, which need not exist yet.
void LayLogBlock(const std::filesystem::path& theLocalAppDataLow, LogBlock theBlock);

// Every entry below theLocalAppDataLow/ORBENT (or ORBENT itself when it is
// a file), one line each: its relative path, its kind and a file's bytes.
// Equal before and after a run when the run changed nothing there.
std::string DescribeOrbentFolder(const std::filesystem::path& theLocalAppDataLow);

}  // namespace suites

#endif
