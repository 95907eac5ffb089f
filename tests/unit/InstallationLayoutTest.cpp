// Paths derived from the executable's path and from the log root.
#include <gtest/gtest.h>

#include "service/InstallationLayout.h"

namespace {

using platform::kPosixPathStyle;
using platform::kWindowsPathStyle;

// Pins the exact strings derived from an executable's path and from a log root, under both path
// styles. The Windows style appends parent steps after the executable's name and leaves them in;
// the POSIX style turns backslashes into slashes and folds those steps away. The log cases start
// from a root and follow it through the log folder and the log file to the output file beside it.
// The JoinPath cases cover the edges: an empty base, a base that ends in a separator, and folding
// that runs out of folders.
TEST(InstallationLayoutTest, WindowsPathsKeepTheirParentSteps) {
  InstallationPaths paths =
      DeriveInstallationPaths("C:\\Root\\Bin\\launchsvc.exe", kWindowsPathStyle);
  // The first parent step cancels launchsvc.exe and the second cancels Bin, so the path leads to
  // C:\Root\config.
  EXPECT_EQ(paths.propertyFile,
            "C:\\Root\\Bin\\launchsvc.exe\\..\\..\\config\\TalvikViewerLaunchService.properties");
  // Ends in a separator, so a jar's name can be appended directly.
  EXPECT_EQ(paths.jarDirectory, "C:\\Root\\Bin\\launchsvc.exe\\..\\..\\jars\\");
  EXPECT_EQ(paths.classPath,
            "C:\\Root\\Bin\\launchsvc.exe\\..\\..\\jars\\vorda-common.jar;"
            "C:\\Root\\Bin\\launchsvc.exe\\..\\..\\jars\\log4j-1.2.17.jar");
  // The Windows layout has the JVM below bin\server, the POSIX one below lib/server.
  EXPECT_EQ(paths.jvmLibraryDirectory,
            "C:\\Root\\Bin\\launchsvc.exe\\..\\..\\privatejre\\bin\\server");
}

TEST(InstallationLayoutTest, WindowsPathWithBlanks) {
  InstallationPaths paths =
      DeriveInstallationPaths("C:\\Program Files\\Talvik\\bin\\launchsvc.exe", kWindowsPathStyle);
  EXPECT_EQ(paths.jvmLibraryDirectory,
            "C:\\Program Files\\Talvik\\bin\\launchsvc.exe\\..\\..\\privatejre\\bin\\server");
}

struct LogRootCase {
  const char* root;
  const char* logFolder;
  const char* logFile;
  // Shares the log file's folder and differs from it only in the ending .out.log.
  const char* outputFile;  // where a service's standard output and error go
};

class LogPathsTest : public ::testing::TestWithParam<LogRootCase> {};

TEST_P(LogPathsTest, LogFolderBelowTheRootWithOneBackslash) {
  LogPaths paths = DeriveLogPaths(GetParam().root, kWindowsPathStyle);
  EXPECT_EQ(paths.logFolder, GetParam().logFolder);
  EXPECT_EQ(paths.logFile, GetParam().logFile);
  // rfind with position 0 asks whether logFolder starts with orbentFolder. What remains must be
  // exactly one backslash and "log", which rules out a doubled separator.
  EXPECT_EQ(paths.logFolder.rfind(paths.orbentFolder, 0), 0u);
  EXPECT_EQ(paths.logFolder.substr(paths.orbentFolder.size()), "\\log");
  EXPECT_EQ(OutputLogPath(paths.logFile, kWindowsPathStyle), GetParam().outputFile);
}

// The first two roots differ only in a trailing backslash and must give the same paths. The empty
// root gives relative paths with no separator in front.
INSTANTIATE_TEST_SUITE_P(
    Roots, LogPathsTest,
    ::testing::Values(
        LogRootCase{
            "C:\\Users\\u\\AppData\\LocalLow", "C:\\Users\\u\\AppData\\LocalLow\\ORBENT\\log",
            "C:\\Users\\u\\AppData\\LocalLow\\ORBENT\\log\\TalvikViewerLaunchServiceShell.log",
            "C:\\Users\\u\\AppData\\LocalLow\\ORBENT\\log\\TalvikViewerLaunchServiceShell.out.log"},
        LogRootCase{
            "C:\\Users\\u\\AppData\\LocalLow\\", "C:\\Users\\u\\AppData\\LocalLow\\ORBENT\\log",
            "C:\\Users\\u\\AppData\\LocalLow\\ORBENT\\log\\TalvikViewerLaunchServiceShell.log",
            "C:\\Users\\u\\AppData\\LocalLow\\ORBENT\\log\\TalvikViewerLaunchServiceShell.out.log"},
        LogRootCase{"", "ORBENT\\log", "ORBENT\\log\\TalvikViewerLaunchServiceShell.log",
                    "ORBENT\\log\\TalvikViewerLaunchServiceShell.out.log"}));

// A log path that names no folder (no log root: the log opens nothing)
// gives no output file either.
TEST(OutputLogPathTest, FollowsTheLogFilesFolderOrIsEmpty) {
  EXPECT_EQ(OutputLogPath("/home/u/.local/share/LocalLow/ORBENT/log/x.log", kPosixPathStyle),
            "/home/u/.local/share/LocalLow/ORBENT/log/TalvikViewerLaunchServiceShell.out.log");
  EXPECT_EQ(OutputLogPath("", kPosixPathStyle), "");
  EXPECT_EQ(OutputLogPath("", kWindowsPathStyle), "");
  // Only the slash divides folders in the POSIX style, so "C:\a" counts as one name and keeps its
  // backslash.
  EXPECT_EQ(OutputLogPath("C:\\a/b.log", kPosixPathStyle),
            "C:\\a/TalvikViewerLaunchServiceShell.out.log");
}

TEST(JoinPathTest, EmptyBaseGetsNoSeparator) {
  EXPECT_EQ(JoinPath("", "a\\b", kWindowsPathStyle), "a\\b");
  EXPECT_EQ(JoinPath("C:\\", "a", kWindowsPathStyle), "C:\\a");
}

TEST(InstallationLayoutTest, PosixPathsFoldTheExecutablesName) {
  InstallationPaths paths = DeriveInstallationPaths("/opt/talvik/bin/launchsvc", kPosixPathStyle);
  EXPECT_EQ(paths.propertyFile, "/opt/talvik/config/TalvikViewerLaunchService.properties");
  EXPECT_EQ(paths.jarDirectory, "/opt/talvik/jars/");
  EXPECT_EQ(paths.classPath, "/opt/talvik/jars/vorda-common.jar:/opt/talvik/jars/log4j-1.2.17.jar");
  EXPECT_EQ(paths.jvmLibraryDirectory, "/opt/talvik/privatejre/lib/server");
}

TEST(JoinPathTest, PosixFoldingStopsAtTheRoot) {
  // The first parent step removes launchsvc; nothing is left for the second, so it stays in the
  // result.
  EXPECT_EQ(JoinPath("/launchsvc", "..\\..\\jars", kPosixPathStyle), "/../jars");
  EXPECT_EQ(JoinPath("/home/u/.local/share/LocalLow/", "ORBENT\\log", kPosixPathStyle),
            "/home/u/.local/share/LocalLow/ORBENT/log");
  // Both steps find a name to remove, launchsvc and then bin, which leaves a relative path with no
  // leading slash.
  EXPECT_EQ(JoinPath("bin/launchsvc", "..\\..\\x", kPosixPathStyle), "x");
}

}  // namespace
