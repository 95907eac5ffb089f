// CreateFileA, WriteFile, CloseHandle, LockFileEx and UnlockFileEx on the
// stand-in, for files opened as the log is opened; GetFileSizeEx,
// SetFilePointerEx and SetEndOfFile, with which the log takes back a cut
// line.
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

#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Drives the Win32 file calls through the life of an appended log file: open, write, cut back,
// lock, unlock and close. Results are judged from return values and GetLastError, and also from
// outside the handles, by the bytes on disk and by this process's descriptor table. Tests built on
// the fixture get a scratch directory with one log path in it, and OpenFile closes their handles
// on the way out. Open requests and lock requests are tables, one test per row. Several tests
// store another error code before the call they judge, so a code left by an earlier call cannot
// pass for the expected one.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kWriteData = 0x00000002;     // FILE_WRITE_DATA, not emulated
constexpr DWORD kGenericWrite = 0x40000000;  // GENERIC_WRITE: only with OPEN_EXISTING
constexpr DWORD kCreateAlways = 2;           // CREATE_ALWAYS, not emulated

// OPEN_ALWAYS creates a missing file and leaves an existing one's contents alone. Sharing
// everything lets a test hold several handles on the same path, which the lock and write tests
// need.
HANDLE OpenForAppending(const std::string& thePath, DWORD theAccess = FILE_APPEND_DATA,
                        LPSECURITY_ATTRIBUTES theAttributes = nullptr) {
  return CreateFileA(thePath.c_str(), theAccess, kShareAll, theAttributes, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Closes the handle at the end of a test, so a failed assertion leaks none.
class OpenFile {
 public:
  // INVALID_HANDLE_VALUE stands for nothing to close, so the result of a failed open can be passed
  // in and asserted on afterwards.
  explicit OpenFile(HANDLE theHandle) : itsHandle(theHandle) {}
  ~OpenFile() {
    if (itsHandle != INVALID_HANDLE_VALUE) CloseHandle(itsHandle);
  }
  // A copy would close the same handle a second time.
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  HANDLE get() const { return itsHandle; }
  // Hands the handle and the duty to close it to the caller; the destructor then does nothing.
  // Needed where a test closes the handle itself and goes on using the stale value.
  HANDLE release() {
    HANDLE handle = itsHandle;
    itsHandle = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE itsHandle;
};

// On return theWritten holds the count reported by WriteFile. The null last argument asks for a
// plain synchronous write at the handle's own position.
BOOL Write(HANDLE theFile, const std::string& theBytes, DWORD& theWritten) {
  return WriteFile(theFile, theBytes.data(), static_cast<DWORD>(theBytes.size()), &theWritten,
                   nullptr);
}

// The descriptor flags of this process's open descriptor on the file; -1
// when it has none.
int DescriptorFlagsOn(const std::string& thePath) {
  // Each entry is a symbolic link named after a descriptor number and pointing at the opened file.
  // An entry "5" that leads to thePath makes this ask for the flags of descriptor 5.
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // The overload with an error code gives an empty path for a link that has gone since it was
    // listed, so that entry just fails to match instead of throwing. The link holds the resolved
    // name, so thePath must be absolute and free of symbolic links.
    if (fs::read_symlink(entry.path(), error) == fs::path(thePath)) {
      // The first match decides, so callers keep only one descriptor open under the name they ask
      // about.
      return ::fcntl(std::stoi(entry.path().filename().string()), F_GETFD);
    }
  }
  return -1;
}

class FileStandinTest : public ::testing::Test {
 protected:
  // Declared before path, whose initializer uses it; members are initialized in the order of
  // declaration.
  testfiles::ScratchDirectory dir;
  std::string path = dir.File("service.log");
};

struct OpenCase {
  const char* name;
  // Called inside the test rather than when the table is built, so each case prepares its own
  // scratch directory.
  std::function<std::string(const testfiles::ScratchDirectory&)> prepare;  // gives the path
  DWORD access;
  DWORD disposition;
  bool opens;
  // Checked after successful opens too: OPEN_ALWAYS succeeds on an existing file and still reports
  // ERROR_ALREADY_EXISTS.
  DWORD lastError;
};

// Found by GoogleTest through argument-dependent lookup; a failing case is then shown by its name
// instead of as raw bytes.
void PrintTo(const OpenCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class FileOpenStandinTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(FileOpenStandinTest, OpensAsOpenAlwaysDoesOrSaysWhyNot) {
  testfiles::ScratchDirectory dir;
  const std::string path = GetParam().prepare(dir);
  // A path that is missing or a folder counts as empty, so a newly created file is required to
  // have no bytes.
  const std::string before = fs::is_regular_file(path) ? testfiles::ReadBytes(path) : "";
  // No row expects this code. A successful open of a new file must therefore set ERROR_SUCCESS
  // itself; leaving the old code in place fails the case.
  SetLastError(ERROR_INVALID_FLAGS);
  OpenFile file(CreateFileA(path.c_str(), GetParam().access, kShareAll, nullptr,
                            GetParam().disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_EQ(file.get() != INVALID_HANDLE_VALUE, GetParam().opens);
  EXPECT_EQ(GetLastError(), GetParam().lastError);
  if (GetParam().opens) {
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(testfiles::ReadBytes(path), before) << "opening changed the contents";
  }
}

std::string NewFile(const testfiles::ScratchDirectory& theDir) { return theDir.File("new.log"); }
// Leaves known bytes in the file, so an open that truncated it would show up in the comparison of
// contents.
std::string ExistingFile(const testfiles::ScratchDirectory& theDir) {
  testfiles::WriteBytes(theDir.File("old.log"), "earlier line\n");
  return theDir.File("old.log");
}

// Access and disposition are judged as a pair. kGenericWrite is refused with OPEN_ALWAYS and
// accepted with OPEN_EXISTING, while FILE_APPEND_DATA is the other way round. An existing file
// gives ERROR_ALREADY_EXISTS under OPEN_ALWAYS but ERROR_SUCCESS under OPEN_EXISTING, where its
// existence is no news.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileOpenStandinTest,
    ::testing::Values(
        OpenCase{"NewFile", NewFile, FILE_APPEND_DATA, OPEN_ALWAYS, true, ERROR_SUCCESS},
        OpenCase{"ExistingFile", ExistingFile, FILE_APPEND_DATA, OPEN_ALWAYS, true,
                 ERROR_ALREADY_EXISTS},
        OpenCase{"ReadingToo", ExistingFile, GENERIC_READ | FILE_APPEND_DATA, OPEN_ALWAYS, true,
                 ERROR_ALREADY_EXISTS},
        OpenCase{"MissingFolder",
                 [](const testfiles::ScratchDirectory& d) { return d.File("none/new.log"); },
                 FILE_APPEND_DATA, OPEN_ALWAYS, false, ERROR_PATH_NOT_FOUND},
        OpenCase{"AFolder", [](const testfiles::ScratchDirectory& d) { return d.path().string(); },
                 FILE_APPEND_DATA, OPEN_ALWAYS, false, ERROR_ACCESS_DENIED},
        OpenCase{"EmptyPath", [](const testfiles::ScratchDirectory&) { return std::string(); },
                 FILE_APPEND_DATA, OPEN_ALWAYS, false, ERROR_PATH_NOT_FOUND},
        OpenCase{"WriteDataAccess", NewFile, kWriteData, OPEN_ALWAYS, false,
                 ERROR_INVALID_PARAMETER},
        OpenCase{"GenericWriteAccess", NewFile, kGenericWrite, OPEN_ALWAYS, false,
                 ERROR_INVALID_PARAMETER},
        OpenCase{"CreateAlways", ExistingFile, FILE_APPEND_DATA, kCreateAlways, false,
                 ERROR_INVALID_PARAMETER},
        OpenCase{"WritingAnExistingFile", ExistingFile, kGenericWrite, OPEN_EXISTING, true,
                 ERROR_SUCCESS},
        OpenCase{"AppendingToAnExistingFileOnly", ExistingFile, FILE_APPEND_DATA, OPEN_EXISTING,
                 false, ERROR_INVALID_PARAMETER}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// The file grows from "a" to "abc", then to "abcDE" by another writer. The "f" must land at offset
// 5; written at offset 3, where this handle's last write ended, it would give "abcfE".
TEST_F(FileStandinTest, EveryWriteGoesToTheEndOfTheFileAsItIsThen) {
  testfiles::WriteBytes(path, "a");
  OpenFile file(OpenForAppending(path));
  ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(Write(file.get(), "bc", written));
  EXPECT_EQ(written, 2u);
  {
    // The enclosing block closes the stream, which flushes "DE" to the file before the handle
    // writes again.
    std::ofstream other(path, std::ios::app | std::ios::binary);
    other << "DE";
  }
  ASSERT_TRUE(Write(file.get(), "f", written));
  EXPECT_EQ(written, 1u);
  // A write of no bytes succeeds and reports 0; it is not an error.
  EXPECT_TRUE(Write(file.get(), "", written));
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(testfiles::ReadBytes(path), "abcDEf");
}

// The append handle's position follows the end of each of its writes; a
// write handle cuts the file at the position it is moved to.
TEST_F(FileStandinTest, AWriteHandleEndsTheFileWhereTheAppendHandlesWriteBegan) {
  testfiles::WriteBytes(path, "line one\n");
  OpenFile appender(OpenForAppending(path));
  ASSERT_NE(appender.get(), INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(Write(appender.get(), "cut li", written));
  LARGE_INTEGER none{};
  LARGE_INTEGER end{};
  // Moving by zero from the current position changes nothing and reports where the handle stands:
  // 9 bytes of "line one\n" plus 6 of "cut li" make 15.
  ASSERT_TRUE(SetFilePointerEx(appender.get(), none, &end, FILE_CURRENT));
  EXPECT_EQ(end.QuadPart, 15);

  OpenFile writer(CreateFileA(path.c_str(), kGenericWrite, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(writer.get(), INVALID_HANDLE_VALUE);
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(writer.get(), &size));
  EXPECT_EQ(size.QuadPart, 15);
  LARGE_INTEGER start{};
  // 15 - 6 = 9, the offset at which the cut line began. Taking it from the append handle's own
  // position keeps it right even if the file had grown before that write.
  start.QuadPart = end.QuadPart - static_cast<LONGLONG>(written);
  ASSERT_TRUE(SetFilePointerEx(writer.get(), start, nullptr, FILE_BEGIN));
  // Cuts at the position set just above, so the move has to come first.
  ASSERT_TRUE(SetEndOfFile(writer.get()));
  EXPECT_EQ(testfiles::ReadBytes(path), "line one\n");

  // The append handle still stood at 15 when the file shrank to 9. Writing at the end as it is now
  // leaves no gap of zero bytes between the lines.
  ASSERT_TRUE(Write(appender.get(), "line two\n", written));
  EXPECT_EQ(testfiles::ReadBytes(path), "line one\nline two\n");
}

TEST_F(FileStandinTest, AFullDeviceFailsTheWriteWithDiskFull) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "this system has no /dev/full";
  // On Linux every write to this device fails for lack of space, so the error can be had without
  // filling a disk.
  OpenFile file(OpenForAppending("/dev/full"));
  ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
  // Starts at a value other than 0, so the check below proves that the failed write stored a
  // count.
  DWORD written = 7;
  EXPECT_FALSE(Write(file.get(), "line\n", written));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
  EXPECT_EQ(written, 0u);
}

TEST_F(FileStandinTest, WritesNeedAnOpenFileHandleAndNoOverlappedRequest) {
  OpenFile file(OpenForAppending(path));
  ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
  DWORD written = 7;
  OVERLAPPED request{};
  SetLastError(ERROR_SUCCESS);
  // The handle is valid here, so the refusal comes from the OVERLAPPED argument alone.
  EXPECT_FALSE(WriteFile(file.get(), "x", 1, &written, &request));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(written, 0u);

  // Taken out of the guard, whose destructor would otherwise close the stale value again.
  HANDLE closed = file.release();
  ASSERT_TRUE(CloseHandle(closed));
  // One value that used to be a file handle and one that never was must fail alike.
  for (HANDLE handle : {closed, INVALID_HANDLE_VALUE}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(WriteFile(handle, "x", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  EXPECT_FALSE(CloseHandle(closed));
  EXPECT_EQ(testfiles::ReadBytes(path), "");
}

TEST_F(FileStandinTest, CloseHandleClosesTheDescriptorAndAFileHandleIsSignaled) {
  // Held without OpenFile because closing it is what the test observes.
  HANDLE handle = OpenForAppending(path);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  EXPECT_NE(DescriptorFlagsOn(path), -1);
  // A timeout of zero only polls, so a file handle that was not signaled would give a timeout at
  // once instead of hanging the test.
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
  // On Linux, opening a FIFO for writing alone waits until somebody reads it, and the reader is
  // opened only further down. Asking for read access as well avoids that wait.
  HANDLE handle = OpenForAppending(pipe, GENERIC_READ | FILE_APPEND_DATA);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  // Read through a second name, so that the descriptors on the first are
  // the handle's alone.
  std::string readerName = dir.File("held-up-reader");
  ASSERT_EQ(::link(pipe.c_str(), readerName.c_str()), 0);
  // O_NONBLOCK lets the draining loop below get an error from an empty pipe instead of waiting in
  // read.
  int reader = ::open(readerName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  int capacity = ::fcntl(reader, F_GETPIPE_SZ);
  ASSERT_GT(capacity, 0);
  // Twice what the pipe holds, so the write cannot finish before the reader takes bytes out.
  std::string bytes(static_cast<std::size_t>(capacity) * 2, 'p');
  DWORD written = 0;
  BOOL wrote = FALSE;
  std::thread writer([&] { wrote = Write(handle, bytes, written); });
  // FIONREAD gives the bytes waiting in the pipe. Once they reach the capacity, the writer has
  // filled it with half its bytes still to go, so the close below falls inside the write.
  int held = 0;
  while (::ioctl(reader, FIONREAD, &held) == 0 && held < capacity) std::this_thread::yield();
  ASSERT_EQ(held, capacity) << "the write was not held up";

  ASSERT_TRUE(CloseHandle(handle));
  DWORD none = 0;
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(WriteFile(handle, "x", 1, &none, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(handle));
  // The handle value is already refused, yet the descriptor must still be there for the write
  // under way.
  EXPECT_NE(DescriptorFlagsOn(pipe), -1) << "the descriptor closed under the write";

  std::size_t read = 0;
  std::string chunk(4096, '\0');
  // Draining lets the held-up write continue. A read that finds the pipe empty for the moment
  // yields and tries again; the loop ends when both halves have arrived.
  while (read < bytes.size()) {
    ssize_t count = ::read(reader, chunk.data(), chunk.size());
    if (count > 0) read += static_cast<std::size_t>(count);
    if (count <= 0) std::this_thread::yield();
  }
  // wrote and written are plain variables set by the writer thread, so they may be read only after
  // the join.
  writer.join();
  ::close(reader);
  EXPECT_TRUE(wrote);
  EXPECT_EQ(written, bytes.size());
  EXPECT_EQ(read, bytes.size());
  EXPECT_EQ(DescriptorFlagsOn(pipe), -1) << "the descriptor outlived the write";
}

TEST_F(FileStandinTest, ChildProcessesInheritOnlyHandlesMadeInheritable) {
  // Each turn closes its file at the end, so the lookup by path finds only the descriptor opened
  // in that turn.
  for (BOOL inherit : {FALSE, TRUE}) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, inherit};
    OpenFile file(OpenForAppending(path, FILE_APPEND_DATA, &attributes));
    ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
    int flags = DescriptorFlagsOn(path);
    ASSERT_NE(flags, -1);
    // FD_CLOEXEC closes a descriptor when a new program is executed; an inheritable handle is
    // therefore one without the flag.
    EXPECT_EQ((flags & FD_CLOEXEC) == 0, inherit != FALSE) << "bInheritHandle " << inherit;
  }
  OpenFile plain(OpenForAppending(path));
  EXPECT_NE(DescriptorFlagsOn(path) & FD_CLOEXEC, 0) << "without security attributes";
}

// The log's lock: one byte far past the end of the file.
OVERLAPPED LockedByte() {
  OVERLAPPED at{};
  // The two halves make 0x7FFFFFFFFFFFFFFE, one below the largest signed 64-bit offset. A range
  // may lie past the end of the file, so the lock needs no byte to exist there.
  at.Offset = 0xFFFFFFFEu;
  at.OffsetHigh = 0x7FFFFFFFu;
  return at;
}

TEST_F(FileStandinTest, AnExclusiveLockKeepsOtherHandlesOutUntilItIsUnlocked) {
  OpenFile first(OpenForAppending(path, GENERIC_READ | FILE_APPEND_DATA));
  OpenFile second(OpenForAppending(path, GENERIC_READ | FILE_APPEND_DATA));
  OVERLAPPED at = LockedByte();
  ASSERT_TRUE(LockFileEx(first.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at));

  SetLastError(ERROR_SUCCESS);
  // Without LOCKFILE_FAIL_IMMEDIATELY this call would wait for a lock that the same thread holds
  // through the first handle.
  EXPECT_FALSE(LockFileEx(second.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                          1, 0, &at));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  // The same handle cannot take an overlapping range again.
  OVERLAPPED wider = at;
  // Starts one byte earlier and is two bytes long, so its second byte is the one already locked.
  wider.Offset -= 1;
  EXPECT_FALSE(LockFileEx(first.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                          2, 0, &wider));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));

  // A waiting lock is granted once the holder unlocks, not before.
  std::atomic<bool> unlocked{false};
  std::atomic<bool> grantedAfterUnlock{false};
  std::thread waiter([&] {
    OVERLAPPED mine = LockedByte();
    if (LockFileEx(second.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &mine)) {
      // Read while the lock is held; the result says whether the main thread had announced its
      // unlock by then.
      grantedAfterUnlock = unlocked.load();
      UnlockFileEx(second.get(), 0, 1, 0, &mine);
    }
  });
  // Gives the waiter time to reach its blocking call. If it comes later, it finds the lock free
  // and the flag set, so a slow machine does not fail the test.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Set before the unlock. The other way round, the waiter could get the lock and read false
  // although it was granted correctly.
  unlocked = true;
  EXPECT_TRUE(UnlockFileEx(first.get(), 0, 1, 0, &at));
  waiter.join();
  EXPECT_TRUE(grantedAfterUnlock);
}

TEST_F(FileStandinTest, ClosingTheHandleReleasesItsLocks) {
  OpenFile second(OpenForAppending(path));
  OVERLAPPED at = LockedByte();
  {
    // Goes out of scope without unlocking, so only the close can free the range for the second
    // handle.
    OpenFile first(OpenForAppending(path));
    ASSERT_TRUE(LockFileEx(first.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at));
  }
  EXPECT_TRUE(LockFileEx(second.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                         0, &at));
}

TEST_F(FileStandinTest, OnlyALockedRangeCanBeUnlocked) {
  OpenFile file(OpenForAppending(path));
  OVERLAPPED at = LockedByte();
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(UnlockFileEx(file.get(), 0, 1, 0, &at));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  ASSERT_TRUE(LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at));
  // With a length of 2 this range contains the locked byte, with a length of 1 it misses it. Both
  // are refused because an unlock has to name the locked range exactly, and the lock survives both
  // attempts.
  OVERLAPPED before = at;
  before.Offset -= 1;
  EXPECT_FALSE(UnlockFileEx(file.get(), 0, 2, 0, &before));  // more than was locked
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_FALSE(UnlockFileEx(file.get(), 0, 1, 0, &before));  // another byte
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_TRUE(UnlockFileEx(file.get(), 0, 1, 0, &at));
  // The lock was given up by the call before, so a repeated unlock finds nothing.
  EXPECT_FALSE(UnlockFileEx(file.get(), 0, 1, 0, &at));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
}

struct LockRequestCase {
  const char* name;
  DWORD flags;
  DWORD lengthLow;
  DWORD lengthHigh;
  // The low half of the offset stays zero, so 0x80000000 here means a start at 2 to the 63.
  DWORD offsetHigh;
  // When false, LockFileEx gets a null pointer and so no range start at all.
  bool withOverlapped;
};

void PrintTo(const LockRequestCase& theCase, std::ostream* theStream) {
  *theStream << theCase.name;
}

// Takes the scratch path from the plain fixture and adds only the parameter; TestWithParam would
// bring in a second ::testing::Test base.
class FileLockRequestStandinTest : public FileStandinTest,
                                   public ::testing::WithParamInterface<LockRequestCase> {};

TEST_P(FileLockRequestStandinTest, RequestsTheStandInCannotHonourAreRefused) {
  OpenFile file(OpenForAppending(path));
  OVERLAPPED at{};
  at.OffsetHigh = GetParam().offsetHigh;
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(LockFileEx(file.get(), GetParam().flags, 0, GetParam().lengthLow,
                          GetParam().lengthHigh, GetParam().withOverlapped ? &at : nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// PastTheLargestOffset starts at 2 to the 63, one more than a signed 64-bit offset can hold.
// ReachingPastIt starts at 0x7FFFFFFF00000000, which still fits, but its length of 2 to the 63
// carries the end beyond the limit. The other rows fail on their flags, an empty length or the
// absent range.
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
      // Becomes part of the test's name, so the names must be unique and made of letters and
      // digits.
      return std::string(info.param.name);
    });

}  // namespace
