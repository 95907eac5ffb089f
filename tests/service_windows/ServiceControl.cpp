/*
 * Drives one Windows service through the service control manager and reads its state back. Each
 * operation opens its own handles through OpenTheService() and closes them on return, so calls
 * share no handle and may come in any order. Changes are requests to the manager; what the service
 * does about them is seen by polling its status with WaitForState().
 */
#include "ServiceControl.h"

#include <cstring>
#include <thread>

#include "ExpectedTexts.h"

namespace servicewin {

const char* const kServiceName = expected::kServiceName.c_str();
const char* const kDisplayName = expected::kDisplayName.c_str();

namespace {

ServiceHandle OpenManager() {
  return ServiceHandle(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
}

std::string Text(const char* theText) { return theText != nullptr ? theText : ""; }

// The strings of a list up to the empty one that ends it, each with its NUL.
std::string ListBytes(const char* theList) {
  std::string bytes;
  // The walk goes by NULs: the bytes a, NUL, b, NUL, NUL give a four-byte result, a and b each
  // with its NUL. A null list gives an empty string.
  for (const char* item = theList; item != nullptr && *item != '\0';
       item += std::strlen(item) + 1) {
    bytes.append(item, std::strlen(item) + 1);
  }
  return bytes;
}

}  // namespace

ServiceHandle OpenTheService() {
  ServiceHandle manager = OpenManager();
  if (!manager) return ServiceHandle();
  // The manager's handle closes on return; the service's handle stays valid without it.
  return ServiceHandle(OpenServiceA(manager.Get(), kServiceName, SERVICE_ALL_ACCESS));
}

std::optional<Registration> ReadRegistration() {
  ServiceHandle service = OpenTheService();
  if (!service) return std::nullopt;
  DWORD needed = 0;
  // Without a buffer this call is expected to fail and only tells the size needed. A size still 0
  // means it failed for another reason.
  QueryServiceConfigA(service.Get(), nullptr, 0, &needed);
  if (needed == 0) return std::nullopt;
  std::vector<char> buffer(needed);
  auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buffer.data());
  if (!QueryServiceConfigA(service.Get(), config, needed, &needed)) return std::nullopt;
  // The config's pointers lead into buffer, so the strings are copied before it goes.
  return Registration{config->dwServiceType,
                      config->dwStartType,
                      config->dwErrorControl,
                      Text(config->lpBinaryPathName),
                      Text(config->lpLoadOrderGroup),
                      ListBytes(config->lpDependencies),
                      Text(config->lpServiceStartName),
                      Text(config->lpDisplayName)};
}

DWORD StartTheService(const std::vector<std::string>& theParameters) {
  ServiceHandle service = OpenTheService();
  if (!service) return GetLastError();
  std::vector<const char*> parameters;
  for (const std::string& parameter : theParameters) parameters.push_back(parameter.c_str());
  if (!StartServiceA(service.Get(), static_cast<DWORD>(parameters.size()),
                     parameters.empty() ? nullptr : parameters.data())) {
    return GetLastError();
  }
  return ERROR_SUCCESS;
}

DWORD ControlTheService(DWORD theControl, SERVICE_STATUS& theStatus) {
  ServiceHandle service = OpenTheService();
  if (!service) return GetLastError();
  if (!ControlService(service.Get(), theControl, &theStatus)) return GetLastError();
  return ERROR_SUCCESS;
}

std::optional<SERVICE_STATUS> QueryTheService() {
  ServiceHandle service = OpenTheService();
  SERVICE_STATUS status{};
  if (!service || !QueryServiceStatus(service.Get(), &status)) return std::nullopt;
  return status;
}

std::optional<SERVICE_STATUS> WaitForState(DWORD theState, std::chrono::milliseconds theTimeout) {
  auto deadline = std::chrono::steady_clock::now() + theTimeout;
  for (;;) {
    std::optional<SERVICE_STATUS> status = QueryTheService();
    // The state is checked before the deadline, so even a zero timeout queries once. A failed
    // query counts as not there yet and is tried again.
    if (status && status->dwCurrentState == theState) return status;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void RemoveTheService() {
  std::optional<SERVICE_STATUS> status = QueryTheService();
  if (!status) return;
  if (status->dwCurrentState != SERVICE_STOPPED) {
    SERVICE_STATUS ignored{};
    // The result is ignored and the wait may run out; the deletion below is tried either way.
    ControlTheService(SERVICE_CONTROL_STOP, ignored);
    WaitForState(SERVICE_STOPPED);
  }
  ServiceHandle service = OpenTheService();
  if (service) DeleteService(service.Get());
}

std::string SystemText(DWORD theCode) {
  char* text = nullptr;
  // With ALLOCATE_BUFFER the function stores a pointer to its own buffer through the text
  // argument, hence the cast and the LocalFree() below. IGNORE_INSERTS leaves placeholders such as
  // %1 alone, as no arguments are passed.
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, theCode, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // A code without a system text leaves text null and length 0, so code 12345 would then give just
  // " (12345)".
  std::string message(text != nullptr ? text : "", length);
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message + " (" + std::to_string(theCode) + ")";
}

}  // namespace servicewin
