#include "service/CommandLine.h"

#include <cstdio>
#include <cstring>

#include "service/OrbentService.h"
#include "service/ServiceRuntime.h"

namespace {

int RunDebugService(int theArgc, char* theArgv[]) {
  return OrbentService::Instance()->DebugService(theArgc, theArgv);
}

int RunInstallService() { return OrbentService::Instance()->InstallService(); }

int RunRemoveService() { return OrbentService::Instance()->RemoveService(); }

// The order must follow the fields of CommandActions: three of the four have the same function
// type, so a swapped pair would still compile and run the wrong action.
const CommandActions kDefaultActions{RunDispatcher, RunDebugService, RunInstallService,
                                     RunRemoveService};

bool Is(const char* argument, const char* option) { return std::strcmp(argument, option) == 0; }

// The start type named by a value, in any letter case of its ASCII letters.
bool ParseStartType(const char* value, std::uint32_t& startType) {
  struct Name {
    const char* text;
    std::uint32_t type;
  };
  static constexpr Name kNames[] = {{"automatic", SERVICE_AUTO_START},
                                    {"manual", SERVICE_DEMAND_START},
                                    {"disabled", SERVICE_DISABLED}};
  for (const Name& name : kNames) {
    const char* a = value;
    const char* b = name.text;
    // Only the given value is lowered, since the names are lower case already. Both texts must end
    // together: "MANUAL" matches, while "auto" stops with "matic" left over and matches nothing.
    // On no match startType keeps its value.
    while (*a != '\0' && *b != '\0') {
      char c = *a;
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != *b) break;
      ++a;
      ++b;
    }
    if (*a == '\0' && *b == '\0') {
      startType = name.type;
      return true;
    }
  }
  return false;
}

}  // namespace

int DispatchCommand(int theArgc, char* theArgv[]) {
  const WideArguments wide = GetWideArguments();
  return DispatchCommand(theArgc, theArgv, kDefaultActions, &wide);
}

int DispatchCommand(int theArgc, char* theArgv[], const CommandActions& theActions,
                    const WideArguments* theWideArguments) {
  if (theArgc == 1) return theActions.runDispatcher();
  return ParseCommandLine(theArgc, theArgv, theActions, theWideArguments);
}

int ParseCommandLine(int theArgc, char* theArgv[], const CommandActions& theActions,
                     const WideArguments* theWideArguments) {
  OrbentService* service = OrbentService::Instance();
  if (theArgc < 2) return 1;

  bool console = false;
  bool install = false;
  bool remove = false;
  const char* account = nullptr;
  const char* password = nullptr;
  std::uint32_t startType = SERVICE_DEMAND_START;

  for (int i = 1; i < theArgc; ++i) {
    const char* argument = theArgv[i];
    bool hasValue = i + 1 < theArgc;
    if (Is(argument, "-h")) {
      PrintUsage(theArgv[0]);
      return 0;
    } else if (Is(argument, "-d") || Is(argument, "-debug")) {
      console = true;
    } else if (Is(argument, "-i")) {
      install = true;
    } else if (Is(argument, "-r")) {
      remove = true;
    } else if (hasValue && Is(argument, "-a")) {
      account = theArgv[++i];
    } else if (hasValue && Is(argument, "-p")) {
      password = theArgv[++i];
    } else if (hasValue && Is(argument, "-t")) {
      if (!ParseStartType(theArgv[++i], startType)) {
        PrintUsage(theArgv[0]);
        return 0;
      }
    } else if (console) {
      service->SetPropertyFileName(argument);
      // And as it was typed, for the Java application.
      if (const WideText* wide = MatchingWideArgument(theWideArguments, theArgc, theArgv, i)) {
        service->SetPropertyFileNameWide(*wide);
      }
    } else {
      PrintUsage(theArgv[0]);
      return 0;
    }
  }

  if (console) {
    service->SetDebugMode(1);
    return theActions.debugService(theArgc, theArgv) != 0 ? 1 : 0;
  }
  if (install) {
    service->SetAccountName(account);
    service->SetPassword(password);
    service->SetStartType(startType);
    return theActions.installService() != 0 ? 1 : 0;
  }
  if (remove) return theActions.removeService() != 0 ? 1 : 0;
  return 1;
}

void PrintUsage(const char* theInvocationName) {
  // Two lines are literals split to fit the column limit, not missing commas.
  // NOLINTBEGIN(bugprone-suspicious-missing-comma)
  static constexpr const char* kLines[] = {
      "Options:",
      "    -h                    Usage help",
      "    -i                    Install service. Options -a, -p, -t can be used.",
      "    -r                    Remove service.",
      "    -a <Logon Account>    The logon account name used to run service.",
      "    -p <Logon Password>   The password for the logon account.",
      "    -t <Start Type>       The startup type of service. It can be automatic, manual, and "
      "disabled.",
      "    -d, -debug            Debug the service from command line.",
      "Note: If you run the program without any parameter, it will not do anything. ",
      "      Running the program without parameters should be done by Windows Service Control "
      "Manager.",
  };
  // NOLINTEND(bugprone-suspicious-missing-comma)
  std::fputs("Usage:\n", stdout);
  std::fflush(stdout);
  std::fputs(theInvocationName != nullptr ? theInvocationName : "", stdout);
  std::fputs(" <options>\n", stdout);
  std::fflush(stdout);
  for (const char* line : kLines) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
}
