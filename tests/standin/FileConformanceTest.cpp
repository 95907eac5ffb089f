// CreateFileA, WriteFile, CloseHandle, LockFileEx and UnlockFileEx for
// files opened as the log is opened; CreateFileA and ReadFile for files
// opened to read a library's header; GetFileSizeEx, SetFilePointerEx and
// SetEndOfFile, with which the log takes back a cut line. Any Win32 shows
// these rows: the stand-in and Wine run them alike.
#include <gtest/gtest.h>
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
#include "Rig.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace filehandles;

// Gives each test its own scratch directory and a path in it. The directory is declared first
// because the path's initializer uses it. No file is there until a test writes or opens one.
class FileConformanceTest : public ::testing::Test {
 protected:
  testfiles::ScratchDirectory dir;
  std::string path = dir.File("service.log");
};

// One CreateFileA request and its outcome. The last error is checked on success too, since
// OPEN_ALWAYS tells a new file from an existing one only by it.
struct OpenCase {
  const char* name;
  // Called inside the test with that test's own directory, so building the table touches no file.
  std::function<std::string(const testfiles::ScratchDirectory&)> prepare;  // gives the path
  DWORD access;
  DWORD disposition;
  bool opens;
  DWORD lastError;
  // A row that leaves this out runs on both rigs.
  rig::Rows rigs = rig::kBothRigs;  // kStandinOnly: a request it refuses as not emulated
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const OpenCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class FileOpenConformanceTest : public ::testing::TestWithParam<OpenCase> {};

// Prepares the path, opens it as the row asks, then compares the result, the last error and, where
// the open succeeds, the file's contents with those from before.
TEST_P(FileOpenConformanceTest, OpensAsOpenAlwaysDoesOrSaysWhyNot) {
  if (!rig::RunsHere(GetParam().rigs)) GTEST_SKIP() << "the stand-in's refusal";
  testfiles::ScratchDirectory dir;
  const std::string path = GetParam().prepare(dir);
  // A missing file, a folder and an empty path all count as empty contents, so a file newly made
  // must be empty as well.
  const std::string before = fs::is_regular_file(path) ? testfiles::ReadBytes(path) : "";
  // No row expects this code. A row that expects ERROR_SUCCESS therefore passes only if
  // CreateFileA itself sets the last error to zero.
  SetLastError(ERROR_INVALID_FLAGS);
  ScopedFile file(CreateFileA(path.c_str(), GetParam().access, kShareAll, nullptr,
                              GetParam().disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_EQ(file.get() != INVALID_HANDLE_VALUE, GetParam().opens);
  EXPECT_EQ(GetLastError(), GetParam().lastError);
  if (GetParam().opens) {
    EXPECT_TRUE(fs::is_regular_file(path));
    EXPECT_EQ(testfiles::ReadBytes(path), before) << "opening changed the contents";
  }
}

// Only names the file and does not make it: the OPEN_ALWAYS row creates it, and the OPEN_EXISTING
// row needs it missing.
std::string NewFile(const testfiles::ScratchDirectory& theDir) { return theDir.File("new.log"); }
// The file gets some contents, so that an open that cut it would show in the comparison.
std::string ExistingFile(const testfiles::ScratchDirectory& theDir) {
  testfiles::WriteBytes(theDir.File("old.log"), "earlier line\n");
  return theDir.File("old.log");
}

// The same existing file gives ERROR_ALREADY_EXISTS with OPEN_ALWAYS but ERROR_SUCCESS with
// OPEN_EXISTING. When reading, a missing file in a folder that exists is ERROR_FILE_NOT_FOUND,
// while a missing folder is ERROR_PATH_NOT_FOUND.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileOpenConformanceTest,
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
                 ERROR_INVALID_PARAMETER, rig::kStandinOnly},
        OpenCase{"GenericWriteAccess", NewFile, kGenericWrite, OPEN_ALWAYS, false,
                 ERROR_INVALID_PARAMETER, rig::kStandinOnly},
        OpenCase{"CreateAlways", ExistingFile, FILE_APPEND_DATA, kCreateAlways, false,
                 ERROR_INVALID_PARAMETER, rig::kStandinOnly},
        OpenCase{"WritingAnExistingFile", ExistingFile, kGenericWrite, OPEN_EXISTING, true,
                 ERROR_SUCCESS},
        OpenCase{"AppendingToAnExistingFileOnly", ExistingFile, FILE_APPEND_DATA, OPEN_EXISTING,
                 false, ERROR_INVALID_PARAMETER, rig::kStandinOnly},
        // Read access, as a library's header is read before it is loaded.
        OpenCase{"ReadingAnExistingFile", ExistingFile, GENERIC_READ, OPEN_EXISTING, true,
                 ERROR_SUCCESS},
        OpenCase{"ReadingAMissingFile", NewFile, GENERIC_READ, OPEN_EXISTING, false,
                 ERROR_FILE_NOT_FOUND},
        OpenCase{"ReadingInAMissingFolder",
                 [](const testfiles::ScratchDirectory& d) { return d.File("none/old.log"); },
                 GENERIC_READ, OPEN_EXISTING, false, ERROR_PATH_NOT_FOUND},
        OpenCase{"ReadingAFolder",
                 [](const testfiles::ScratchDirectory& d) { return d.path().string(); },
                 GENERIC_READ, OPEN_EXISTING, false, ERROR_ACCESS_DENIED}),
    testsupport::CaseNameFrom<&OpenCase::name>{});

// The file grows from "a" to "abc", to "abcDE" through another stream, then to "abcDEf". A handle
// that wrote at its own remembered position, 3, would put the "f" over the "D" and leave "abcfE".
TEST_F(FileConformanceTest, EveryWriteGoesToTheEndOfTheFileAsItIsThen) {
  testfiles::WriteBytes(path, "a");
  ScopedFile file(OpenForAppending(path));
  ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(Write(file.get(), "bc", written));
  EXPECT_EQ(written, 2u);
  {
    // The inner scope closes the stream, which flushes "DE" to the file before the handle writes
    // again.
    std::ofstream other(path, std::ios::app | std::ios::binary);
    other << "DE";
  }
  ASSERT_TRUE(Write(file.get(), "f", written));
  EXPECT_EQ(written, 1u);
  // Writing no bytes is a success with a count of zero, not an error.
  EXPECT_TRUE(Write(file.get(), "", written));
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(testfiles::ReadBytes(path), "abcDEf");
}

// The append handle's position follows the end of each of its writes; a
// write handle cuts the file at the position it is moved to.
TEST_F(FileConformanceTest, AWriteHandleEndsTheFileWhereTheAppendHandlesWriteBegan) {
  testfiles::WriteBytes(path, "line one\n");
  ScopedFile appender(OpenForAppending(path));
  ASSERT_NE(appender.get(), INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(Write(appender.get(), "cut li", written));
  // A move by zero from the current position changes nothing and reports where the handle stands:
  // 9 bytes of the first line and 6 of "cut li" make 15.
  LARGE_INTEGER none{};
  LARGE_INTEGER end{};
  ASSERT_TRUE(SetFilePointerEx(appender.get(), none, &end, FILE_CURRENT));
  EXPECT_EQ(end.QuadPart, 15);

  // The append handle was opened without write access, and SetEndOfFile needs it, so a second
  // handle does the cutting.
  ScopedFile writer(CreateFileA(path.c_str(), kGenericWrite, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(writer.get(), INVALID_HANDLE_VALUE);
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(writer.get(), &size));
  EXPECT_EQ(size.QuadPart, 15);
  LARGE_INTEGER start{};
  // The append handle's position less the bytes it last wrote is where that write began: 15 - 6 =
  // 9, the end of "line one\n". This needs both values from the same write.
  start.QuadPart = end.QuadPart - static_cast<LONGLONG>(written);
  ASSERT_TRUE(SetFilePointerEx(writer.get(), start, nullptr, FILE_BEGIN));
  // The cut is made at the writer's own position, so the move has to come first; a newly opened
  // handle stands at 0, and cutting there would empty the file.
  ASSERT_TRUE(SetEndOfFile(writer.get()));
  EXPECT_EQ(testfiles::ReadBytes(path), "line one\n");

  // The append handle last stood at 15, but its next write begins at the new end, 9, and leaves no
  // gap.
  ASSERT_TRUE(Write(appender.get(), "line two\n", written));
  EXPECT_EQ(testfiles::ReadBytes(path), "line one\nline two\n");
}

// A read gives the bytes from the handle's position, at most as many as
// asked for; at the end it succeeds with none. An append-only handle reads
// nothing.
TEST_F(FileConformanceTest, AReadHandleReadsFromItsPositionAndEndsWithNothing) {
  testfiles::WriteBytes(path, "MZ header");
  ScopedFile file(CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
  char buffer[16] = {};
  // Starts at a count the read cannot give, so the value checked must come from the call.
  DWORD read = 99;
  ASSERT_TRUE(ReadFile(file.get(), buffer, 2, &read, nullptr));
  EXPECT_EQ(std::string(buffer, read), "MZ");
  LARGE_INTEGER at{};
  // The first read stops at offset 2, on the space. Offset 3 is the "h", and the 16-byte buffer
  // then gets only the 6 bytes that are left.
  at.QuadPart = 3;
  ASSERT_TRUE(SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN));
  ASSERT_TRUE(ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(std::string(buffer, read), "header");
  // At the end of the file ReadFile returns TRUE with a count of 0, so a reader's loop has to test
  // the count and not only the result.
  read = 99;
  EXPECT_TRUE(ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(read, 0u);

  // OpenForAppending asks for FILE_APPEND_DATA alone unless told otherwise, so this handle has no
  // read access.
  ScopedFile appender(OpenForAppending(path));
  ASSERT_NE(appender.get(), INVALID_HANDLE_VALUE);
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(ReadFile(appender.get(), buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(read, 0u);
}

TEST_F(FileConformanceTest, WritesNeedAnOpenFileHandleAndNoOverlappedRequest) {
  ScopedFile file(OpenForAppending(path));
  ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
  // Not zero, so that the zero checked after the refused write shows that the call set it.
  DWORD written = 7;
  if (rig::kStandin) {
    // Stand-in only: a real system writes at the request's offset.
    OVERLAPPED request{};
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(WriteFile(file.get(), "x", 1, &written, &request));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(written, 0u);
  }

  // Released from its owner before it is closed by hand; otherwise the destructor would close the
  // same value again.
  HANDLE closed = file.release();
  ASSERT_TRUE(CloseHandle(closed));
  for (HANDLE handle : {closed, INVALID_HANDLE_VALUE}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(WriteFile(handle, "x", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  EXPECT_FALSE(CloseHandle(closed));
  // The open created the file empty, and none of the refused writes left a byte in it.
  EXPECT_EQ(testfiles::ReadBytes(path), "");
}

// Locks belong to the handle, not the process, so two handles in one test can stand for two
// writers.
TEST_F(FileConformanceTest, AnExclusiveLockKeepsOtherHandlesOutUntilItIsUnlocked) {
  ScopedFile first(OpenForAppending(path, GENERIC_READ | FILE_APPEND_DATA));
  ScopedFile second(OpenForAppending(path, GENERIC_READ | FILE_APPEND_DATA));
  OVERLAPPED at = LockedByte();
  ASSERT_TRUE(LockFileEx(first.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at));

  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(
      LockFileEx(second.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  // The same handle cannot take an overlapping range again.
  OVERLAPPED wider = at;
  // Two bytes from one below the locked offset: the second of them is the locked byte, and that
  // overlap is enough for a refusal.
  wider.Offset -= 1;
  EXPECT_FALSE(LockFileEx(first.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 2, 0,
                          &wider));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));

  // A waiting lock is granted once the holder unlocks, not before.
  std::atomic<bool> unlocked{false};
  std::atomic<bool> grantedAfterUnlock{false};
  // Without LOCKFILE_FAIL_IMMEDIATELY this call blocks until the range is free. The thread then
  // notes whether the unlock had been announced when the lock was granted.
  std::thread waiter([&] {
    OVERLAPPED mine = LockedByte();
    if (LockFileEx(second.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &mine)) {
      grantedAfterUnlock = unlocked.load();
      UnlockFileEx(second.get(), 0, 1, 0, &mine);
    }
  });
  // Gives the waiter time to reach its call, so that a lock wrongly granted early would find the
  // flag still false.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Set before the unlock: the other way round, the waiter could be granted the lock and still
  // read false.
  unlocked = true;
  EXPECT_TRUE(UnlockFileEx(first.get(), 0, 1, 0, &at));
  waiter.join();
  EXPECT_TRUE(grantedAfterUnlock);
}

// The first handle is closed at the end of the inner scope without an unlock. The second then
// tries just once, so a lock left behind shows as a failure and not as a hang.
TEST_F(FileConformanceTest, ClosingTheHandleReleasesItsLocks) {
  ScopedFile second(OpenForAppending(path));
  OVERLAPPED at = LockedByte();
  {
    ScopedFile first(OpenForAppending(path));
    ASSERT_TRUE(LockFileEx(first.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at));
  }
  EXPECT_TRUE(
      LockFileEx(second.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));
}

namespace {

// Without the exclusive flag this asks for a shared lock.
constexpr DWORD kTryOnce = LOCKFILE_FAIL_IMMEDIATELY;
constexpr DWORD kEveryByte = 0xFFFFFFFFu;  // as both halves of a length: every 64-bit offset
constexpr DWORD kTryOnceExclusive = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;

// Sets the low half of the offset only; the high half and the event stay zero.
OVERLAPPED At(DWORD theOffset) {
  OVERLAPPED at{};
  at.Offset = theOffset;
  return at;
}

// Whether the handle gets the range at once; a lock it gets is let go.
bool Gets(HANDLE theFile, DWORD theFlags, DWORD theOffset, DWORD theLength) {
  OVERLAPPED at = At(theOffset);
  if (!LockFileEx(theFile, theFlags, 0, theLength, 0, &at)) {
    // A refusal for another reason fails the test instead of passing as a held lock.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
    return false;
  }
  // Unlocking exactly the range just taken leaves the handle's other locks as they were, so these
  // probes can follow one another.
  EXPECT_TRUE(UnlockFileEx(theFile, 0, theLength, 0, &at));
  return true;
}

}  // namespace

// Shared locks of several handles overlap; an exclusive one overlaps none,
// the handle's own shared lock included, and waits for no one when told to
// fail at once.
TEST_F(FileConformanceTest, SharedLocksOverlapEachOtherAndKeepExclusiveOnesOut) {
  ScopedFile first(OpenForAppending(path, GENERIC_READ | FILE_APPEND_DATA));
  ScopedFile second(OpenForAppending(path, GENERIC_READ | FILE_APPEND_DATA));
  // The first handle holds bytes 100 to 199 and the second 150 to 249, so they share 150 to 199.
  OVERLAPPED firstRange = At(100);
  OVERLAPPED secondRange = At(150);
  ASSERT_TRUE(LockFileEx(first.get(), kTryOnce, 0, 100, 0, &firstRange));
  ASSERT_TRUE(LockFileEx(second.get(), kTryOnce, 0, 100, 0, &secondRange));
  EXPECT_FALSE(Gets(second.get(), kTryOnceExclusive, 150, 10)) << "over its own shared lock";
  EXPECT_FALSE(Gets(second.get(), kTryOnceExclusive, 120, 10)) << "over the other's";
  // Bytes 50 to 99 end right before the first lock at 100; touching is not overlapping.
  EXPECT_TRUE(Gets(second.get(), kTryOnceExclusive, 50, 50)) << "next to them";
  // Byte 199 is under both locks and 200 under the second's alone; a shared request fits over
  // both.
  EXPECT_TRUE(Gets(first.get(), kTryOnce, 199, 2)) << "shared over both";

  ASSERT_TRUE(UnlockFileEx(first.get(), 0, 100, 0, &firstRange));
  // Bytes 120 to 129 were under the first handle's lock alone, so they are free now, while 160 to
  // 169 below are still under the second's.
  EXPECT_TRUE(Gets(second.get(), kTryOnceExclusive, 120, 10)) << "what the first let go";
  EXPECT_FALSE(Gets(first.get(), kTryOnceExclusive, 160, 10)) << "the second's still";
  ASSERT_TRUE(UnlockFileEx(second.get(), 0, 100, 0, &secondRange));
  // Spans 100 to 249, the whole of both old ranges, so a remnant of either would refuse it.
  EXPECT_TRUE(Gets(first.get(), kTryOnceExclusive, 100, 150));
}

// A handle may take a shared lock over its own exclusive one, which keeps
// other handles' shared locks out until it is gone; of the two, unlocking
// the range lets go of the exclusive lock first.
TEST_F(FileConformanceTest, AHandleTakesASharedLockOverItsOwnExclusiveOne) {
  ScopedFile first(OpenForAppending(path, GENERIC_READ | FILE_APPEND_DATA));
  ScopedFile second(OpenForAppending(path, GENERIC_READ | FILE_APPEND_DATA));
  OVERLAPPED range = At(300);
  ASSERT_TRUE(LockFileEx(first.get(), kTryOnceExclusive, 0, 100, 0, &range));
  EXPECT_FALSE(Gets(second.get(), kTryOnce, 300, 100));
  // The same range now carries two locks of one handle, and each needs an unlock of its own.
  ASSERT_TRUE(LockFileEx(first.get(), kTryOnce, 0, 100, 0, &range));
  EXPECT_FALSE(Gets(second.get(), kTryOnce, 350, 10)) << "the exclusive lock still holds";
  ASSERT_TRUE(UnlockFileEx(first.get(), 0, 100, 0, &range));
  // A shared request by the other handle tells which lock went: the exclusive one would refuse it,
  // and the shared one lets it in.
  EXPECT_TRUE(Gets(second.get(), kTryOnce, 300, 100)) << "only the shared lock is left";
  EXPECT_FALSE(Gets(second.get(), kTryOnceExclusive, 300, 100)) << "the shared lock holds";
  ASSERT_TRUE(UnlockFileEx(first.get(), 0, 100, 0, &range));
  EXPECT_TRUE(Gets(second.get(), kTryOnceExclusive, 300, 100));
  SetLastError(ERROR_SUCCESS);
  // Two locks were taken and two unlocked, so a third unlock finds nothing.
  EXPECT_FALSE(UnlockFileEx(first.get(), 0, 100, 0, &range));
}

// What another program's lock of the whole log leaves of the writers' byte,
// far past the end: a lock of every 64-bit offset covers it, shared or
// exclusive; one of the bytes the file holds does not.
struct WholeFileCase {
  const char* name;
  DWORD flags;
  // The two halves of one 64-bit length, handed to LockFileEx and UnlockFileEx separately.
  DWORD lengthLow;
  DWORD lengthHigh;
  bool coversTheWritersByte;
};

void PrintTo(const WholeFileCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

// Takes the directory and path from the plain fixture and adds the row as a parameter, so both
// kinds of test share one setup.
class WholeFileLockConformanceTest : public FileConformanceTest,
                                     public ::testing::WithParamInterface<WholeFileCase> {};

TEST_P(WholeFileLockConformanceTest, KeepsTheWritersByteOnlyWhereItReachesIt) {
  // This line is 18 bytes long, the length that the rows locking only the file's own bytes use;
  // the two must change together.
  testfiles::WriteBytes(path, "a line of the log\n");
  ScopedFile holder(OpenForAppending(path, GENERIC_READ | FILE_APPEND_DATA));
  ScopedFile writer(OpenForAppending(path, GENERIC_READ | FILE_APPEND_DATA));
  // Zero offset: the lock starts at the file's first byte.
  OVERLAPPED whole{};
  ASSERT_TRUE(LockFileEx(holder.get(), GetParam().flags, 0, GetParam().lengthLow,
                         GetParam().lengthHigh, &whole));
  OVERLAPPED byte = LockedByte();
  SetLastError(ERROR_SUCCESS);
  // The writer asks for an exclusive lock, so a holder's shared lock refuses it just as an
  // exclusive one does. It tries once, as the holder unlocks only later on this same thread.
  bool got = LockFileEx(writer.get(), kTryOnceExclusive, 0, 1, 0, &byte) != 0;
  EXPECT_EQ(got, !GetParam().coversTheWritersByte);
  if (got) {
    // Let go here, because a handle cannot take its own exclusive range again and the last check
    // would then fail.
    EXPECT_TRUE(UnlockFileEx(writer.get(), 0, 1, 0, &byte));
  } else {
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  }
  EXPECT_TRUE(UnlockFileEx(holder.get(), 0, GetParam().lengthLow, GetParam().lengthHigh, &whole));
  // With the holder's lock gone the byte can be had in every row; closing the writer releases it.
  EXPECT_TRUE(LockFileEx(writer.get(), kTryOnceExclusive, 0, 1, 0, &byte)) << "once unlocked";
}

INSTANTIATE_TEST_SUITE_P(
    Locks, WholeFileLockConformanceTest,
    ::testing::Values(WholeFileCase{"SharedEveryOffset", kTryOnce, kEveryByte, kEveryByte, true},
                      WholeFileCase{"ExclusiveEveryOffset", kTryOnceExclusive, kEveryByte,
                                    kEveryByte, true},
                      WholeFileCase{"SharedItsBytes", kTryOnce, 18, 0, false},
                      WholeFileCase{"ExclusiveItsBytes", kTryOnceExclusive, 18, 0, false}),
    testsupport::CaseNameFrom<&WholeFileCase::name>{});

// Tries to unlock before a lock is taken, with ranges that do not match it, and again after it is
// gone.
TEST_F(FileConformanceTest, OnlyALockedRangeCanBeUnlocked) {
  // Wine: ERROR_LOCK_VIOLATION, where Windows reports ERROR_NOT_LOCKED.
  const DWORD kNotLocked = rig::kStandin ? ERROR_NOT_LOCKED : ERROR_LOCK_VIOLATION;
  ScopedFile file(OpenForAppending(path));
  OVERLAPPED at = LockedByte();
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(UnlockFileEx(file.get(), 0, 1, 0, &at));
  EXPECT_EQ(GetLastError(), kNotLocked);
  ASSERT_TRUE(LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at));
  OVERLAPPED before = at;
  // Starts one byte lower. With length 2 the range includes the locked byte, yet it is refused: an
  // unlock must name the range exactly as it was locked.
  before.Offset -= 1;
  EXPECT_FALSE(UnlockFileEx(file.get(), 0, 2, 0, &before));  // more than was locked
  EXPECT_EQ(GetLastError(), kNotLocked);
  EXPECT_FALSE(UnlockFileEx(file.get(), 0, 1, 0, &before));  // another byte
  EXPECT_EQ(GetLastError(), kNotLocked);
  // Succeeds only because the two refused unlocks left the lock in place.
  EXPECT_TRUE(UnlockFileEx(file.get(), 0, 1, 0, &at));
  EXPECT_FALSE(UnlockFileEx(file.get(), 0, 1, 0, &at));
  EXPECT_EQ(GetLastError(), kNotLocked);
}

}  // namespace
