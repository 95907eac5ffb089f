// The manager's script as text (STANDIN_SCM_SCRIPT), the environment the
// manager reads once, and the reset to a fresh manager.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "event_log_testing.h"
#include "service_manager.h"
#include "service_manager_support.h"
#include "standin_testing.h"

namespace {

namespace st = standin::testing;
using standin::scm::ReadEnvironmentOnce;

// Parses script text, items separated by semicolons, into a ParsedScript and applies it through
// the test API only if every item is accepted. ReadEnvironmentOnce does this for the environment's
// script on first use, after setting the record file and the database, and aborts the process if
// the script is refused. ResetServiceManager marks the environment as read without reading it, so
// a test that resets first gets no settings from there.
std::string Trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Empty pieces are kept, so the result has at least one element and "a,,b" gives three. The cap
// most leaves any further separators in the last piece: "1@running@x@y" split at '@' with most 3
// gives "1", "running" and "x@y".
std::vector<std::string> Split(const std::string& text, char separator,
                               std::size_t most = std::string::npos) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at;
       parts.size() + 1 < most && (at = text.find(separator, start)) != std::string::npos;
       start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Reads decimal or 0x-prefixed hexadecimal up to 32 bits, and leaves value untouched on refusal.
// "0x1F" gives 31, "010" gives 10, and "12a" is refused because something follows the digits.
bool Number(const std::string& text, DWORD& value) {
  if (text.empty()) return false;
  bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* digits = text.c_str() + (hex ? 2 : 0);
  // strtoull would itself accept a sign or skip a leading space, so the first character is checked
  // here.
  if (*digits == '\0' || *digits == '-' || *digits == '+' || *digits == ' ') return false;
  char* end = nullptr;
  unsigned long long parsed = std::strtoull(digits, &end, hex ? 16 : 10);
  // When the digits overflow, strtoull returns its largest value, which the range check refuses as
  // well.
  if (*end != '\0' || parsed > 0xFFFFFFFFull) return false;
  value = static_cast<DWORD>(parsed);
  return true;
}

// Names are tried first and then numbers, so a script can also give a state without a name here,
// such as 7 for SERVICE_PAUSED.
bool State(const std::string& text, DWORD& state) {
  static const std::pair<const char*, DWORD> kNames[] = {{"registered", st::kOnceRegistered},
                                                         {"stopped", SERVICE_STOPPED},
                                                         {"start-pending", SERVICE_START_PENDING},
                                                         {"stop-pending", SERVICE_STOP_PENDING},
                                                         {"running", SERVICE_RUNNING}};
  for (const auto& name : kNames) {
    if (text == name.first) {
      state = name.second;
      return true;
    }
  }
  return Number(text, state);
}

// A refusal: the reason for the message, and false.
bool Refuse(std::string& why, const char* reason) {
  why = reason;
  return false;
}

struct FunctionFailure {
  std::string function;
  DWORD error;
  std::size_t afterCalls;
};

// Everything a script says, gathered before any of it is applied.
struct ParsedScript {
  bool dispatch = false;
  st::DispatchScript dispatchScript;
  std::vector<FunctionFailure> failures;
  std::optional<DWORD> controlReport;
  // Set by either query item, so that a failure with no states before it is applied too.
  bool queryScripted = false;
  std::vector<DWORD> queryStates;
  std::optional<DWORD> queryFailure;
  bool shortSleeps = false;
};

// Items about the dispatch run through to the end of the function, while the others return early,
// so a script of only fail or query items doesn't mark the process as started by the manager.
// After a refusal the script may be partly filled, and the caller drops it.
bool ParseItem(const std::string& item, ParsedScript& script, std::string& why) {
  if (item == "dispatch" || item == "short-sleeps") {
    (item == "dispatch" ? script.dispatch : script.shortSleeps) = true;
    return true;
  }
  std::size_t equals = item.find('=');
  if (equals == std::string::npos) return Refuse(why, "unknown item");
  std::string key = item.substr(0, equals);
  std::string value = item.substr(equals + 1);
  st::DispatchScript& dispatch = script.dispatchScript;
  DWORD number = 0;
  if (key == "service") {
    dispatch.serviceName = value;
  } else if (key == "arg") {
    dispatch.arguments.push_back(value);
  } else if (key == "await-file") {
    dispatch.awaitFile = value;
  } else if (key == "control") {
    // At most three parts, so the awaited line may itself contain '@'.
    std::vector<std::string> parts = Split(value, '@', 3);
    st::ScriptedControl control;
    if (parts.size() < 2 || !Number(parts[0], control.control) ||
        !State(parts[1], control.afterState)) {
      return Refuse(why, "control=CODE@TRIGGER[@LINE] expected");
    }
    if (parts.size() == 3) control.awaitLine = parts[2];
    dispatch.controls.push_back(control);
  } else if (key == "dispatch-fails" || key == "register-fails") {
    if (!Number(value, number)) return Refuse(why, "a number expected");
    (key == "dispatch-fails" ? dispatch.dispatcherError : dispatch.registrationError) = number;
  } else if (key == "report-fails") {
    std::vector<std::string> parts = Split(value, ':');
    if (parts.size() != 2 || !State(parts[0], dispatch.failedReportState) ||
        !Number(parts[1], dispatch.reportError)) {
      return Refuse(why, "report-fails=STATE:CODE expected");
    }
  } else if (key == "limit-ms") {
    if (!Number(value, number)) return Refuse(why, "a number expected");
    dispatch.limit = std::chrono::milliseconds(number);
  } else if (key == "fail") {
    std::vector<std::string> parts = Split(value, ':');
    DWORD after = 0;
    // A missing third part leaves after at 0: fail=F:5 fails from the first call, fail=F:5:2 from
    // the third.
    if (parts.size() < 2 || parts.size() > 3 || parts[0].empty() || !Number(parts[1], number) ||
        (parts.size() == 3 && !Number(parts[2], after))) {
      return Refuse(why, "fail=FUNCTION:CODE[:AFTER] expected");
    }
    script.failures.push_back({parts[0], number, after});
    return true;
  } else if (key == "control-reports") {
    if (!State(value, number)) return Refuse(why, "a state expected");
    script.controlReport = number;
    return true;
  } else if (key == "query") {
    // Repeated query items add to the same list. The value "start-pending, running" appends states
    // 2 and 4; the space is trimmed from each part.
    for (const std::string& part : Split(value, ',')) {
      if (!State(Trimmed(part), number)) return Refuse(why, "states expected");
      script.queryStates.push_back(number);
    }
    script.queryScripted = true;
    return true;
  } else if (key == "query-then-fails") {
    if (!Number(value, number)) return Refuse(why, "a number expected");
    script.queryFailure = number;
    script.queryScripted = true;
    return true;
  } else {
    return Refuse(why, "unknown item");
  }
  // Every dispatch item means the process was started by the manager.
  script.dispatch = true;
  return true;
}

void Apply(const ParsedScript& script) {
  if (script.dispatch) st::ScriptDispatch(script.dispatchScript);
  for (const FunctionFailure& failure : script.failures) {
    st::FailServiceManagerFunction(failure.function, failure.error, failure.afterCalls);
  }
  if (script.controlReport) st::ScriptControlService(*script.controlReport);
  // States and failure go in one call because it replaces both; two separate calls would lose what
  // the first one set.
  if (script.queryScripted) st::ScriptQueryServiceStatus(script.queryStates, script.queryFailure);
  if (script.shortSleeps) st::SetSleepsShortened(true);
}

struct Environment {
  // Recursive: applying the environment's script goes through the test API,
  // whose functions make sure the environment has been read.
  std::recursive_mutex mutex;
  bool read = false;
};

Environment& TheEnvironment() {
  static Environment* environment = new Environment;
  return *environment;
}

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<std::string> DefaultDatabaseFile() {
  std::optional<std::string> home = Variable("HOME");
  if (!home || home->empty()) return std::nullopt;
  return *home + "/.local/share/standin/service-database";
}

}  // namespace

namespace standin::scm {

void ReadEnvironmentOnce() {
  Environment& environment = TheEnvironment();
  std::lock_guard<std::recursive_mutex> lock(environment.mutex);
  if (environment.read) return;
  // Set before the work, because the script applied below reaches setters that call back here on
  // the same thread, and with the flag still false they would start the reading again. Other
  // threads wait at the mutex until the script is applied.
  environment.read = true;
  SetRecordFile(Variable("STANDIN_SCM_RECORD"));
  std::optional<std::string> database = Variable("STANDIN_SCM_DATABASE");
  // A variable set to an empty string still counts as given, so the default under HOME is used
  // only when the variable is absent.
  UseDatabaseFile(database ? database : DefaultDatabaseFile());
  std::optional<std::string> script = Variable("STANDIN_SCM_SCRIPT");
  std::string why;
  if (script && !st::ApplyServiceManagerScript(*script, &why)) {
    std::fprintf(stderr, "standin service manager: STANDIN_SCM_SCRIPT: %s\n", why.c_str());
    std::fflush(stderr);
    std::abort();
  }
}

}  // namespace standin::scm

namespace standin::testing {

bool ApplyServiceManagerScript(const std::string& text, std::string* error) {
  ReadEnvironmentOnce();
  ParsedScript script;
  for (const std::string& raw : Split(text, ';')) {
    // Trimming and skipping empty items lets a script end in a semicolon or put each item on its
    // own line.
    std::string item = Trimmed(raw);
    if (item.empty()) continue;
    std::string why;
    if (!ParseItem(item, script, why)) {
      if (error != nullptr) *error = "\"" + item + "\": " + why;
      return false;
    }
  }
  Apply(script);
  return true;
}

void ResetServiceManager() {
  Environment& environment = TheEnvironment();
  std::lock_guard<std::recursive_mutex> lock(environment.mutex);
  environment.read = true;
  scm::SetRecordFile(std::nullopt);
  scm::UseDatabaseFile(std::nullopt);
  scm::ClearAnswers();
  scm::ClearCalls();
  scm::CloseAllHandles();
  scm::ResetDispatch();
  ClearServiceStatusReports();
  ClearEventLog();
  ClearSleepCalls();
  SetSleepsShortened(false);
}

}  // namespace standin::testing
