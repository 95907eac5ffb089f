// The locks another program can hold on launchsvc's log while it runs: a
// log shipper's or backup tool's lock over the whole file, shared or
// exclusive (every 64-bit offset, so the writers' byte too), or a lock of
// the writers' byte alone, far past the end, which launchsvc's own writers
// take for each write.
#ifndef LAUNCHSVC_TESTS_SUPPORT_LOGLOCK_H
#define LAUNCHSVC_TESTS_SUPPORT_LOGLOCK_H

namespace testsupport {

enum class LogLock { kSharedWholeFile, kExclusiveWholeFile, kWritersByte };

inline constexpr LogLock kLogLocks[] = {LogLock::kSharedWholeFile, LogLock::kExclusiveWholeFile,
                                        LogLock::kWritersByte};

// The lock's name in test names and on the holder's command line.
inline const char* LogLockName(LogLock theLock) {
  switch (theLock) {
    case LogLock::kSharedWholeFile: return "SharedWholeFile";
    case LogLock::kExclusiveWholeFile: return "ExclusiveWholeFile";
    case LogLock::kWritersByte: return "WritersByte";
  }
  return "unknown";
}

}  // namespace testsupport

#endif
