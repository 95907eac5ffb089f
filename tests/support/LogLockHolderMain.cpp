// A program that holds a lock on a log file, as a log shipper or a backup
// tool does, for the tests of a run beside it:
//
//   log_lock_holder <log file> SharedWholeFile|ExclusiveWholeFile|WritersByte
//
// It creates the file and its folders where they are missing, opens the
// file shared as launchsvc does, takes the lock without waiting, prints
// "locked" and holds it until it is killed, 10 minutes at most. Exits 1
// when the lock cannot be had, 2 for bad arguments.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

int main(int argc, char* argv[]) {
  if (argc != 3) return 2;
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(argv[1]).parent_path(), ignored);
  HANDLE file = CreateFileA(argv[1], GENERIC_READ | FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::printf("cannot open: %lu\n", static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  OVERLAPPED at{};
  DWORD flags = LOCKFILE_FAIL_IMMEDIATELY;
  DWORD low = 0xFFFFFFFFu;  // with high: every 64-bit offset
  DWORD high = 0xFFFFFFFFu;
  if (std::strcmp(argv[2], "ExclusiveWholeFile") == 0) {
    flags |= LOCKFILE_EXCLUSIVE_LOCK;
  } else if (std::strcmp(argv[2], "WritersByte") == 0) {
    flags |= LOCKFILE_EXCLUSIVE_LOCK;
    at.Offset = 0xFFFFFFFEu;
    at.OffsetHigh = 0x7FFFFFFFu;
    low = 1;
    high = 0;
  } else if (std::strcmp(argv[2], "SharedWholeFile") != 0) {
    return 2;
  }
  if (!LockFileEx(file, flags, 0, low, high, &at)) {
    std::printf("cannot lock: %lu\n", static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  std::puts("locked");
  std::fflush(stdout);
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  while (std::chrono::steady_clock::now() < end) Sleep(1000);
  return 0;
}
