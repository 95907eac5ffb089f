#include "ServiceInstallationFixture.h"

#include <map>

namespace installationtest {
namespace {

bool OpensAHandle(const std::string& function) {
  return function == "OpenSCManagerA" || function == "CreateServiceA" || function == "OpenServiceA";
}

}  // namespace

::testing::AssertionResult ClosedServiceHandlesFirst(
    const std::vector<st::ServiceManagerCall>& calls) {
  std::map<SC_HANDLE, bool> open;  // handle -> is a service handle
  for (const st::ServiceManagerCall& call : calls) {
    if (OpensAHandle(call.function) && call.succeeded) {
      open[call.result] = call.function != "OpenSCManagerA";
    }
    if (call.function != "CloseServiceHandle") continue;
    auto closed = open.find(call.handle);
    // A second close of one handle fails here too, because the first close erased its entry.
    if (closed == open.end()) return ::testing::AssertionFailure() << "closed a handle not open";
    if (!closed->second) {
      for (const auto& other : open) {
        if (other.second) return ::testing::AssertionFailure() << "manager closed before service";
      }
    }
    open.erase(closed);
  }
  if (!open.empty()) return ::testing::AssertionFailure() << open.size() << " handle(s) left open";
  if (st::OpenServiceManagerHandles() != 0) {
    return ::testing::AssertionFailure()
           << st::OpenServiceManagerHandles() << " open in the manager";
  }
  return ::testing::AssertionSuccess();
}

std::vector<st::ServiceManagerCall> CallsOf(const std::string& function) {
  std::vector<st::ServiceManagerCall> found;
  for (const st::ServiceManagerCall& call : st::ServiceManagerCalls()) {
    if (call.function == function) found.push_back(call);
  }
  return found;
}

void Registered(DWORD state) {
  st::ServiceRegistration old;
  old.name = kServiceName;
  old.displayName = "Old Display";
  old.startType = SERVICE_AUTO_START;
  old.imagePath = "\"/old/bin/launchsvc\"";
  // The length keeps both nulls: three letters, the end of the name and the end of the list make
  // 5.
  old.dependencies = std::string("Old\0\0", 5);
  old.account = ".\\old";
  old.passwordSet = true;
  old.currentState = state;
  st::AddServiceRegistration(old);
}

}  // namespace installationtest
