// StartServiceCtrlDispatcherA, RegisterServiceCtrlHandlerA and
// RegisterServiceCtrlHandlerExA: a scripted start by the manager. The table's first ServiceMain
// runs on a new thread; the scripted controls go to the registered handler on the dispatcher's
// thread, one after another; the dispatch ends once the service has
// reported SERVICE_STOPPED (or its ServiceMain has returned) and no handler
// call runs. Without a scripted dispatch the process was not started by the
// manager, and the dispatcher cannot connect.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "service_manager.h"
#include "thread_start.h"

namespace {

using namespace standin::scm;

// One start of a service, shared by the dispatcher's thread, the service's thread and whoever
// calls Running. The script, names, arguments and status handle are set before the dispatch is
// published and then only read; the mutex guards the handlers, the reported states, the two end
// flags and the outcome.
struct Dispatch {
  std::mutex mutex;
  std::condition_variable changed;
  DispatchScript script;
  std::string tableName;
  SERVICE_STATUS_HANDLE statusHandle = nullptr;
  // The registered handler: one of the two.
  LPHANDLER_FUNCTION handler = nullptr;
  LPHANDLER_FUNCTION_EX handlerEx = nullptr;
  LPVOID handlerContext = nullptr;
  // Keeps each state ever reported, so a control that waits for SERVICE_RUNNING stays due after
  // the service has moved on.
  std::set<DWORD> reported;
  DWORD lastState = 0;
  bool stopped = false;
  bool mainReturned = false;
  std::thread::id dispatcherThread;
  std::vector<std::string> arguments;
  // Points into the strings of arguments, which must not change once this is filled.
  std::vector<char*> argv;
  DispatchOutcome outcome;
};

// The process-wide side: the script for the next start and the dispatch now running. Its mutex and
// that of a Dispatch are not held together in this code, so the two have no lock order to keep.
struct Dispatcher {
  std::mutex mutex;
  std::optional<DispatchScript> script;  // set: the process was started by the manager
  std::shared_ptr<Dispatch> running;
  // Handles of finished dispatches, kept so that a late report with one of them is refused.
  std::set<std::uintptr_t> retiredHandles;
  DispatchOutcome last;
  std::uintptr_t lastHandle = 0x51A70000;
};

// Never destroyed: a service thread may still report while the process ends.
Dispatcher& TheDispatcher() {
  static Dispatcher* dispatcher = new Dispatcher;
  return *dispatcher;
}

// Returns a share of ownership, so the dispatch stays alive for the caller even if it ends right
// afterwards.
std::shared_ptr<Dispatch> Running() {
  Dispatcher& dispatcher = TheDispatcher();
  std::lock_guard<std::mutex> lock(dispatcher.mutex);
  return dispatcher.running;
}

bool SameName(const std::string& a, const std::string& b) { return NameKey(a) == NameKey(b); }

// The whole line must match. A file that cannot be opened has no lines, so the control simply goes
// on waiting.
bool FileHasLine(const std::string& file, const std::string& line) {
  std::ifstream in(file, std::ios::binary);
  for (std::string text; std::getline(in, text);) {
    if (text == line) return true;
  }
  return false;
}

// Whether the control may go out now; called with the dispatch locked.
bool Due(const Dispatch& d, const ScriptedControl& control) {
  if (d.handler == nullptr && d.handlerEx == nullptr) return false;
  // Skipped for kOnceRegistered, where having a handler is enough.
  if (control.afterState != kOnceRegistered && d.reported.count(control.afterState) == 0) {
    return false;
  }
  // Tested last, so the file is read only when the other conditions hold.
  return control.awaitLine.empty() || FileHasLine(d.script.awaitFile, control.awaitLine);
}

const char* EndName(DispatchEnd end) {
  switch (end) {
    case DispatchEnd::kStopped: return "stopped";
    case DispatchEnd::kServiceMainReturned: return "service-main-returned";
    case DispatchEnd::kTimedOut: return "timed-out";
    case DispatchEnd::kNotRun: break;
  }
  return "not-run";
}

// The dispatcher's loop on the calling thread: controls as they fall due,
// until the service has stopped, its main has returned, or time is up.
DispatchEnd RunControls(Dispatch& d) {
  using Clock = std::chrono::steady_clock;
  // One limit for the whole dispatch, not renewed by a control; the steady clock keeps it
  // unaffected by changes to the system time.
  const auto deadline = Clock::now() + d.script.limit;
  const auto poll = std::chrono::milliseconds(10);
  std::size_t next = 0;
  std::unique_lock<std::mutex> lock(d.mutex);
  for (;;) {
    // Tested before the next control, so what is left in the script after a stop is not sent and
    // counts as dropped.
    if (d.stopped) return DispatchEnd::kStopped;
    const std::vector<ScriptedControl>& controls = d.script.controls;
    // Only the next control is considered: one further down the list waits its turn even if its
    // own conditions already hold.
    if (next < controls.size() && Due(d, controls[next])) {
      DWORD code = controls[next++].control;
      // Saved now because the handler is likely to report a new state before it returns.
      DWORD before = d.lastState;
      LPHANDLER_FUNCTION handler = d.handler;
      LPHANDLER_FUNCTION_EX handlerEx = d.handlerEx;
      LPVOID context = d.handlerContext;
      // The handler may report a status, and StatusReported takes this mutex; calling it with the
      // lock held would deadlock. The handler pointers were copied above for the same reason.
      lock.unlock();
      // A manager sends SERVICE_CONTROL_PRESHUTDOWN to an extended handler
      // only; a service with a plain one never learns of it.
      if (handlerEx == nullptr && code == SERVICE_CONTROL_PRESHUTDOWN) {
        // The position has already moved on, so this control is not tried again; it is missing
        // from delivered and so counts as dropped.
        Record("control-undeliverable code=" + std::to_string(code) + " handler=plain");
        lock.lock();
        continue;
      }
      Record("control code=" + std::to_string(code) + " state=" + std::to_string(before));
      if (handlerEx != nullptr) {
        // Sent without an event type or event data. The answer is recorded but does not change
        // what follows.
        DWORD answer = handlerEx(code, 0, nullptr, context);
        Record("control-returned code=" + std::to_string(code) +
               " answer=" + std::to_string(answer));
      } else {
        handler(code);
        Record("control-returned code=" + std::to_string(code));
      }
      lock.lock();
      // Holds the state before the call: a stop sent to a running service is listed with
      // SERVICE_RUNNING even if the handler has reported SERVICE_STOP_PENDING by now.
      d.outcome.delivered.push_back(DeliveredControl{code, before});
      continue;
    }
    // Comes after the due controls, so those already due still go out once ServiceMain has
    // returned; one that is not yet due ends the dispatch.
    if (d.mainReturned) return DispatchEnd::kServiceMainReturned;
    if (Clock::now() >= deadline) return DispatchEnd::kTimedOut;
    // Nothing notifies the condition when the file grows, so a control waiting for a line is
    // looked at again every 10 ms. Other changes come with a notification, and the wait can then
    // last to the deadline.
    bool awaitsFile = next < controls.size() && !controls[next].awaitLine.empty();
    if (awaitsFile) {
      d.changed.wait_until(lock, std::min(deadline, Clock::now() + poll));
    } else {
      // May also wake without cause; the loop tests everything again from the top.
      d.changed.wait_until(lock, deadline);
    }
  }
}

BOOL Fail(ServiceManagerCall& call, DWORD error) {
  call.succeeded = false;
  call.error = error;
  LogCall(call, {"name"});
  SetLastError(error);
  return FALSE;
}

std::shared_ptr<Dispatch> NewDispatch(const DispatchScript& script,
                                      const SERVICE_TABLE_ENTRYA& entry) {
  auto d = std::make_shared<Dispatch>();
  d->script = script;
  d->tableName = entry.lpServiceName;
  d->dispatcherThread = std::this_thread::get_id();
  // Argument 0 is the service's name. A scripted name may differ from the table's, while
  // registration is still compared with the table's.
  d->arguments.push_back(script.serviceName.value_or(entry.lpServiceName));
  d->arguments.insert(d->arguments.end(), script.arguments.begin(), script.arguments.end());
  // Taken only once the vector is complete, since adding strings could move them and leave these
  // pointers dangling.
  for (std::string& argument : d->arguments) d->argv.push_back(argument.data());
  // The closing null is not part of the count: two scripted arguments give argc 3 and four entries
  // in argv.
  d->argv.push_back(nullptr);
  d->outcome.serviceMainArguments = d->arguments;
  return d;
}

void RunServiceMain(const std::shared_ptr<Dispatch>& d, LPSERVICE_MAIN_FUNCTIONA serviceMain) {
  std::string line = "service-main argc=" + std::to_string(d->arguments.size());
  for (std::size_t i = 0; i < d->arguments.size(); ++i) {
    line += " arg" + std::to_string(i) + "=" + RecordText(d->arguments[i]);
  }
  Record(line);
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    d->outcome.serviceMainOnNewThread = std::this_thread::get_id() != d->dispatcherThread;
  }
  // Called without the lock, because ServiceMain registers its handler and reports its states
  // through functions that take it.
  serviceMain(static_cast<DWORD>(d->arguments.size()), d->argv.data());
  Record("service-main-returned");
  std::lock_guard<std::mutex> lock(d->mutex);
  // Wakes RunControls, which would otherwise sleep until its deadline if the service never reports
  // a stop.
  d->mainReturned = true;
  d->changed.notify_all();
}

}  // namespace

extern "C" BOOL WINAPI
StartServiceCtrlDispatcherA(const SERVICE_TABLE_ENTRYA* lpServiceStartTable) {
  ReadEnvironmentOnce();
  ServiceManagerCall call;
  call.function = "StartServiceCtrlDispatcherA";
  if (lpServiceStartTable != nullptr && lpServiceStartTable[0].lpServiceName != nullptr) {
    call.serviceName = std::string(lpServiceStartTable[0].lpServiceName);
  }

  Dispatcher& dispatcher = TheDispatcher();
  std::shared_ptr<Dispatch> d;
  {
    std::lock_guard<std::mutex> lock(dispatcher.mutex);
    // The script is tested before the table, so a process without one gets the connect error even
    // for a null table.
    if (!dispatcher.script) return Fail(call, ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
    if (dispatcher.script->dispatcherError != ERROR_SUCCESS) {
      return Fail(call, dispatcher.script->dispatcherError);
    }
    if (lpServiceStartTable == nullptr || lpServiceStartTable[0].lpServiceName == nullptr ||
        lpServiceStartTable[0].lpServiceProc == nullptr) {
      return Fail(call, ERROR_INVALID_PARAMETER);
    }
    // One dispatch at a time: the running one holds this place until it has ended.
    if (dispatcher.running) return Fail(call, ERROR_SERVICE_ALREADY_RUNNING);
    // The script is copied, so a later SetDispatchScript affects the next start and not this one.
    d = NewDispatch(*dispatcher.script, lpServiceStartTable[0]);
    // Grows by 4 for each dispatch and is not reset, so no two share a handle; the first gets
    // 0x51A70004.
    dispatcher.lastHandle += 4;
    d->statusHandle = reinterpret_cast<SERVICE_STATUS_HANDLE>(dispatcher.lastHandle);
    // Published before the thread starts, so a ServiceMain that registers at once finds its
    // dispatch.
    dispatcher.running = d;
  }
  call.succeeded = true;
  LogCall(call, {"name"});

  LPSERVICE_MAIN_FUNCTIONA serviceMain = lpServiceStartTable[0].lpServiceProc;
  // The lambda holds its own share of the dispatch, because the detached thread can outlive this
  // call after a timeout.
  int error = standin::StartDetachedThread(standin::kDefaultStackReserve,
                                           [d, serviceMain] { RunServiceMain(d, serviceMain); });
  // If the thread did not start, nothing would ever notify the loop and it would wait out the
  // whole limit, so it is skipped.
  DispatchEnd end = error == 0 ? RunControls(*d) : DispatchEnd::kServiceMainReturned;

  DispatchOutcome outcome;
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    d->outcome.end = end;
    // What was never handed to a handler: with three scripted controls and a stop after the first,
    // 3 - 1 = 2.
    d->outcome.dropped = d->script.controls.size() - d->outcome.delivered.size();
    outcome = d->outcome;
  }
  {
    std::lock_guard<std::mutex> lock(dispatcher.mutex);
    dispatcher.running.reset();
    // Retired under the same lock that clears running. In between, StatusReportError would find no
    // dispatch and accept the old handle.
    dispatcher.retiredHandles.insert(reinterpret_cast<std::uintptr_t>(d->statusHandle));
    dispatcher.last = outcome;
  }
  Record(std::string("dispatch-end ") + EndName(end) +
         " dropped=" + std::to_string(outcome.dropped));
  if (error != 0) {
    SetLastError(ERROR_SERVICE_NO_THREAD);
    return FALSE;
  }
  // The service's thread is not ended here; it may go on running after this call has returned.
  if (end == DispatchEnd::kTimedOut) {
    std::fprintf(stderr, "standin service manager: the dispatch ran longer than %lld ms\n",
                 static_cast<long long>(d->script.limit.count()));
    SetLastError(ERROR_SERVICE_REQUEST_TIMEOUT);
    return FALSE;
  }
  // A ServiceMain that returned without reporting SERVICE_STOPPED also counts as success.
  return TRUE;
}

namespace {

// Serves both registration functions; each passes null for the kind of handler it does not take.
SERVICE_STATUS_HANDLE RegisterHandler(const char* theFunction, LPCSTR lpServiceName,
                                      LPHANDLER_FUNCTION theHandler,
                                      LPHANDLER_FUNCTION_EX theHandlerEx, LPVOID theContext) {
  ReadEnvironmentOnce();
  ServiceManagerCall call;
  call.function = theFunction;
  if (lpServiceName != nullptr) call.serviceName = std::string(lpServiceName);

  std::shared_ptr<Dispatch> d = Running();
  DWORD error = ERROR_SUCCESS;
  if (d == nullptr) {
    // No service of this process runs under the manager.
    error = ERROR_SERVICE_DOES_NOT_EXIST;
  } else if (d->script.registrationError != ERROR_SUCCESS) {
    // A scripted error goes before the argument checks, but it needs a running dispatch to apply
    // to.
    error = d->script.registrationError;
  } else if (lpServiceName == nullptr || (theHandler == nullptr && theHandlerEx == nullptr)) {
    error = ERROR_INVALID_PARAMETER;
  } else if (!SameName(lpServiceName, d->tableName)) {
    // The name is compared with the table's, ignoring ASCII case, not with the name passed as
    // argument 0.
    error = ERROR_SERVICE_DOES_NOT_EXIST;
  }
  if (error != ERROR_SUCCESS) {
    Fail(call, error);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(d->mutex);
    // Both are overwritten, so a second registration replaces the first whatever its kind, and one
    // of the two stays null.
    d->handler = theHandler;
    d->handlerEx = theHandlerEx;
    d->handlerContext = theContext;
    // A control may have been waiting for nothing but a handler.
    d->changed.notify_all();
  }
  call.succeeded = true;
  call.result = reinterpret_cast<SC_HANDLE>(d->statusHandle);
  LogCall(call, {"name"});
  return d->statusHandle;
}

}  // namespace

extern "C" SERVICE_STATUS_HANDLE WINAPI
RegisterServiceCtrlHandlerA(LPCSTR lpServiceName, LPHANDLER_FUNCTION lpHandlerProc) {
  return RegisterHandler("RegisterServiceCtrlHandlerA", lpServiceName, lpHandlerProc, nullptr,
                         nullptr);
}

extern "C" SERVICE_STATUS_HANDLE WINAPI RegisterServiceCtrlHandlerExA(
    LPCSTR lpServiceName, LPHANDLER_FUNCTION_EX lpHandlerProc, LPVOID lpContext) {
  return RegisterHandler("RegisterServiceCtrlHandlerExA", lpServiceName, nullptr, lpHandlerProc,
                         lpContext);
}

namespace standin::scm {

// Only judges whether the report may succeed and records nothing; StatusReported does the
// recording.
DWORD StatusReportError(SERVICE_STATUS_HANDLE handle, DWORD state) {
  Dispatcher& dispatcher = TheDispatcher();
  std::lock_guard<std::mutex> lock(dispatcher.mutex);
  if (dispatcher.retiredHandles.count(reinterpret_cast<std::uintptr_t>(handle)) != 0) {
    return ERROR_INVALID_HANDLE;
  }
  const std::shared_ptr<Dispatch>& d = dispatcher.running;
  // With no dispatch running, a handle that is not retired is accepted, whatever its value.
  if (d == nullptr) return ERROR_SUCCESS;
  if (handle != d->statusHandle) return ERROR_INVALID_HANDLE;
  // 0 is no service state and stands for no scripted failure, so it must not match a reported 0.
  if (d->script.failedReportState != 0 && d->script.failedReportState == state) {
    return d->script.reportError;
  }
  return ERROR_SUCCESS;
}

void StatusReported(SERVICE_STATUS_HANDLE handle, const SERVICE_STATUS& status) {
  std::shared_ptr<Dispatch> d = Running();
  if (d == nullptr || handle != d->statusHandle) return;
  std::lock_guard<std::mutex> lock(d->mutex);
  d->reported.insert(status.dwCurrentState);
  d->lastState = status.dwCurrentState;
  // Set once and never cleared, so a different state reported afterwards does not keep the
  // dispatch going.
  if (status.dwCurrentState == SERVICE_STOPPED) d->stopped = true;
  d->changed.notify_all();
}

void SetDispatchScript(const DispatchScript& script) {
  Dispatcher& dispatcher = TheDispatcher();
  std::lock_guard<std::mutex> lock(dispatcher.mutex);
  dispatcher.script = script;
}

// While a dispatch runs, this is still the outcome of the one before.
DispatchOutcome LastDispatchOutcome() {
  Dispatcher& dispatcher = TheDispatcher();
  std::lock_guard<std::mutex> lock(dispatcher.mutex);
  return dispatcher.last;
}

// Leaves a running dispatch and the handle counter alone, so later dispatches still get new handle
// values.
void ResetDispatch() {
  Dispatcher& dispatcher = TheDispatcher();
  std::lock_guard<std::mutex> lock(dispatcher.mutex);
  dispatcher.script.reset();
  dispatcher.retiredHandles.clear();
  dispatcher.last = DispatchOutcome{};
}

}  // namespace standin::scm
