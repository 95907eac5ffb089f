// The command line of launchsvc: which one action the process runs.
#ifndef LAUNCHSVC_SERVICE_COMMANDLINE_H
#define LAUNCHSVC_SERVICE_COMMANDLINE_H

#include "service/WideCommandLine.h"

// The actions a command line can select. DispatchCommand without them runs
// the real ones; a caller may put others in their place to observe the
// choice.
struct CommandActions {
  int (*runDispatcher)();
  int (*debugService)(int theArgc, char* theArgv[]);
  int (*installService)();
  int (*removeService)();
};

// No argument after the invocation name: the service dispatcher; otherwise
// the parsed command. 1 for success, 0 for failure. The first form takes
// the process's own command line in UTF-16 (GetWideArguments) beside
// theArgv.
int DispatchCommand(int theArgc, char* theArgv[]);
int DispatchCommand(int theArgc, char* theArgv[], const CommandActions& theActions,
                    const WideArguments* theWideArguments = nullptr);

// The command after the invocation name, without the dispatcher's case:
// fewer than two arguments select nothing and succeed. theWideArguments,
// where given, are theArgv as the system holds them in UTF-16: the
// properties path keeps its form there too (MatchingWideArgument), for the
// Java application; everything else works with theArgv.
int ParseCommandLine(int theArgc, char* theArgv[], const CommandActions& theActions,
                     const WideArguments* theWideArguments = nullptr);

void PrintUsage(const char* theInvocationName);

#endif
