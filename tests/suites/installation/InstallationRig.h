// What a rig does for the installation suite: runs launchsvc with a command
// line in one installation, and reads back what the runs left with the
// control manager (the registration and the settings beyond it), in the
// registry (the event source) and in the log.
#ifndef LAUNCHSVC_TESTS_SUITES_INSTALLATION_INSTALLATIONRIG_H
#define LAUNCHSVC_TESTS_SUITES_INSTALLATION_INSTALLATIONRIG_H

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "LogLock.h"

namespace suites {

enum class InstallationRigKind {
  kHost,  // the stand-in's control manager, its database and its record
  kWine,  // Wine's control manager and registry
};

// One failure action: its SC_ACTION_TYPE and delay.
struct FailureAction {
  unsigned type = 0;
  unsigned delayMs = 0;
  bool operator==(const FailureAction& theOther) const {
    return type == theOther.type && delayMs == theOther.delayMs;
  }
};

inline void PrintTo(const FailureAction& theAction, std::ostream* theStream) {
  *theStream << theAction.type << ":" << theAction.delayMs;
}

// The service's registration and settings as the manager reports them.
struct Registration {
  unsigned serviceType = 0;
  unsigned startType = 0;
  unsigned errorControl = 0;
  std::string imagePath;
  std::string loadOrderGroup;
  std::vector<std::string> dependencies;
  std::string account;
  std::string displayName;
  // Whether a password is kept; none where the rig cannot tell.
  std::optional<bool> passwordSet;
  // The state the manager reports for the service.
  unsigned currentState = 0;
  std::string description;
  unsigned preShutdownTimeoutMs = 0;
  unsigned failureResetPeriodSeconds = 0;
  std::vector<FailureAction> failureActions;
  // None where the manager does not answer for the flag.
  std::optional<bool> failureActionsOnNonCrashFailures;
};

// The event source's key as the registry holds it.
struct EventSource {
  std::string messageFile;
  unsigned messageFileType = 0;  // REG_EXPAND_SZ
  unsigned typesSupported = 0;
};

struct CommandEnd {
  bool ended = false;  // false: still running at the rig's timeout
  int exitCode = -1;
};

class InstallationRig {
 public:
  virtual ~InstallationRig() = default;

  virtual InstallationRigKind Kind() const = 0;
  // The full path of the installation's launchsvc, as it sees itself.
  virtual std::string Program() const = 0;
  // Runs launchsvc with theArguments to its end. theHostScript, when not
  // empty, scripts the stand-in's manager for the run (STANDIN_SCM_SCRIPT);
  // only host rows have one.
  virtual CommandEnd Run(const std::vector<std::string>& theArguments,
                         const std::string& theHostScript = "") = 0;
  virtual std::optional<Registration> ReadRegistration() = 0;
  virtual std::optional<EventSource> ReadEventSource() = 0;
  // Makes the manager report theState for the registered service (host).
  virtual void SetServiceState(unsigned theState) = 0;
  // Deletes the service's event source key, as an administrator or a
  // registry cleaner may.
  virtual void DeleteEventSource() = 0;
  // Leaves the registration's image path and the event source's message
  // file naming theProgram, as a first install from there left them.
  virtual void RegisterFrom(const std::string& theProgram) = 0;
  // The texts of the last run's log lines at theLevel ("INFO", "WARN", ...).
  virtual std::vector<std::string> LogAt(const std::string& theLevel) const = 0;
  // The lines of the last run's manager record that start with thePrefix,
  // without it; none where the rig keeps no record of the calls.
  virtual std::optional<std::vector<std::string>> Recorded(const std::string& thePrefix) const = 0;
  // The system's text for theCode, as launchsvc's lines end in it.
  virtual std::string SystemText(unsigned theCode) const = 0;
  // Output, record and log of the last run, for failure messages.
  virtual std::string Transcript() const = 0;

  // From now on another process holds theLock on the log of each run, from
  // before its start to its end; none: no lock.
  void LockTheLogOfEachRun(std::optional<testsupport::LogLock> theLock) { itsLogLock = theLock; }

 protected:
  std::optional<testsupport::LogLock> itsLogLock;
};

// The suite's parameter: how a rig's binary makes a fresh driver, with a
// fresh installation and no registration, per case.
using InstallationRigMaker = std::function<std::unique_ptr<InstallationRig>()>;

}  // namespace suites

#endif
