// The manager's database, handles and dispatch as tests read and set them.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "service_manager.h"
#include "service_manager_testing.h"

namespace standin::testing {

// Gives tests access to the manager's database, registry keys, handles and dispatch. Lookups run a
// callback on the stored map, return false from it as nothing was changed, and copy the entry out
// so that it outlives the callback. Functions that look up or set something first call
// ReadEnvironmentOnce.
std::optional<ServiceRegistration> FindServiceRegistration(const std::string& name) {
  scm::ReadEnvironmentOnce();
  std::optional<ServiceRegistration> found;
  scm::WithDatabase([&](scm::Services& services) {
    auto entry = services.find(scm::NameKey(name));
    if (entry != services.end()) found = entry->second;
    return false;
  });
  return found;
}

void AddServiceRegistration(const ServiceRegistration& registration) {
  scm::ReadEnvironmentOnce();
  scm::WithDatabase([&](scm::Services& services) {
    // Keyed through NameKey as the lookup is, so a name that gives the same key overwrites the
    // existing entry.
    services[scm::NameKey(registration.name)] = registration;
    return true;
  });
}

std::optional<RegistryKeyValues> FindRegistryKey(const std::string& path) {
  scm::ReadEnvironmentOnce();
  std::optional<RegistryKeyValues> found;
  scm::WithRegistry([&](scm::RegistryKeys& keys) {
    auto entry = keys.find(scm::NameKey(path));
    if (entry != keys.end()) found = entry->second;
    return false;
  });
  return found;
}

void UseServiceDatabaseFile(std::optional<std::string> path) {
  // Comes first so that a later first call of the manager does not read the environment and
  // replace the path chosen here.
  scm::ReadEnvironmentOnce();
  scm::UseDatabaseFile(std::move(path));
}

}  // namespace standin::testing

namespace standin::testing {

std::size_t OpenServiceManagerHandles() { return scm::OpenHandleCount(); }

}  // namespace standin::testing

namespace standin::testing {

void ScriptDispatch(const DispatchScript& script) {
  // Read beforehand for the same reason: a dispatch scripted in the environment must not displace
  // this one afterwards.
  scm::ReadEnvironmentOnce();
  scm::SetDispatchScript(script);
}

DispatchOutcome LastDispatch() { return scm::LastDispatchOutcome(); }

}  // namespace standin::testing
