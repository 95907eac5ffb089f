#include "log/LogFile.h"

#include <PlatformTraits.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <type_traits>

static_assert(std::is_same<HANDLE, void*>::value, "a file handle is kept as void*");

namespace {

// Puts the caller's last-error code back when the file's calls are done.
class KeptLastError {
 public:
  KeptLastError() : itsCode(GetLastError()) {}
  ~KeptLastError() { SetLastError(itsCode); }
  KeptLastError(const KeptLastError&) = delete;
  KeptLastError& operator=(const KeptLastError&) = delete;

 private:
  DWORD itsCode;
};

// Every writer of the log holds this byte locked for its write: one byte
// far past any end the file can reach, so that the lock keeps no reader or
// writer out of the file's contents.
void SetLockedByte(OVERLAPPED& theRange) {
  theRange.Offset = 0xFFFFFFFEu;
  theRange.OffsetHigh = 0x7FFFFFFFu;
}

// A byte beside the writers' one that no writer of the log ever locks: a
// lock that covers it too is a lock over more of the file than the
// writers' byte (a whole-file lock, as log shippers and backup tools take),
// not a writer of the log in the middle of its write.
void SetNeighbourByte(OVERLAPPED& theRange) {
  SetLockedByte(theRange);
  theRange.Offset -= 1;
}

// Whether another holder keeps more of the file locked than the writers'
// byte: the neighbour byte cannot be had either. A lock of it that is had
// is given back at once.
bool WiderLockIsHeld(HANDLE theFile) {
  OVERLAPPED neighbour{};
  SetNeighbourByte(neighbour);
  if (LockFileEx(theFile, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                 &neighbour) != 0) {
    UnlockFileEx(theFile, 0, 1, 0, &neighbour);
    return false;
  }
  return GetLastError() == ERROR_LOCK_VIOLATION;
}

// Tries for the writers' byte without waiting in the system, with short
// sleeps between the tries, for LogFile::kWritersLockWaitMs in all. When a
// wait runs out under a lock wider than the writers' byte, that lock is
// held for longer than a line can wait: the following appends try once
// each, without sleeping, until one has the byte again, so a whole-file
// lock held for minutes costs the log one wait, not one a line. Where the
// writers' byte alone is held (another writer of the log that the system
// keeps from running, or a holder of that byte only), every line waits its
// own bound, so that writers of the log do not give up the lock among
// themselves. A refusal other than the byte being held (a file system
// without locks) ends the tries at once.
bool LockWritersByte(HANDLE theFile, OVERLAPPED& theByte, std::atomic<bool>& theWaitRanOut) {
  constexpr DWORD kFlags = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
  const auto start = std::chrono::steady_clock::now();
  const auto limit =
      std::chrono::milliseconds(theWaitRanOut.load() ? 0 : LogFile::kWritersLockWaitMs);
  for (;;) {
    if (LockFileEx(theFile, kFlags, 0, 1, 0, &theByte) != 0) {
      theWaitRanOut.store(false);
      return true;
    }
    if (GetLastError() != ERROR_LOCK_VIOLATION) return false;
    const auto waited = std::chrono::steady_clock::now() - start;
    if (waited >= limit) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - waited);
    Sleep(static_cast<DWORD>(
        std::min<std::chrono::milliseconds::rep>(left.count() + 1, LogFile::kWritersLockRetryMs)));
  }
  theWaitRanOut.store(WiderLockIsHeld(theFile));
  return false;
}

}  // namespace

// Append data access without write data access: every write goes to the
// end of the file as it is at that moment, so lines of another process
// appending to the same file (a console run beside the service) are never
// overwritten. Read access is there for the lock of Append only. The file
// is shared for reading, writing and deleting, and created when it does
// not exist.
LogFile::LogFile(const char* thePath) : itsHandle(INVALID_HANDLE_VALUE) {
  if (thePath == nullptr) return;
  itsPath = thePath;
  KeptLastError kept;
  itsHandle = CreateFileA(thePath, GENERIC_READ | FILE_APPEND_DATA,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

LogFile::~LogFile() {
  if (!IsOpen()) return;
  KeptLastError kept;
  CloseHandle(itsHandle);
}

bool LogFile::IsOpen() const { return itsHandle != INVALID_HANDLE_VALUE; }

// One write through the append-only handle puts the bytes at the end of
// the file as it is at that moment; where the platform does not promise
// that this happens in one step whatever other processes append
// (platform::kAppendsAreAtomic), the write is made holding the lock that
// every writer of the log takes for its writes, when it can be had soon
// (LockWritersByte). Otherwise the bytes are written without it: another
// process may hold the byte, or a lock over the whole file, for as long as
// it likes, and no line waits for that.
//
// A write that the system refuses (on Windows, the bytes fall in a range
// that another process holds locked) stores nothing and returns 0, as a
// failed write does. The count is what the system reports as stored,
// failed write or not: a write that fails part of the way through has still
// stored its first bytes.
std::size_t LogFile::Append(const char* theBytes, std::size_t theCount) {
  if (!IsOpen() || theCount == 0 || theCount > std::numeric_limits<DWORD>::max()) return 0;
  KeptLastError kept;
  OVERLAPPED lockedByte{};
  SetLockedByte(lockedByte);
  bool locked =
      !platform::kAppendsAreAtomic && LockWritersByte(itsHandle, lockedByte, itsLockWaitRanOut);
  DWORD written = 0;
  WriteFile(itsHandle, theBytes, static_cast<DWORD>(theCount), &written, nullptr);
  std::size_t stored = written < theCount ? written : theCount;
  if (stored != 0 && stored < theCount && TakeBack(stored)) stored = 0;
  if (locked) UnlockFileEx(itsHandle, 0, 1, 0, &lockedByte);
  return stored;
}

// A write cut short by a full disk leaves the start of a line at the end of
// the file. Where every writer holds the lock for its write (the lock is
// held here too), those are the file's last bytes. Where appends take no
// lock, the append handle's position marks the end of this write, and the
// bytes are taken back only when the file still ends there: a writer that
// appended behind them keeps its line. While the disk is full no other
// append can complete, so the check and the truncation are not raced in
// practice. Truncation needs write access, which the append handle must not
// have, so it goes through a handle of its own.
bool LogFile::TakeBack(std::size_t theCount) {
  HANDLE writer = CreateFileA(itsPath.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (writer == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  LARGE_INTEGER end{};
  LARGE_INTEGER none{};
  bool known = GetFileSizeEx(writer, &size) != 0;
  if (known && platform::kAppendsAreAtomic) {
    known =
        SetFilePointerEx(itsHandle, none, &end, FILE_CURRENT) != 0 && end.QuadPart == size.QuadPart;
  }
  LARGE_INTEGER start{};
  start.QuadPart = size.QuadPart - static_cast<LONGLONG>(theCount);
  bool takenBack = known && start.QuadPart >= 0 &&
                   SetFilePointerEx(writer, start, nullptr, FILE_BEGIN) != 0 &&
                   SetEndOfFile(writer) != 0;
  CloseHandle(writer);
  return takenBack;
}
