// The event log entries of the prefix's services as Wine shows them. Wine
// keeps no event log: its RegisterEventSourceA, ReportEventA and
// DeregisterEventSource are stubs that note each call on the advapi
// channel (source, then type, category and ID) and ReportEventW writes each
// insertion string on the eventlog channel. The rig runs services.exe with
// those channels on and its standard error, which every service inherits,
// in $WINEPREFIX/services-debug.log (scripts/wine-run); only what was
// appended after the object was made counts.
#ifndef LAUNCHSVC_TESTS_SERVICE_WINDOWS_WINEEVENTLOG_H
#define LAUNCHSVC_TESTS_SERVICE_WINDOWS_WINEEVENTLOG_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace servicewin {

// One ReportEventA call of a service process.
struct WineEvent {
  std::string process;  // Wine's process id, as its lines begin
  std::string source;   // of the process's last RegisterEventSourceA
  unsigned type = 0;
  unsigned category = 0;
  unsigned id = 0;
  std::vector<std::string> strings;
  // Whether the process deregistered its source after this report.
  bool deregisteredAfter = false;
};

class WineEventLog {
 public:
  // From the file's end as it is now.
  WineEventLog();

  // Whether the rig writes the file at all.
  bool Exists() const;
  std::vector<WineEvent> Events() const;
  // The lines appended, for failure messages.
  std::string Text() const;

 private:
  std::filesystem::path itsFile;
  std::uintmax_t itsStart = 0;
};

// A string as Wine's debugstr_w prints it (between the quotes), read back.
std::string FromDebugString(const std::string& theText);

}  // namespace servicewin

#endif
