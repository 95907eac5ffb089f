// LockFileEx and UnlockFileEx: byte-range locks of a file handle, shared or
// exclusive, held as open-file-description locks, which belong to the
// handle as the system's do (another handle, in this process or another,
// conflicts with them) and go with the handle's last close or the process's
// end. Asynchronous waits are not emulated (ERROR_INVALID_PARAMETER).
//
// As the system's: an exclusive lock conflicts with every lock that
// overlaps it, the handle's own included; a shared lock only with the
// exclusive locks of other handles, so a handle may hold shared locks that
// overlap each other and its own exclusive ones. One description holds one
// lock type a byte, so the descriptor's locks are kept as the strongest
// lock the handle holds on each byte: taking or releasing one lock sets
// the bytes it covers to what the handle's other locks still need there.
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <vector>

#include "file_objects.h"
#include "standin_state.h"

namespace {

using Range = standin::FileObject::Range;

constexpr std::uint64_t kLargest = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());

// The range an OVERLAPPED start and a 64-bit count give; false when it is
// empty, wraps past the last 64-bit offset, or starts past the largest
// offset a descriptor can lock. One that reaches past that offset (a lock
// of "the whole file", 0 to the last 64-bit offset) locks to the end of
// every file.
bool RangeOf(const OVERLAPPED* theStart, DWORD theLow, DWORD theHigh, Range& theRange) {
  if (theStart == nullptr) return false;
  std::uint64_t start = (static_cast<std::uint64_t>(theStart->OffsetHigh) << 32) | theStart->Offset;
  std::uint64_t length = (static_cast<std::uint64_t>(theHigh) << 32) | theLow;
  if (length == 0 || start > kLargest ||
      length > std::numeric_limits<std::uint64_t>::max() - start) {
    return false;
  }
  theRange = {start, start + length, false, false};
  return true;
}

bool Overlap(const Range& theRange, std::uint64_t theStart, std::uint64_t theEnd) {
  return theRange.start < theEnd && theStart < theRange.end;
}

bool Covers(const Range& theRange, std::uint64_t theByte) {
  return theRange.start <= theByte && theByte < theRange.end;
}

// Sets the descriptor's lock on bytes start to end to theType.
int SetLock(int theDescriptor, short theType, std::uint64_t theStart, std::uint64_t theEnd,
            bool theWait) {
  struct flock request {};
  request.l_type = theType;
  request.l_whence = SEEK_SET;
  request.l_start = static_cast<off_t>(theStart);
  request.l_len = theEnd - 1 > kLargest ? 0 : static_cast<off_t>(theEnd - theStart);
  int result;
  do {
    result = ::fcntl(theDescriptor, theWait ? F_OFD_SETLKW : F_OFD_SETLK, &request);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

// Bytes start to end cut where a granted range of theHeld begins or ends,
// each piece with the strongest lock those ranges hold on it: F_WRLCK,
// F_RDLCK or F_UNLCK.
struct Piece {
  std::uint64_t start;
  std::uint64_t end;
  short type;
};

std::vector<Piece> Pieces(const std::vector<Range>& theHeld, std::uint64_t theStart,
                          std::uint64_t theEnd) {
  std::vector<std::uint64_t> cuts{theStart, theEnd};
  for (const Range& r : theHeld) {
    if (!r.granted) continue;
    if (r.start > theStart && r.start < theEnd) cuts.push_back(r.start);
    if (r.end > theStart && r.end < theEnd) cuts.push_back(r.end);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  std::vector<Piece> pieces;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    short type = F_UNLCK;
    for (const Range& r : theHeld) {
      if (!r.granted || !Covers(r, cuts[i])) continue;
      if (!r.shared) type = F_WRLCK;
      if (r.shared && type == F_UNLCK) type = F_RDLCK;
    }
    pieces.push_back({cuts[i], cuts[i + 1], type});
  }
  return pieces;
}

DWORD LockErrorOf(int theErrno) {
  return theErrno == EAGAIN || theErrno == EACCES ? ERROR_LOCK_VIOLATION
                                                  : standin::Win32ErrorFromErrno(theErrno);
}

}  // namespace

// A request that the handle's own locks refuse (an exclusive range over one
// of them, or any range over one it still waits for) fails with
// ERROR_LOCK_VIOLATION at once, where the system would leave the caller
// waiting for ever. LOCKFILE_FAIL_IMMEDIATELY fails with
// ERROR_LOCK_VIOLATION where another handle's lock is in the way; without
// it the call waits until that lock is gone.
extern "C" BOOL WINAPI LockFileEx(HANDLE hFile, DWORD dwFlags, DWORD dwReserved,
                                  DWORD nNumberOfBytesToLockLow, DWORD nNumberOfBytesToLockHigh,
                                  LPOVERLAPPED lpOverlapped) {
  std::shared_ptr<standin::FileObject> file = standin::FileOf(hFile);
  if (file == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Range range{};
  if (dwReserved != 0 ||
      (dwFlags & ~DWORD{LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY}) != 0 ||
      !RangeOf(lpOverlapped, nNumberOfBytesToLockLow, nNumberOfBytesToLockHigh, range)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  range.shared = (dwFlags & LOCKFILE_EXCLUSIVE_LOCK) == 0;
  const bool wait = (dwFlags & LOCKFILE_FAIL_IMMEDIATELY) == 0;
  std::vector<Range>& held = file->Locks();
  // The pieces the descriptor must newly lock: the whole range for an
  // exclusive lock, for a shared one what the handle does not lock yet.
  std::vector<Piece> needed;
  {
    std::lock_guard<std::mutex> lock(file->LocksMutex());
    bool refused = std::any_of(held.begin(), held.end(), [&](const Range& r) {
      return Overlap(r, range.start, range.end) && (!range.shared || !r.granted);
    });
    if (refused) {
      SetLastError(ERROR_LOCK_VIOLATION);
      return FALSE;
    }
    for (const Piece& piece : Pieces(held, range.start, range.end)) {
      if (piece.type == F_UNLCK) needed.push_back({piece.start, piece.end, F_WRLCK});
    }
    if (range.shared) {
      for (Piece& piece : needed) piece.type = F_RDLCK;
    }
    held.push_back(range);
  }
  int error = 0;
  std::size_t locked = 0;
  for (; locked < needed.size() && error == 0; ++locked) {
    error = SetLock(file->Descriptor(), needed[locked].type, needed[locked].start,
                    needed[locked].end, wait);
  }
  std::lock_guard<std::mutex> lock(file->LocksMutex());
  auto waited = std::find_if(held.begin(), held.end(), [&](const Range& r) {
    return !r.granted && r.start == range.start && r.end == range.end && r.shared == range.shared;
  });
  if (error != 0) {
    // The pieces locked before the one refused go again.
    for (std::size_t i = 0; i + 1 < locked; ++i) {
      SetLock(file->Descriptor(), F_UNLCK, needed[i].start, needed[i].end, false);
    }
    held.erase(waited);
    SetLastError(LockErrorOf(error));
    return FALSE;
  }
  waited->granted = true;
  return TRUE;
}

// Unlocks exactly a range that this handle locked (ERROR_NOT_LOCKED for
// any other), as the system does; of an exclusive and a shared lock of the
// same range, the exclusive one first.
extern "C" BOOL WINAPI UnlockFileEx(HANDLE hFile, DWORD dwReserved, DWORD nNumberOfBytesToUnlockLow,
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
  auto same = [&](bool shared) {
    return std::find_if(held.begin(), held.end(), [&](const Range& r) {
      return r.granted && r.shared == shared && r.start == range.start && r.end == range.end;
    });
  };
  auto found = same(false);
  if (found == held.end()) found = same(true);
  if (found == held.end()) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  Range removed = *found;
  held.erase(found);
  // Each piece keeps what the other locks need of it; none of these waits
  // or conflicts, since the handle held the strongest of them already.
  for (const Piece& piece : Pieces(held, removed.start, removed.end)) {
    int error = SetLock(file->Descriptor(), piece.type, piece.start, piece.end, false);
    if (error != 0) {
      held.push_back(removed);
      SetLastError(standin::Win32ErrorFromErrno(error));
      return FALSE;
    }
  }
  return TRUE;
}
