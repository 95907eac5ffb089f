// SetConsoleCtrlHandler's handler chain.
#include <algorithm>
#include <mutex>
#include <vector>

#include "console_events.h"

namespace {

// Keeps the process's console control handlers and offers an event to them, newest first, until
// one accepts it. One mutex guards both the list and the Ctrl-C flag, and readers take copies
// under it, so no handler is called with the lock held.
struct HandlerChain {
  std::mutex mutex;
  std::vector<PHANDLER_ROUTINE> handlers;  // in the order registered
  bool ignoreCtrlC = false;
};

// Never destroyed: event threads may still run while the process exits.
HandlerChain& Chain() {
  static HandlerChain* chain = new HandlerChain;
  return *chain;
}

}  // namespace

namespace standin {

std::vector<PHANDLER_ROUTINE> HandlersLastFirst() {
  HandlerChain& chain = Chain();
  std::lock_guard<std::mutex> lock(chain.mutex);
  return {chain.handlers.rbegin(), chain.handlers.rend()};
}

void ClearConsoleHandlers() {
  HandlerChain& chain = Chain();
  std::lock_guard<std::mutex> lock(chain.mutex);
  chain.handlers.clear();
  chain.ignoreCtrlC = false;
}

BOOL RunConsoleHandlers(DWORD event) {
  // Handlers run unlocked: they may add or remove handlers themselves.
  for (PHANDLER_ROUTINE handler : HandlersLastFirst()) {
    // The loop walks a copy, so a handler added during the event is not run for it, and one
    // removed meanwhile may still be called.
    if (handler(event)) return TRUE;
  }
  return FALSE;
}

bool CtrlCIgnored() {
  HandlerChain& chain = Chain();
  std::lock_guard<std::mutex> lock(chain.mutex);
  return chain.ignoreCtrlC;
}

}  // namespace standin

extern "C" BOOL WINAPI SetConsoleCtrlHandler(PHANDLER_ROUTINE HandlerRoutine, BOOL Add) {
  // Comes before any change, so a failure leaves the chain as it was.
  if (!standin::InstallConsoleSignals()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  HandlerChain& chain = Chain();
  std::lock_guard<std::mutex> lock(chain.mutex);
  if (HandlerRoutine == nullptr) {
    chain.ignoreCtrlC = Add != FALSE;
    return TRUE;
  }
  if (Add) {
    // Duplicates are kept: a handler added twice runs twice and needs two removals.
    chain.handlers.push_back(HandlerRoutine);
    return TRUE;
  }
  auto found = std::find(chain.handlers.rbegin(), chain.handlers.rend(), HandlerRoutine);
  if (found == chain.handlers.rend()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A reverse iterator's base() lies one element past it, hence the step. With A, B, A registered,
  // removing A finds index 2, and next(found).base() is index 2 again, so the newest A goes.
  chain.handlers.erase(std::next(found).base());
  return TRUE;
}
