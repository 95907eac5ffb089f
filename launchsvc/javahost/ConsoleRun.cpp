// The console run and its control handler.
#include <cstdio>

#include "javahost/ConsoleControl.h"
#include "service/OrbentService.h"
#include "service/StopTimes.h"

namespace {

// What the console is told when a Ctrl-C cannot stop the application
// through cleanup(); the event then goes on to end the process.
const char* PassedOnText(OrbentService::StopFailure theFailure) {
  switch (theFailure) {
    case OrbentService::StopFailure::kNoCleanupMethod:
      return "ORBENT The Java application has no cleanup() method. Ctrl-C is passed on to end "
             "the process.\n";
    case OrbentService::StopFailure::kCleanupThrew:
      return "ORBENT The Java application's cleanup() failed. Ctrl-C is passed on to end the "
             "process.\n";
    default:
      return "ORBENT The Java application cannot be reached. Ctrl-C is passed on to end the "
             "process.\n";
  }
}

}  // namespace

int OrbentService::DebugService(int theArgc, char* theArgv[]) {
  std::fputs("ORBENT started. Type Ctrl-C to exit, Ctrl-Break to display process info.\n\n",
             stdout);
  std::fflush(stdout);
  int result = StartJavaService(theArgc, theArgv);
  std::fputs("ORBENT Shutdown complete.\n", stdout);
  std::fflush(stdout);
  return result;
}

BOOL WINAPI ConsoleCtrlHandler(DWORD theCtrlType) {
  switch (theCtrlType) {
    case CTRL_C_EVENT: {
      // No record: the process is ending anyway (Lifetimes in
      // OrbentService.h, 1 and 5).
      OrbentService::EventLease record;
      if (!record) return TRUE;
      std::fputs("ORBENT Shutdown initiated. Please wait for all processes to terminate.\n",
                 stdout);
      std::fflush(stdout);
      // A press before the class is found waits for it, as a stop does.
      record->WaitForJavaClass(kStopWaitForClassMs);
      OrbentService::StopFailure failure = OrbentService::StopFailure::kNone;
      if (record->StopJavaService(&failure) != 0) return TRUE;
      // Nothing asked the application to end: the handlers before this one
      // and finally the system's end the process, as Ctrl-C ends any
      // console program.
      std::fputs(PassedOnText(failure), stdout);
      std::fflush(stdout);
      return FALSE;
    }
    case CTRL_BREAK_EVENT: {
      OrbentService::EventLease record;
      if (record) record->PrintProcessInfo();
      return TRUE;
    }
    case CTRL_LOGOFF_EVENT: return TRUE;
    default: return FALSE;
  }
}
