// The command line of launchsvc: which one action the process runs.
#ifndef LAUNCHSVC_SERVICE_COMMANDLINE_H
#define LAUNCHSVC_SERVICE_COMMANDLINE_H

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
// the parsed command. 1 for success, 0 for failure.
int DispatchCommand(int theArgc, char* theArgv[]);
int DispatchCommand(int theArgc, char* theArgv[], const CommandActions& theActions);

// The command after the invocation name, without the dispatcher's case:
// fewer than two arguments select nothing and succeed.
int ParseCommandLine(int theArgc, char* theArgv[], const CommandActions& theActions);

void PrintUsage(const char* theInvocationName);

#endif
