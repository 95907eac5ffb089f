// Start-up when the platform answers unusually; scripted through the
// stand-in's test API.
#include <gtest/gtest.h>

#include <standin_testing.h>

#include <filesystem>

#include "StartUp.h"
#include "TestFiles.h"

namespace {

namespace st = standin::testing;

// Scripts what the platform answers for the executable's path and the known folder, calls a
// start-up function and checks the result it returns or the folder it sets. The scripted answers
// outlast the call they are meant for, so TearDown puts both back before the next test.
class StartUpStandinTest : public ::testing::Test {
 protected:
  void TearDown() override {
    st::OverrideModuleFileName(std::nullopt);
    st::ResetKnownFolders();
  }
};

TEST_F(StartUpStandinTest, ExecutablePathsOfAnyLengthArriveWhole) {
  // The lengths lie just below, at and just above 260, then far beyond it, so a path cut at a
  // fixed buffer or after one growth step shows up.
  for (std::size_t length : {259u, 260u, 261u, 600u, 5000u}) {
    std::string path = "/" + std::string(length - 1, 'p');
    st::OverrideModuleFileName(path);
    EXPECT_EQ(GetExecutablePath(), path) << length;
  }
}

TEST_F(StartUpStandinTest, ExecutablePathFailureGivesEmptyAndTheSystemsCode) {
  st::FailModuleFileName(ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetExecutablePath(), "");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST_F(StartUpStandinTest, LogRootFromTheKnownFolder) {
  testfiles::ScratchDirectory dir;
  const std::string configured = dir.File("Caf\xC3\xA9");
  std::string root;
  st::SetLocalAppDataLow(configured);
  ASSERT_TRUE(GetLogRoot(root));
  EXPECT_EQ(root, configured);
  // File only joins names, so the directory has to be created on the way.
  EXPECT_TRUE(std::filesystem::is_directory(configured));
}

TEST_F(StartUpStandinTest, NoLogRootWhenTheKnownFolderFails) {
  std::string root = "unchanged";
  st::FailKnownFolder(E_FAIL);
  EXPECT_FALSE(GetLogRoot(root));
  EXPECT_EQ(root, "unchanged");
}

TEST_F(StartUpStandinTest, DllDirectoryIsThePrivateRuntimeAndSetOnce) {
  st::OverrideModuleFileName("/opt/talvik/bin/launchsvc");
  SetJvmDllDirectory();
  EXPECT_EQ(st::DllDirectory(), "/opt/talvik/privatejre/lib/server");
  // With another path in force, a second call that still took effect would give
  // /elsewhere/privatejre/lib/server.
  st::OverrideModuleFileName("/elsewhere/bin/launchsvc");
  SetJvmDllDirectory();
  EXPECT_EQ(st::DllDirectory(), "/opt/talvik/privatejre/lib/server");
}

}  // namespace
