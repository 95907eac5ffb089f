/*
 * Runs the lock-holding program as a child and takes the word it prints as the sign that the lock
 * is held.
 */
#include "LogLockHolder.h"

#include <chrono>
#include <stdexcept>

#include "ProcessRunner.h"
#include "RunningProcess.h"

namespace testsupport {

LogLockHolder::LogLockHolder(LogLock theLock, const std::filesystem::path& theLog) {
  ProcessRequest request;
  request.program = PathBesideThisExecutable(LOG_LOCK_HOLDER_FILE_NAME);
  request.arguments = {theLog.string(), LogLockName(theLock)};
  itsChild = std::make_unique<RunningProcess>(request);
  bool locked = itsChild->WaitFor(
      [this] { return itsChild->StandardOutput().find("locked") != std::string::npos; },
      std::chrono::seconds(20));
  // Also reached early when the child exits without the lock; the throw destroys itsChild, which
  // kills a child still running.
  if (!locked) {
    throw std::runtime_error(std::string("the log lock holder did not lock ") +
                             LogLockName(theLock) + ": " + itsChild->StandardOutput() +
                             itsChild->StandardError());
  }
}

// Defaulted here because unique_ptr's deleter needs RunningProcess complete.
LogLockHolder::~LogLockHolder() = default;

bool LogLockHolder::Holding() { return itsChild->Running(); }

}  // namespace testsupport
