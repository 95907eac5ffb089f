// OpenSCManagerA, CreateServiceA, OpenServiceA, ChangeServiceConfigA,
// DeleteService and CloseServiceHandle over the service database. Each call
// is logged with its arguments; a scripted failure answers before anything
// else is looked at. A deleted service leaves the database at once; its
// open handles then answer ERROR_SERVICE_MARKED_FOR_DELETE until closed.
// Values the product never passes (another machine or database, another
// service type, start type or error control, a tag) are taken as given.
#include <cstring>

#include "service_manager.h"

namespace {

using namespace standin::scm;
using Services = std::map<std::string, ServiceRegistration>;

// Keeps services in a map from name key to registration and hands out handles that carry a service
// name and access rights. An entry point first copies its arguments into a ServiceManagerCall,
// then asks for a scripted failure, then makes its own handle, access and argument checks. Work on
// the map runs in a callback given to WithDatabase, which sets a captured error variable and
// returns true when it has changed the map. Failures leave through Fail; a success logs the call
// itself. Since a handle holds a name, changing or deleting a service looks it up again and can
// find it gone.
constexpr DWORD kLongestName = 256;

// Keeps a null argument apart from an empty string, a difference the log shows and
// ChangeServiceConfigA relies on.
std::optional<std::string> Text(LPCSTR text) {
  return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

// A NUL-separated list read up to its closing NUL pair, which the bytes
// include; an empty list is the pair alone.
std::optional<std::string> ListBytes(LPCSTR list) {
  if (list == nullptr) return std::nullopt;
  // The loop stops at the first of two adjacent NULs, so the caller's list must end in such a
  // pair; nothing else bounds the read. For "A\0B\0\0" it stops at index 3 and 3 + 2 = 5 bytes are
  // kept.
  std::size_t end = 0;
  while (!(list[end] == '\0' && list[end + 1] == '\0')) ++end;
  return std::string(list, end + 2);
}

DWORD CheckServiceName(LPCSTR name) {
  if (name == nullptr) return ERROR_INVALID_PARAMETER;
  std::size_t length = std::strlen(name);
  // Lengths 1 to 256 pass and 257 fails; a slash or backslash anywhere in the name is refused too.
  if (length == 0 || length > kLongestName || std::strpbrk(name, "/\\") != nullptr) {
    return ERROR_INVALID_NAME;
  }
  return ERROR_SUCCESS;
}

// Whether another service than the named one has the text as its name or
// display name.
bool NameTaken(const Services& services, const std::string& ownKey, const std::string& text) {
  // Both sides are compared as NameKey results, the same form the map is keyed by, so a text
  // matches here exactly when its key does.
  std::string key = NameKey(text);
  for (const auto& entry : services) {
    // Skipping the service's own entry lets it keep its present display name, or use its own
    // service name as one.
    if (entry.first == ownKey) continue;
    if (entry.first == key || NameKey(entry.second.displayName) == key) return true;
  }
  return false;
}

// A failed call: the error is logged and becomes the last error.
template <typename Result>
Result Fail(ServiceManagerCall& call, DWORD error, std::initializer_list<const char*> fields,
            Result failed) {
  call.succeeded = false;
  call.error = error;
  // Logging comes before SetLastError so that nothing done while writing the log can replace the
  // error the caller is about to read.
  LogCall(call, fields);
  SetLastError(error);
  return failed;
}

}  // namespace

extern "C" SC_HANDLE WINAPI OpenSCManagerA(LPCSTR lpMachineName, LPCSTR lpDatabaseName,
                                           DWORD dwDesiredAccess) {
  ReadEnvironmentOnce();
  ServiceManagerCall call;
  call.function = "OpenSCManagerA";
  call.machineName = Text(lpMachineName);
  call.databaseName = Text(lpDatabaseName);
  call.desiredAccess = dwDesiredAccess;
  const auto fields = {"machine", "database", "access"};

  // Asked once per call, because each query counts as one call of the function. The arguments are
  // already in the record by now, so a scripted failure is logged with them.
  DWORD error = ScriptedFailure(call.function);
  if (error != ERROR_SUCCESS) return Fail<SC_HANDLE>(call, error, fields, nullptr);

  call.succeeded = true;
  // The access asked for is granted as it stands and kept in the handle; CreateServiceA tests it
  // later. A manager handle has no service name.
  call.result = OpenHandle({HandleKind::kManager, dwDesiredAccess, {}});
  LogCall(call, fields);
  return call.result;
}

// Checks run in a fixed order that decides which error wins: scripted failure, manager handle, its
// access, service name, image path, then conflicts in the database.
extern "C" SC_HANDLE WINAPI CreateServiceA(SC_HANDLE hSCManager, LPCSTR lpServiceName,
                                           LPCSTR lpDisplayName, DWORD dwDesiredAccess,
                                           DWORD dwServiceType, DWORD dwStartType,
                                           DWORD dwErrorControl, LPCSTR lpBinaryPathName,
                                           LPCSTR lpLoadOrderGroup, LPDWORD lpdwTagId,
                                           LPCSTR lpDependencies, LPCSTR lpServiceStartName,
                                           LPCSTR lpPassword) {
  ReadEnvironmentOnce();
  ServiceManagerCall call;
  call.function = "CreateServiceA";
  call.handle = hSCManager;
  call.serviceName = Text(lpServiceName);
  call.displayName = Text(lpDisplayName);
  call.desiredAccess = dwDesiredAccess;
  call.serviceType = dwServiceType;
  call.startType = dwStartType;
  call.errorControl = dwErrorControl;
  call.binaryPathName = Text(lpBinaryPathName);
  call.loadOrderGroup = Text(lpLoadOrderGroup);
  call.tagIdRequested = lpdwTagId != nullptr;
  call.dependencies = ListBytes(lpDependencies);
  call.serviceStartName = Text(lpServiceStartName);
  call.password = Text(lpPassword);
  const auto fields = {"manager",      "name",          "display", "access", "type",
                       "start",        "error-control", "image",   "group",  "tag",
                       "dependencies", "account",       "password"};

  DWORD error = ScriptedFailure(call.function);
  if (error != ERROR_SUCCESS) return Fail<SC_HANDLE>(call, error, fields, nullptr);
  std::optional<HandleEntry> manager = FindHandle(hSCManager, HandleKind::kManager);
  if (!manager) return Fail<SC_HANDLE>(call, ERROR_INVALID_HANDLE, fields, nullptr);
  // The right must have been requested when the manager was opened: a handle opened with access
  // 0x0001 is refused here, one with 0x0003 passes.
  if ((manager->access & kManagerCreateService) == 0) {
    return Fail<SC_HANDLE>(call, ERROR_ACCESS_DENIED, fields, nullptr);
  }
  error = CheckServiceName(lpServiceName);
  bool noImage = lpBinaryPathName == nullptr || *lpBinaryPathName == '\0';
  // A bad name takes precedence: "a/b" with a null image path gives ERROR_INVALID_NAME, not
  // ERROR_INVALID_PARAMETER.
  if (error == ERROR_SUCCESS && noImage) error = ERROR_INVALID_PARAMETER;
  if (error != ERROR_SUCCESS) return Fail<SC_HANDLE>(call, error, fields, nullptr);

  ServiceRegistration registration;
  registration.name = lpServiceName;
  // Without a display name the service name serves as one, so it takes part in later conflict
  // checks like any other.
  registration.displayName = lpDisplayName != nullptr ? lpDisplayName : lpServiceName;
  registration.serviceType = dwServiceType;
  registration.startType = dwStartType;
  registration.errorControl = dwErrorControl;
  registration.imagePath = lpBinaryPathName;
  registration.loadOrderGroup = call.loadOrderGroup;
  // A null list is stored as two NULs, the same bytes an empty list gives, so the registration has
  // one form for "no dependencies".
  registration.dependencies = call.dependencies.value_or(std::string(2, '\0'));
  // A null account leaves the default of ServiceRegistration, "LocalSystem", in place.
  if (lpServiceStartName != nullptr) registration.account = lpServiceStartName;
  registration.passwordSet = lpPassword != nullptr && *lpPassword != '\0';
  std::string key = NameKey(registration.name);
  DWORD outcome = ERROR_SUCCESS;
  DWORD storeError = WithDatabase([&](Services& services) {
    // The service's own key is tested first. If "alpha" is registered with display name "Tool",
    // creating "alpha" again gives ERROR_SERVICE_EXISTS, while creating "beta" displayed as
    // "Tool", or a service named "Tool", gives ERROR_DUPLICATE_SERVICE_NAME.
    if (services.count(key) != 0) {
      outcome = ERROR_SERVICE_EXISTS;
    } else if (NameTaken(services, key, registration.displayName) ||
               NameTaken(services, key, registration.name)) {
      outcome = ERROR_DUPLICATE_SERVICE_NAME;
    } else {
      services[key] = registration;
    }
    return outcome == ERROR_SUCCESS;
  });
  // A database error overrides the callback's verdict, success included, so no handle is opened
  // for a registration that was not stored.
  if (storeError != ERROR_SUCCESS) outcome = storeError;
  if (outcome != ERROR_SUCCESS) return Fail<SC_HANDLE>(call, outcome, fields, nullptr);

  call.succeeded = true;
  call.result = OpenHandle({HandleKind::kService, dwDesiredAccess, registration.name});
  LogCall(call, fields);
  return call.result;
}

// The requested access is put into the new handle without a check here; ChangeServiceConfigA and
// DeleteService test it when the handle is used. The manager handle needs no particular right.
extern "C" SC_HANDLE WINAPI OpenServiceA(SC_HANDLE hSCManager, LPCSTR lpServiceName,
                                         DWORD dwDesiredAccess) {
  ReadEnvironmentOnce();
  ServiceManagerCall call;
  call.function = "OpenServiceA";
  call.handle = hSCManager;
  call.serviceName = Text(lpServiceName);
  call.desiredAccess = dwDesiredAccess;
  const auto fields = {"manager", "name", "access"};

  DWORD error = ScriptedFailure(call.function);
  // Each check runs only while no error is set, so the first failure is the one reported and the
  // database is not consulted after it.
  if (error == ERROR_SUCCESS && !FindHandle(hSCManager, HandleKind::kManager)) {
    error = ERROR_INVALID_HANDLE;
  }
  if (error == ERROR_SUCCESS) error = CheckServiceName(lpServiceName);
  std::string name;
  if (error == ERROR_SUCCESS) {
    DWORD storeError = WithDatabase([&](Services& services) {
      auto found = services.find(NameKey(lpServiceName));
      if (found == services.end()) {
        error = ERROR_SERVICE_DOES_NOT_EXIST;
      } else {
        // The name is copied out as it was registered, not as the caller spelled it, because the
        // iterator is gone once the callback ends.
        name = found->second.name;
      }
      // A lookup changes nothing, whether or not it found the service.
      return false;
    });
    if (storeError != ERROR_SUCCESS) error = storeError;
  }
  if (error != ERROR_SUCCESS) return Fail<SC_HANDLE>(call, error, fields, nullptr);

  call.succeeded = true;
  call.result = OpenHandle({HandleKind::kService, dwDesiredAccess, name});
  LogCall(call, fields);
  return call.result;
}

// Null texts and SERVICE_NO_CHANGE leave a setting as it was, so a caller can change one field
// alone. The handle must have been opened with kServiceChangeConfig.
extern "C" BOOL WINAPI ChangeServiceConfigA(SC_HANDLE hService, DWORD dwServiceType,
                                            DWORD dwStartType, DWORD dwErrorControl,
                                            LPCSTR lpBinaryPathName, LPCSTR lpLoadOrderGroup,
                                            LPDWORD lpdwTagId, LPCSTR lpDependencies,
                                            LPCSTR lpServiceStartName, LPCSTR lpPassword,
                                            LPCSTR lpDisplayName) {
  ReadEnvironmentOnce();
  ServiceManagerCall call;
  call.function = "ChangeServiceConfigA";
  call.handle = hService;
  call.serviceType = dwServiceType;
  call.startType = dwStartType;
  call.errorControl = dwErrorControl;
  call.binaryPathName = Text(lpBinaryPathName);
  call.loadOrderGroup = Text(lpLoadOrderGroup);
  call.tagIdRequested = lpdwTagId != nullptr;
  call.dependencies = ListBytes(lpDependencies);
  call.serviceStartName = Text(lpServiceStartName);
  call.password = Text(lpPassword);
  call.displayName = Text(lpDisplayName);
  const auto fields = {"service", "type",         "start",   "error-control", "image",  "group",
                       "tag",     "dependencies", "account", "password",      "display"};

  DWORD error = ScriptedFailure(call.function);
  if (error != ERROR_SUCCESS) return Fail<BOOL>(call, error, fields, FALSE);
  std::optional<HandleEntry> service = FindHandle(hService, HandleKind::kService);
  if (!service) return Fail<BOOL>(call, ERROR_INVALID_HANDLE, fields, FALSE);
  if ((service->access & kServiceChangeConfig) == 0) {
    return Fail<BOOL>(call, ERROR_ACCESS_DENIED, fields, FALSE);
  }
  // Null means "keep the image path", whereas an empty path would leave the service without one
  // and is refused.
  if (lpBinaryPathName != nullptr && *lpBinaryPathName == '\0') {
    return Fail<BOOL>(call, ERROR_INVALID_PARAMETER, fields, FALSE);
  }

  std::string key = NameKey(service->serviceName);
  DWORD outcome = ERROR_SUCCESS;
  DWORD storeError = WithDatabase([&](Services& services) {
    auto found = services.find(key);
    // The handle was valid for a registered service, so a missing entry means it was deleted after
    // the handle was opened.
    if (found == services.end()) {
      outcome = ERROR_SERVICE_MARKED_FOR_DELETE;
      return false;
    }
    // This must stay ahead of the assignments: a refused display name then leaves the registration
    // wholly untouched.
    if (lpDisplayName != nullptr && NameTaken(services, key, lpDisplayName)) {
      outcome = ERROR_DUPLICATE_SERVICE_NAME;
      return false;
    }
    ServiceRegistration& r = found->second;
    if (dwServiceType != SERVICE_NO_CHANGE) r.serviceType = dwServiceType;
    if (dwStartType != SERVICE_NO_CHANGE) r.startType = dwStartType;
    if (dwErrorControl != SERVICE_NO_CHANGE) r.errorControl = dwErrorControl;
    if (lpBinaryPathName != nullptr) r.imagePath = lpBinaryPathName;
    if (lpLoadOrderGroup != nullptr) r.loadOrderGroup = std::string(lpLoadOrderGroup);
    // An empty list is a value and clears the dependencies, storing two NULs; only a null list
    // leaves them alone.
    if (call.dependencies) r.dependencies = *call.dependencies;
    if (lpServiceStartName != nullptr) r.account = lpServiceStartName;
    // An empty password clears the flag and a null one keeps it; the text itself goes into the
    // call record but not the registration.
    if (lpPassword != nullptr) r.passwordSet = *lpPassword != '\0';
    if (lpDisplayName != nullptr) r.displayName = lpDisplayName;
    return true;
  });
  if (storeError != ERROR_SUCCESS) outcome = storeError;
  if (outcome != ERROR_SUCCESS) return Fail<BOOL>(call, outcome, fields, FALSE);

  call.succeeded = true;
  LogCall(call, fields);
  return TRUE;
}

// Removes the registration but not the handle, which the caller still has to close with
// CloseServiceHandle.
extern "C" BOOL WINAPI DeleteService(SC_HANDLE hService) {
  ReadEnvironmentOnce();
  ServiceManagerCall call;
  call.function = "DeleteService";
  call.handle = hService;
  const auto fields = {"service"};

  DWORD error = ScriptedFailure(call.function);
  if (error != ERROR_SUCCESS) return Fail<BOOL>(call, error, fields, FALSE);
  std::optional<HandleEntry> service = FindHandle(hService, HandleKind::kService);
  if (!service) return Fail<BOOL>(call, ERROR_INVALID_HANDLE, fields, FALSE);
  if ((service->access & kServiceDelete) == 0) {
    return Fail<BOOL>(call, ERROR_ACCESS_DENIED, fields, FALSE);
  }
  DWORD outcome = ERROR_SUCCESS;
  DWORD storeError = WithDatabase([&](Services& services) {
    // erase returns the number of entries removed. It is 0 when the service has already gone, as
    // on a second delete through the same handle.
    if (services.erase(NameKey(service->serviceName)) == 0)
      outcome = ERROR_SERVICE_MARKED_FOR_DELETE;
    return outcome == ERROR_SUCCESS;
  });
  if (storeError != ERROR_SUCCESS) outcome = storeError;
  if (outcome != ERROR_SUCCESS) return Fail<BOOL>(call, outcome, fields, FALSE);

  call.succeeded = true;
  LogCall(call, fields);
  return TRUE;
}

extern "C" BOOL WINAPI CloseServiceHandle(SC_HANDLE hSCObject) {
  ReadEnvironmentOnce();
  ServiceManagerCall call;
  call.function = "CloseServiceHandle";
  call.handle = hSCObject;
  const auto fields = {"handle"};

  DWORD error = ScriptedFailure(call.function);
  // The short circuit matters: after a scripted failure CloseHandleEntry is not run, so the handle
  // stays open and a later call can still close it.
  if (error == ERROR_SUCCESS && !CloseHandleEntry(hSCObject)) error = ERROR_INVALID_HANDLE;
  if (error != ERROR_SUCCESS) return Fail<BOOL>(call, error, fields, FALSE);
  call.succeeded = true;
  LogCall(call, fields);
  return TRUE;
}
