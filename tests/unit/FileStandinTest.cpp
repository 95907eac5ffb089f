// The stand-in's files below the Win32 surface: descriptors, their
// inheritance, a full device, and the lock requests it refuses. The rows
// any Win32 shows are in FileConformanceTest.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "FileHandles.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace filehandles;

// The descriptor flags of this process's open descriptor on the file; -1
// when it has none.
int DescriptorFlagsOn(const std::string& thePath) {
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) == fs::path(thePath)) {
      return ::fcntl(std::stoi(entry.path().filename().string()), F_GETFD);
    }
  }
  return -1;
}

class FileStandinTest : public ::testing::Test {
 protected:
  testfiles::ScratchDirectory dir;
  std::string path = dir.File("service.log");
};

TEST_F(FileStandinTest, AFullDeviceFailsTheWriteWithDiskFull) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "this system has no /dev/full";
  ScopedFile file(OpenForAppending("/dev/full"));
  ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
  DWORD written = 7;
  EXPECT_FALSE(Write(file.get(), "line\n", written));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(written, 0u);
}

TEST_F(FileStandinTest, CloseHandleClosesTheDescriptorAndAFileHandleIsSignaled) {
  HANDLE handle = OpenForAppending(path);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  EXPECT_NE(DescriptorFlagsOn(path), -1);
  EXPECT_EQ(WaitForSingleObject(handle, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  ASSERT_TRUE(CloseHandle(handle));
  EXPECT_EQ(DescriptorFlagsOn(path), -1) << "the descriptor is still open";
}

TEST_F(FileStandinTest, ChildProcessesInheritOnlyHandlesMadeInheritable) {
  for (BOOL inherit : {FALSE, TRUE}) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, inherit};
    ScopedFile file(OpenForAppending(path, FILE_APPEND_DATA, &attributes));
    ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
    int flags = DescriptorFlagsOn(path);
    ASSERT_NE(flags, -1);
    EXPECT_EQ((flags & FD_CLOEXEC) == 0, inherit != FALSE) << "bInheritHandle " << inherit;
  }
  ScopedFile plain(OpenForAppending(path));
  EXPECT_NE(DescriptorFlagsOn(path) & FD_CLOEXEC, 0) << "without security attributes";
}

struct LockRequestCase {
  const char* name;
  DWORD flags;
  DWORD lengthLow;
  DWORD lengthHigh;
  DWORD offsetHigh;
  bool withOverlapped;
};

void PrintTo(const LockRequestCase& theCase, std::ostream* theStream) {
  *theStream << theCase.name;
}

class FileLockRequestStandinTest : public FileStandinTest,
                                   public ::testing::WithParamInterface<LockRequestCase> {};

TEST_P(FileLockRequestStandinTest, RequestsTheStandInCannotHonourAreRefused) {
  ScopedFile file(OpenForAppending(path));
  OVERLAPPED at{};
  at.OffsetHigh = GetParam().offsetHigh;
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(LockFileEx(file.get(), GetParam().flags, 0, GetParam().lengthLow,
                          GetParam().lengthHigh, GetParam().withOverlapped ? &at : nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, FileLockRequestStandinTest,
    ::testing::Values(LockRequestCase{"SharedLock", 0, 1, 0, 0, true},
                      LockRequestCase{"UnknownFlag", LOCKFILE_EXCLUSIVE_LOCK | 0x4, 1, 0, 0, true},
                      LockRequestCase{"NoBytes", LOCKFILE_EXCLUSIVE_LOCK, 0, 0, 0, true},
                      LockRequestCase{"NoRange", LOCKFILE_EXCLUSIVE_LOCK, 1, 0, 0, false},
                      LockRequestCase{"PastTheLargestOffset", LOCKFILE_EXCLUSIVE_LOCK, 1, 0,
                                      0x80000000u, true},
                      LockRequestCase{"ReachingPastIt", LOCKFILE_EXCLUSIVE_LOCK, 0, 0x80000000u,
                                      0x7FFFFFFFu, true}),
    [](const ::testing::TestParamInfo<LockRequestCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
