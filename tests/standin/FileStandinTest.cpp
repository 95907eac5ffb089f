// The stand-in's files below the Win32 surface: descriptors, their
// inheritance, a full device, and the lock requests it refuses. The rows
// any Win32 shows are in FileConformanceTest.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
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

#include "CaseName.h"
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

// Handles are looked up without a lock. A handle closed while a write
// through it is still under way is invalid for every call after the close,
// but its descriptor stays open until that write ends, so the write cannot
// land in a file opened meanwhile on the same descriptor number. A write to
// a pipe that nobody reads is held up until the pipe is read.
TEST_F(FileStandinTest, AHandleClosedDuringAWriteKeepsItsFileUntilTheWriteEnds) {
  std::string pipe = dir.File("held-up");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  HANDLE handle = OpenForAppending(pipe, GENERIC_READ | FILE_APPEND_DATA);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  // Read through a second name, so that the descriptors on the first are
  // the handle's alone.
  std::string readerName = dir.File("held-up-reader");
  ASSERT_EQ(::link(pipe.c_str(), readerName.c_str()), 0);
  int reader = ::open(readerName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  int capacity = ::fcntl(reader, F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  std::string bytes(static_cast<std::size_t>(capacity) * 2, 'p');
  DWORD written = 0;
  BOOL wrote = FALSE;
  std::thread writer([&] { wrote = Write(handle, bytes, written); });
  int held = 0;
  while (::ioctl(reader, FIONREAD, &held) == 0 && held < capacity) std::this_thread::yield();
  ASSERT_EQ(held, capacity) << "the write was not held up";

  ASSERT_TRUE(CloseHandle(handle));
  DWORD none = 0;
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(WriteFile(handle, "x", 1, &none, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(handle));
  EXPECT_NE(DescriptorFlagsOn(pipe), -1) << "the descriptor closed under the write";

  std::size_t read = 0;
  std::string chunk(4096, '\0');
  while (read < bytes.size()) {
    ssize_t count = ::read(reader, chunk.data(), chunk.size());
    if (count > 0) read += static_cast<std::size_t>(count);
    if (count <= 0) std::this_thread::yield();
  }
  writer.join();
  ::close(reader);
  EXPECT_TRUE(wrote);
  EXPECT_EQ(written, bytes.size());
  EXPECT_EQ(read, bytes.size());
  EXPECT_EQ(DescriptorFlagsOn(pipe), -1) << "the descriptor outlived the write";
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
    ::testing::Values(LockRequestCase{"UnknownFlag", LOCKFILE_EXCLUSIVE_LOCK | 0x4, 1, 0, 0, true},
                      LockRequestCase{"NoBytes", LOCKFILE_EXCLUSIVE_LOCK, 0, 0, 0, true},
                      LockRequestCase{"NoRange", LOCKFILE_EXCLUSIVE_LOCK, 1, 0, 0, false},
                      LockRequestCase{"PastTheLargestOffset", LOCKFILE_EXCLUSIVE_LOCK, 1, 0,
                                      0x80000000u, true},
                      LockRequestCase{"WrappingPastTheLastOffset", LOCKFILE_EXCLUSIVE_LOCK, 0,
                                      0x90000000u, 0x7FFFFFFFu, true}),
    testsupport::CaseNameFrom<&LockRequestCase::name>{});

}  // namespace
