// The console control handler of the Java host.
#include <cstdio>

#include "javahost/ConsoleControl.h"
#include "javahost/HostLease.h"
#include "javahost/JavaHost.h"
#include "javahost/StopTimes.h"

namespace {

// What the console is told when a Ctrl-C cannot stop the application
// through cleanup(); the event then goes on to end the process.
const char* PassedOnText(JavaHost::StopFailure theFailure) {
  switch (theFailure) {
    case JavaHost::StopFailure::kNoCleanupMethod:
      return "ORBENT The Java application has no cleanup() method. Ctrl-C is passed on to end "
             "the process.\n";
    case JavaHost::StopFailure::kCleanupThrew:
      return "ORBENT The Java application's cleanup() failed. Ctrl-C is passed on to end the "
             "process.\n";
    default:
      return "ORBENT The Java application cannot be reached. Ctrl-C is passed on to end the "
             "process.\n";
  }
}

}  // namespace

BOOL WINAPI ConsoleCtrlHandler(DWORD theCtrlType) {
  switch (theCtrlType) {
    case CTRL_C_EVENT: {
      // No host: the process is ending anyway.
      HostLease host;
      if (!host) return TRUE;
      std::fputs("ORBENT Shutdown initiated. Please wait for all processes to terminate.\n",
                 stdout);
      std::fflush(stdout);
      // A press before the class is found waits for it, as a stop does.
      host->WaitForClass(kStopWaitForClassMs);
      JavaHost::StopFailure failure = JavaHost::StopFailure::kNone;
      if (host->Stop(&failure) != 0) return TRUE;
      // Nothing asked the application to end: the handlers before this one
      // and finally the system's end the process, as Ctrl-C ends any
      // console program.
      std::fputs(PassedOnText(failure), stdout);
      std::fflush(stdout);
      return FALSE;
    }
    case CTRL_BREAK_EVENT: {
      HostLease host;
      if (host) host->PrintProcessInfo();
      return TRUE;
    }
    case CTRL_LOGOFF_EVENT: return TRUE;
    default: return FALSE;
  }
}
