// A console run whose log folder is a file: it runs main and closes with
// exit code 0 as any other, says nothing about the log, and leaves the file
// as it was. The log folder is the account's own, which every run of
// launchsvc shares (the test binary holds the folder's resource lock): it is
// set aside for the test and put back after it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "ChildProfile.h"
#include "ConsoleRun.h"

namespace consoletest {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& thePath) {
  std::ifstream in(thePath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ORBENT\log replaced by a file for the object's life; the folder, if there
// was one, is back afterwards.
class LogFolderAsFile {
 public:
  explicit LogFolderAsFile(const fs::path& theLocalAppDataLow)
      : itsLogFolder(theLocalAppDataLow / "ORBENT" / "log"),
        itsAside(theLocalAppDataLow / "ORBENT" / "log.set-aside-by-test") {
    fs::create_directories(itsLogFolder.parent_path());
    fs::remove_all(itsAside);
    if (fs::exists(itsLogFolder)) fs::rename(itsLogFolder, itsAside);
    std::ofstream(itsLogFolder, std::ios::binary) << kText;
  }
  ~LogFolderAsFile() {
    std::error_code ignored;
    fs::remove_all(itsLogFolder, ignored);
    if (fs::exists(itsAside, ignored)) fs::rename(itsAside, itsLogFolder, ignored);
  }
  LogFolderAsFile(const LogFolderAsFile&) = delete;
  LogFolderAsFile& operator=(const LogFolderAsFile&) = delete;

  const fs::path& Path() const { return itsLogFolder; }
  static constexpr const char* kText = "a file, not a folder\n";

 private:
  fs::path itsLogFolder;
  fs::path itsAside;
};

TEST(LogBlockedRunTest, RunsMainAndClosesAsUsual) {
  Installation installation(JvmLibrary::kPlain, "launchsvc-console");
  testsupport::ChildProfile profile;
  LogFolderAsFile block(profile.LocalAppDataLow());
  ConsoleRun run = RunConsole(installation, "returns-at-once");

  EXPECT_EQ(run.process.standardOutput, Banner() + ClosingLine());
  EXPECT_EQ(run.process.standardError, "");
  EXPECT_EQ(run.process.exitCode, 0);
  EXPECT_EQ(windowstest::LinesStartingWith(run.record, "main "),
            (windowstest::RecordLines{"main args=1 arg0=" + installation.DefaultPropertiesPath(),
                                      "main returns"}))
      << windowstest::Show(run.record);
  EXPECT_TRUE(fs::is_regular_file(block.Path()));
  EXPECT_EQ(ReadBytes(block.Path()), LogFolderAsFile::kText);
}

}  // namespace
}  // namespace consoletest
