// The answers tests script: failing functions, the state ControlService
// reports, and the states QueryServiceStatus finds.
#include <deque>
#include <map>
#include <mutex>

#include "service_manager.h"

namespace standin::scm {
namespace {

// Keeps the answers tests prepare in one mutex-guarded object, which the testing functions fill
// and the service manager's functions consult. A scripted failure belongs to a function name and
// lets a given number of calls pass before it takes effect. Failures and the control report stay
// in force until replaced or cleared, whereas query states are used up one per query.
struct Failure {
  DWORD error;
  std::size_t afterCalls;
  std::size_t calls = 0;
};

struct Answers {
  std::mutex mutex;
  std::map<std::string, Failure> failures;
  std::optional<DWORD> controlReport;
  std::deque<DWORD> queryStates;
  std::optional<DWORD> queryFailure;
};

// Not destroyed, so it can still be consulted during process exit.
Answers& TheAnswers() {
  static Answers* answers = new Answers;
  return *answers;
}

}  // namespace

DWORD ScriptedFailure(const std::string& function) {
  Answers& answers = TheAnswers();
  std::lock_guard<std::mutex> lock(answers.mutex);
  auto found = answers.failures.find(function);
  if (found == answers.failures.end()) return ERROR_SUCCESS;
  Failure& failure = found->second;
  // Counts this call before comparing: with afterCalls 2, calls one and two pass, and the third
  // and later ones get the error.
  return ++failure.calls > failure.afterCalls ? failure.error : ERROR_SUCCESS;
}

std::optional<DWORD> ScriptedControlReport() {
  Answers& answers = TheAnswers();
  std::lock_guard<std::mutex> lock(answers.mutex);
  return answers.controlReport;
}

// Queued states go first, then the failure, which is not used up: states 4 and 1 with error 5 give
// 4, 1, then 5 on each further query. With neither set, the answer is returned as constructed.
QueryAnswer NextScriptedQuery() {
  Answers& answers = TheAnswers();
  std::lock_guard<std::mutex> lock(answers.mutex);
  QueryAnswer answer;
  if (!answers.queryStates.empty()) {
    answer.scripted = true;
    answer.state = answers.queryStates.front();
    answers.queryStates.pop_front();
  } else if (answers.queryFailure) {
    answer.scripted = true;
    answer.error = *answers.queryFailure;
  }
  return answer;
}

void ClearAnswers() {
  Answers& answers = TheAnswers();
  std::lock_guard<std::mutex> lock(answers.mutex);
  answers.failures.clear();
  answers.controlReport.reset();
  answers.queryStates.clear();
  answers.queryFailure.reset();
}

}  // namespace standin::scm

namespace standin::testing {

void FailServiceManagerFunction(const std::string& function, DWORD error, std::size_t afterCalls) {
  scm::ReadEnvironmentOnce();
  scm::Answers& answers = scm::TheAnswers();
  std::lock_guard<std::mutex> lock(answers.mutex);
  // Replaces an earlier script for the same function and starts its call count again at zero.
  answers.failures[function] = scm::Failure{error, afterCalls};
}

void ScriptControlService(DWORD reportedState) {
  scm::ReadEnvironmentOnce();
  scm::Answers& answers = scm::TheAnswers();
  std::lock_guard<std::mutex> lock(answers.mutex);
  answers.controlReport = reportedState;
}

void ScriptQueryServiceStatus(std::vector<DWORD> states, std::optional<DWORD> failureAfterStates) {
  scm::ReadEnvironmentOnce();
  scm::Answers& answers = scm::TheAnswers();
  std::lock_guard<std::mutex> lock(answers.mutex);
  // Drops states still queued from an earlier script; passing no failure also removes the earlier
  // one.
  answers.queryStates.assign(states.begin(), states.end());
  answers.queryFailure = failureAfterStates;
}

}  // namespace standin::testing
