// The log file, opened for appending and shared with every other reader and
// writer of it.
#ifndef LAUNCHSVC_LOG_LOGFILE_H
#define LAUNCHSVC_LOG_LOGFILE_H

#include <cstddef>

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

  // Appends the bytes at the end of the file in one write, which no other
  // writer of the log can split or overwrite. Returns how many bytes the
  // system stored: all of them, none (a failed write, a closed file), or,
  // where the file system ran out of room during the write, the first ones.
  std::size_t Append(const char* theBytes, std::size_t theCount);

 private:
  void* itsHandle;  // the system's file handle, or the invalid handle value
};

#endif
