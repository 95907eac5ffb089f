// Start-up when the platform answers unusually; scripted through the
// stand-in's test API.
#include <gtest/gtest.h>

#include <standin_testing.h>

#include <filesystem>
#include <optional>
#include <ostream>

#include "CaseName.h"
#include "TestFiles.h"
#include "javahost/JvmPaths.h"
#include "service/InstallationLayout.h"
#include "service/StartUp.h"

namespace {

namespace st = standin::testing;

class StartUpScriptedTest : public ::testing::Test {
 protected:
  void TearDown() override {
    st::OverrideModuleFileName(std::nullopt);
    st::ResetKnownFolders();
  }
};

TEST_F(StartUpScriptedTest, ExecutablePathsOfAnyLengthArriveWhole) {
  for (std::size_t length : {259u, 260u, 261u, 600u, 5000u}) {
    std::string path = "/" + std::string(length - 1, 'p');
    st::OverrideModuleFileName(path);
    EXPECT_EQ(GetExecutablePath(), path) << length;
  }
}

TEST_F(StartUpScriptedTest, ExecutablePathFailureGivesEmptyAndTheSystemsCode) {
  st::FailModuleFileName(ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetExecutablePath(), "");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// The wide form reads the path's bytes as UTF-8, malformed ones as U+FFFD.
TEST_F(StartUpScriptedTest, WideExecutablePathIsTheBytesReadAsUtf8) {
  const struct {
    std::string bytes;
    std::u16string wide;
  } cases[] = {
      {"/opt/talvik/bin/launchsvc", u"/opt/talvik/bin/launchsvc"},
      {"/opt/\xD0\x96\xD1\x83\xD0\xBA/bin/launchsvc", u"/opt/\u0416\u0443\u043a/bin/launchsvc"},
      {"/opt/caf\xE9/bin/launchsvc", u"/opt/caf\uFFFD/bin/launchsvc"},
      // Past the first buffer of MAX_PATH characters.
      {"/" + std::string(600, 'p'), u"/" + std::u16string(600, u'p')},
  };
  for (const auto& c : cases) {
    st::OverrideModuleFileName(c.bytes);
    WideText wide = GetExecutablePathWide();
    EXPECT_EQ(std::u16string(wide.begin(), wide.end()), c.wide) << c.bytes;
  }
  st::FailModuleFileName(ERROR_ACCESS_DENIED);
  EXPECT_TRUE(GetExecutablePathWide().empty());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// Start-up reads the path once in each form; the JVM paths check and the
// registration get it from here.
TEST_F(StartUpScriptedTest, InstallationBaseHoldsBothFormsOrWhyThereIsNone) {
  st::OverrideModuleFileName("/opt/\xD0\x96\xD1\x83\xD0\xBA/bin/launchsvc");
  InstallationBase base = ReadInstallationBase();
  EXPECT_EQ(base.executablePath, "/opt/\xD0\x96\xD1\x83\xD0\xBA/bin/launchsvc");
  EXPECT_EQ(std::u16string(base.executablePathWide.begin(), base.executablePathWide.end()),
            u"/opt/\u0416\u0443\u043a/bin/launchsvc");

  st::FailModuleFileName(ERROR_ACCESS_DENIED);
  base = ReadInstallationBase();
  EXPECT_EQ(base.executablePath, "");
  EXPECT_TRUE(base.executablePathWide.empty());
  EXPECT_EQ(base.executablePathError, static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// A name that is no UTF-8 fails as such even though its wide form, with its
// U+FFFD, reads back the same.
TEST_F(StartUpScriptedTest, APathThatIsNoUtf8IsOutsideTheCodePage) {
  const std::string path = "/opt/caf\xE9/bin/launchsvc";
  st::OverrideModuleFileName(path);
  EXPECT_EQ(FindExecutablePathFault(GetExecutablePath(), GetExecutablePathWide(), ':'),
            PathFault::kOutsideCodePage);
  EXPECT_FALSE(IsAnsiText(path));
  EXPECT_TRUE(IsAnsiText("/opt/\xD0\x96\xD1\x83\xD0\xBA/bin/launchsvc"));
}

struct CodePagePathCase {
  const char* name;
  UINT codePage;
  std::string path;
  std::u16string wide;  // as GetExecutablePathWide gives it
  PathFault fault;
};

void PrintTo(const CodePagePathCase& theCase, std::ostream* os) { *os << theCase.name; }

class CodePagePathTest : public ::testing::TestWithParam<CodePagePathCase> {
 protected:
  void TearDown() override {
    st::OverrideAnsiCodePage(std::nullopt);
    st::OverrideModuleFileName(std::nullopt);
  }
};

// The executable's path judged in the ANSI code page of the locale: a root
// passes where the JVM reads its name as the same characters.
TEST_P(CodePagePathTest, TheRootCheckFollowsTheAnsiCodePage) {
  const CodePagePathCase& c = GetParam();
  st::OverrideAnsiCodePage(c.codePage);
  st::OverrideModuleFileName(c.path);
  WideText wide = GetExecutablePathWide();
  EXPECT_EQ(std::u16string(wide.begin(), wide.end()), c.wide);
  EXPECT_EQ(FindExecutablePathFault(GetExecutablePath(), wide, ':'), c.fault);
  // The same judgement for a properties path, which has no wide form.
  EXPECT_EQ(IsAnsiText(c.path), c.fault == PathFault::kNone);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, CodePagePathTest,
    ::testing::Values(CodePagePathCase{"Utf8NameInUtf8", 65001, "/opt/caf\xC3\xA9/bin/launchsvc",
                                       u"/opt/caf\u00e9/bin/launchsvc", PathFault::kNone},
                      CodePagePathCase{"Utf8NameInUsAscii", 20127, "/opt/caf\xC3\xA9/bin/launchsvc",
                                       u"/opt/caf\uFFFD\uFFFD/bin/launchsvc",
                                       PathFault::kOutsideCodePage},
                      CodePagePathCase{"AsciiNameInUsAscii", 20127, "/opt/cafe/bin/launchsvc",
                                       u"/opt/cafe/bin/launchsvc", PathFault::kNone},
                      // Read as ISO 8859-1, the JVM's bytes are its own again.
                      CodePagePathCase{"Utf8NameInLatin1", 28591, "/opt/caf\xC3\xA9/bin/launchsvc",
                                       u"/opt/caf\u00c3\u00a9/bin/launchsvc", PathFault::kNone},
                      CodePagePathCase{"Latin1NameInLatin1", 28591, "/opt/caf\xE9/bin/launchsvc",
                                       u"/opt/caf\u00e9/bin/launchsvc", PathFault::kNone},
                      CodePagePathCase{"Latin9NameInLatin9", 28605, "/opt/\xA4uro/bin/launchsvc",
                                       u"/opt/\u20acuro/bin/launchsvc", PathFault::kNone},
                      CodePagePathCase{"Latin1NameInUtf8", 65001, "/opt/caf\xE9/bin/launchsvc",
                                       u"/opt/caf\uFFFD/bin/launchsvc",
                                       PathFault::kOutsideCodePage}),
    testsupport::CaseNameFrom<&CodePagePathCase::name>{});

TEST_F(StartUpScriptedTest, LogRootFromTheKnownFolder) {
  testfiles::ScratchDirectory dir;
  const std::string configured = dir.File("Caf\xC3\xA9");
  std::string root;
  st::SetLocalAppDataLow(configured);
  ASSERT_TRUE(GetLogRoot(root));
  EXPECT_EQ(root, configured);
  EXPECT_TRUE(std::filesystem::is_directory(configured));
}

TEST_F(StartUpScriptedTest, NoLogRootWhenTheKnownFolderFails) {
  std::string root = "unchanged";
  st::FailKnownFolder(E_FAIL);
  EXPECT_FALSE(GetLogRoot(root));
  EXPECT_EQ(root, "unchanged");
}

// main hands on the folder it derived from the executable's path
// (InstallationLayoutTest pins the derivation); the first one stays.
TEST_F(StartUpScriptedTest, DllDirectoryIsThePrivateRuntimeAndSetOnce) {
  const std::string privateRuntime =
      DeriveInstallationPaths("/opt/talvik/bin/launchsvc", platform::kPosixPathStyle)
          .jvmLibraryDirectory;
  SetJvmDllDirectory(privateRuntime);
  EXPECT_EQ(st::DllDirectory(), "/opt/talvik/privatejre/lib/server");
  SetJvmDllDirectory("/elsewhere/privatejre/lib/server");
  EXPECT_EQ(st::DllDirectory(), "/opt/talvik/privatejre/lib/server");
}

}  // namespace
