// Work tests run just before a window's procedure changes, as another
// thread could get in between two steps of the caller.
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "standin_testing.h"
#include "support_hooks.h"

namespace {

std::mutex hooksMutex;
std::map<HWND, std::function<void()>> beforeProcedureChange;

}  // namespace

namespace standin::support {

void ProcedureChangeComing(HWND window) {
  std::function<void()> action;
  {
    std::lock_guard<std::mutex> lock(hooksMutex);
    auto it = beforeProcedureChange.find(window);
    if (it == beforeProcedureChange.end()) return;
    action = std::move(it->second);
    beforeProcedureChange.erase(it);
  }
  action();
}

}  // namespace standin::support

namespace standin::testing {

void BeforeNextProcedureChange(HWND window, std::function<void()> action) {
  std::lock_guard<std::mutex> lock(hooksMutex);
  beforeProcedureChange[window] = std::move(action);
}

}  // namespace standin::testing
