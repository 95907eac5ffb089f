// The console run and its control handler.
#include <cstdio>

#include "ConsoleControl.h"
#include "OrbentService.h"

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
      // Once the record is being destroyed the process is ending anyway.
      OrbentService::EventLease record;
      if (!record) return TRUE;
      std::fputs("ORBENT Shutdown initiated. Please wait for all processes to terminate.\n",
                 stdout);
      std::fflush(stdout);
      record->StopJavaService();
      return TRUE;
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
