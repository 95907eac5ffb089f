// Console control events delivered by tests, as a signal would deliver
// them, and the handler chain read back and reset.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "console_events.h"
#include "standin_state.h"
#include "standin_testing.h"
#include "thread_start.h"

namespace {

// One delivered event's result, handed from its thread to the caller.
struct DeliveredEvent {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  BOOL handled = FALSE;
};

}  // namespace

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

bool WaitForConsoleEventsIdle(DWORD milliseconds) { return WaitForSignalEventsRun(milliseconds); }

bool ConsoleSignalPipeNonBlocking() { return SignalPipeNonBlocking(); }

void ResetConsole() {
  ClearConsoleHandlers();
  SetHasConsole(true);
}

}  // namespace standin::testing
