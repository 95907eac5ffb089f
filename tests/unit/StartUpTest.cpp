// Start-up's platform queries against the real platform underneath.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestFiles.h"
#include "service/InstallationLayout.h"
#include "service/StartUp.h"

namespace {

// Only the program's name is looked for, as the folder before it and any suffix after it depend on
// the build.
TEST(StartUpTest, ExecutablePathNamesThisTestProgram) {
  std::string path = GetExecutablePath();
  ASSERT_FALSE(path.empty());
  EXPECT_NE(path.find("launchsvc_unit_test"), std::string::npos) << path;
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

TEST(StartUpTest, LogRootIsAnExistingFolder) {
  std::string root;
  ASSERT_TRUE(GetLogRoot(root));
  EXPECT_TRUE(std::filesystem::is_directory(root)) << root;
}

TEST(StartUpTest, LogFolderIsCreatedWithTheOrbentLevelAndAgainWithoutHarm) {
  testfiles::ScratchDirectory dir;
  // The paths lie below the scratch directory, so whatever the test creates goes away with it.
  LogPaths paths = DeriveLogPaths(dir.path().string(), platform::kNativePathStyle);
  CreateLogFolder(paths.orbentFolder, paths.logFolder);
  EXPECT_TRUE(std::filesystem::is_directory(paths.logFolder)) << paths.logFolder;
  // The folder exists by now; this second call must neither fail nor remove it.
  CreateLogFolder(paths.orbentFolder, paths.logFolder);
  EXPECT_TRUE(std::filesystem::is_directory(paths.logFolder));
}

}  // namespace
