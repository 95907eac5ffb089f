// The test's side of the service control manager: the registration as the
// manager holds it, start, stop, status, and waits that give up after a
// time, through the manager's own functions.
#ifndef LAUNCHSVC_TESTS_SERVICE_WINDOWS_SERVICECONTROL_H
#define LAUNCHSVC_TESTS_SERVICE_WINDOWS_SERVICECONTROL_H

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace servicewin {

extern const char* const kServiceName;
extern const char* const kDisplayName;

// The registration as QueryServiceConfigA reports it.
struct Registration {
  DWORD serviceType = 0;
  DWORD startType = 0;
  DWORD errorControl = 0;
  std::string imagePath;
  std::string loadOrderGroup;
  std::string dependencies;  // the list's strings, each with its NUL
  std::string account;
  std::string displayName;
};

// A manager or service handle, closed with the object.
class ServiceHandle {
 public:
  explicit ServiceHandle(SC_HANDLE theHandle = nullptr) : itsHandle(theHandle) {}
  ~ServiceHandle() {
    if (itsHandle != nullptr) CloseServiceHandle(itsHandle);
  }
  ServiceHandle(ServiceHandle&& theOther) noexcept : itsHandle(theOther.itsHandle) {
    theOther.itsHandle = nullptr;
  }
  ServiceHandle(const ServiceHandle&) = delete;
  ServiceHandle& operator=(const ServiceHandle&) = delete;
  SC_HANDLE Get() const { return itsHandle; }
  explicit operator bool() const { return itsHandle != nullptr; }

 private:
  SC_HANDLE itsHandle;
};

// Opens launchsvc's service with all access; an empty handle (and the
// error in GetLastError) when that fails.
ServiceHandle OpenTheService();

std::optional<Registration> ReadRegistration();

// StartServiceA with the start parameters; the error, or ERROR_SUCCESS.
DWORD StartTheService(const std::vector<std::string>& theParameters = {});
// ControlService; the error, or ERROR_SUCCESS with the status it returned.
DWORD ControlTheService(DWORD theControl, SERVICE_STATUS& theStatus);
std::optional<SERVICE_STATUS> QueryTheService();

// Waits until the service reports theState; the last status seen, or none
// when the time ran out first.
std::optional<SERVICE_STATUS> WaitForState(
    DWORD theState, std::chrono::milliseconds theTimeout = std::chrono::seconds(20));

// Stops the service if it runs and deletes its registration, if there is
// one: what every test leaves behind.
void RemoveTheService();

// The system's text for a code as launchsvc's ERROR lines end: the text
// without its line end, then " (code)".
std::string SystemText(DWORD theCode);

}  // namespace servicewin

#endif
