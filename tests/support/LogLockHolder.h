// Another process that holds a lock on launchsvc's log (log_lock_holder,
// built beside the tests) for as long as this object lives: started at
// construction, which returns once the child holds the lock, and killed
// with the object, which lets the lock go.
#ifndef LAUNCHSVC_TESTS_SUPPORT_LOGLOCKHOLDER_H
#define LAUNCHSVC_TESTS_SUPPORT_LOGLOCKHOLDER_H

#include <filesystem>
#include <memory>
#include <string>

#include "LogLock.h"

namespace testsupport {

class RunningProcess;

class LogLockHolder {
 public:
  // Creates the log and its folders where they are missing. Throws
  // std::runtime_error when the child does not hold the lock within 20 s.
  LogLockHolder(LogLock theLock, const std::filesystem::path& theLog);
  ~LogLockHolder();
  LogLockHolder(const LogLockHolder&) = delete;
  LogLockHolder& operator=(const LogLockHolder&) = delete;

  // Whether the child still runs, and so still holds the lock.
  bool Holding();

 private:
  std::unique_ptr<RunningProcess> itsChild;
};

// The log's path below a profile's LocalAppDataLow.
inline std::filesystem::path LogFileBelow(const std::filesystem::path& theLocalAppDataLow) {
  return theLocalAppDataLow / "ORBENT" / "log" / "TalvikViewerLaunchServiceShell.log";
}

}  // namespace testsupport

#endif
