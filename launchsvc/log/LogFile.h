// The log file, opened for appending and shared with every other reader and
// writer of it.
#ifndef LAUNCHSVC_LOG_LOGFILE_H
#define LAUNCHSVC_LOG_LOGFILE_H

#include <atomic>
#include <cstddef>
#include <string>

// Opened at construction, closed at destruction. A file that cannot be
// opened leaves the object closed, and every append to it stores nothing.
// Neither opening nor appending changes the calling thread's last-error
// code, so a caller can log a failure before it asks for the failure's code.
class LogFile {
 public:
  explicit LogFile(const char* thePath);
  ~LogFile();

  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  bool IsOpen() const;

  // How long one append waits at most for the lock that every writer of
  // the log holds for its writes, in all its tries, and the sleep between
  // two tries. Past the wait the bytes are written without the lock.
  static constexpr unsigned kWritersLockWaitMs = 40;
  static constexpr unsigned kWritersLockRetryMs = 5;

  // Appends the bytes at the end of the file in one write, which no other
  // writer of the log can split or overwrite while it holds the writers'
  // lock; no append waits for that lock longer than kWritersLockWaitMs.
  // Returns how many bytes the file holds of them: all, or none (a failed write, a closed file, or
  // a write the file system cut short and that was taken back). Only where a cut write cannot be
  // taken back does it return the count of the first bytes that stay.
  std::size_t Append(const char* theBytes, std::size_t theCount);

 private:
  // Removes the last theCount bytes, which a write that ran out of room
  // stored, when nothing has been appended behind them.
  bool TakeBack(std::size_t theCount);

  std::string itsPath;
  void* itsHandle;  // the system's file handle, or the invalid handle value
  // Whether the last wait for the writers' lock ran out without it.
  std::atomic<bool> itsLockWaitRanOut{false};
};

#endif
