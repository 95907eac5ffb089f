// LockFileEx and UnlockFileEx: exclusive byte-range locks of a file handle,
// held as open-file-description locks, which belong to the handle as the
// system's do (another handle, in this process or another, conflicts with
// them) and go with the handle's last close or the process's end. Shared
// locks and asynchronous waits are not emulated (ERROR_INVALID_PARAMETER).
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>

#include "file_objects.h"
#include "standin_state.h"

namespace {

using Range = standin::FileObject::Range;

// The range an OVERLAPPED start and a 64-bit count give; false when it is
// empty or reaches past the largest offset a descriptor can lock.
bool RangeOf(const OVERLAPPED* theStart, DWORD theLow, DWORD theHigh, Range& theRange) {
  if (theStart == nullptr) return false;
  std::uint64_t start = (static_cast<std::uint64_t>(theStart->OffsetHigh) << 32) | theStart->Offset;
  std::uint64_t length = (static_cast<std::uint64_t>(theHigh) << 32) | theLow;
  constexpr std::uint64_t kLargest = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  if (length == 0 || start > kLargest || length > kLargest - start) return false;
  theRange = {static_cast<std::int64_t>(start), static_cast<std::int64_t>(length), false};
  return true;
}

bool Overlap(const Range& theFirst, const Range& theSecond) {
  return theFirst.start < theSecond.start + theSecond.length &&
         theSecond.start < theFirst.start + theFirst.length;
}

struct flock Request(short theType, const Range& theRange) {
  struct flock request {};
  request.l_type = theType;
  request.l_whence = SEEK_SET;
  request.l_start = static_cast<off_t>(theRange.start);
  request.l_len = static_cast<off_t>(theRange.length);
  return request;
}

}  // namespace

// A range that overlaps one this handle already holds fails with
// ERROR_LOCK_VIOLATION, where the system would leave the caller waiting
// for ever.
extern "C" BOOL WINAPI LockFileEx(HANDLE hFile, DWORD dwFlags, DWORD dwReserved,
                                  DWORD nNumberOfBytesToLockLow, DWORD nNumberOfBytesToLockHigh,
                                  LPOVERLAPPED lpOverlapped) {
  std::shared_ptr<standin::FileObject> file = standin::FileOf(hFile);
  if (file == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Range range{};
  if (dwReserved != 0 || (dwFlags & LOCKFILE_EXCLUSIVE_LOCK) == 0 ||
      (dwFlags & ~DWORD{LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY}) != 0 ||
      !RangeOf(lpOverlapped, nNumberOfBytesToLockLow, nNumberOfBytesToLockHigh, range)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<Range>& held = file->Locks();
  {
    std::lock_guard<std::mutex> lock(file->LocksMutex());
    if (std::any_of(held.begin(), held.end(), [&](const Range& r) { return Overlap(r, range); })) {
      SetLastError(ERROR_LOCK_VIOLATION);
      return FALSE;
    }
    held.push_back(range);
  }
  struct flock request = Request(F_WRLCK, range);
  int command = (dwFlags & LOCKFILE_FAIL_IMMEDIATELY) != 0 ? F_OFD_SETLK : F_OFD_SETLKW;
  int result;
  do {
    result = ::fcntl(file->Descriptor(), command, &request);
  } while (result != 0 && errno == EINTR);
  int error = errno;

  std::lock_guard<std::mutex> lock(file->LocksMutex());
  auto waited = std::find_if(held.begin(), held.end(), [&](const Range& r) {
    return !r.granted && r.start == range.start && r.length == range.length;
  });
  if (result != 0) {
    held.erase(waited);
    SetLastError(error == EAGAIN || error == EACCES ? ERROR_LOCK_VIOLATION
                                                     : standin::Win32ErrorFromErrno(error));
    return FALSE;
  }
  waited->granted = true;
  return TRUE;
}

// Unlocks exactly a range that this handle locked (ERROR_NOT_LOCKED for
// any other), as the system does.
extern "C" BOOL WINAPI UnlockFileEx(HANDLE hFile, DWORD dwReserved,
                                    DWORD nNumberOfBytesToUnlockLow,
                                    DWORD nNumberOfBytesToUnlockHigh, LPOVERLAPPED lpOverlapped) {
  std::shared_ptr<standin::FileObject> file = standin::FileOf(hFile);
  if (file == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Range range{};
  if (dwReserved != 0 ||
      !RangeOf(lpOverlapped, nNumberOfBytesToUnlockLow, nNumberOfBytesToUnlockHigh, range)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(file->LocksMutex());
  std::vector<Range>& held = file->Locks();
  auto found = std::find_if(held.begin(), held.end(), [&](const Range& r) {
    return r.granted && r.start == range.start && r.length == range.length;
  });
  if (found == held.end()) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  struct flock request = Request(F_UNLCK, range);
  if (::fcntl(file->Descriptor(), F_OFD_SETLK, &request) != 0) {
    SetLastError(standin::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  held.erase(found);
  return TRUE;
}
