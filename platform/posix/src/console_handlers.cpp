// SetConsoleCtrlHandler's handler chain, and the test API that delivers
// events to it.
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "console_events.h"
#include "standin_state.h"
#include "thread_start.h"

namespace {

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

std::vector<PHANDLER_ROUTINE> HandlersLastFirst() {
  HandlerChain& chain = Chain();
  std::lock_guard<std::mutex> lock(chain.mutex);
  return {chain.handlers.rbegin(), chain.handlers.rend()};
}

// One delivered event's result, handed from its thread to the caller.
struct DeliveredEvent {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  BOOL handled = FALSE;
};

}  // namespace

namespace standin {

BOOL RunConsoleHandlers(DWORD event) {
  // Handlers run unlocked: they may add or remove handlers themselves.
  for (PHANDLER_ROUTINE handler : HandlersLastFirst()) {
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
    chain.handlers.push_back(HandlerRoutine);
    return TRUE;
  }
  auto found = std::find(chain.handlers.rbegin(), chain.handlers.rend(), HandlerRoutine);
  if (found == chain.handlers.rend()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  chain.handlers.erase(std::next(found).base());
  return TRUE;
}

namespace standin::testing {

// Unlike a signal's event, an unhandled event delivered here takes no
// default action: the caller learns of it from the FALSE result instead.
BOOL DeliverConsoleEvent(DWORD event) {
  auto delivered = std::make_shared<DeliveredEvent>();
  int error = StartDetachedThread(kDefaultStackReserve, [delivered, event] {
    BOOL handled = RunConsoleHandlers(event);
    std::lock_guard<std::mutex> lock(delivered->mutex);
    delivered->handled = handled;
    delivered->finished = true;
    delivered->done.notify_all();
  });
  if (error != 0) return FALSE;
  std::unique_lock<std::mutex> lock(delivered->mutex);
  delivered->done.wait(lock, [&] { return delivered->finished; });
  return delivered->handled;
}

std::vector<PHANDLER_ROUTINE> ConsoleCtrlHandlers() { return HandlersLastFirst(); }

void ResetConsole() {
  {
    HandlerChain& chain = Chain();
    std::lock_guard<std::mutex> lock(chain.mutex);
    chain.handlers.clear();
    chain.ignoreCtrlC = false;
  }
  SetHasConsole(true);
}

}  // namespace standin::testing
