// The answers tests script: failing functions, the status ControlService
// reports, and the statuses QueryServiceStatus finds.
#include <deque>
#include <map>
#include <mutex>

#include "service_manager.h"
#include "service_manager_support.h"
#include "service_manager_testing.h"

namespace standin::scm {
namespace {

// Test functions fill one mutex-guarded set of answers, which ScriptedFailure,
// ScriptedControlReport and NextScriptedQuery read back. The three kinds last differently: a
// failure is found by function name and counts its calls, the control report is given again for
// each request, and query statuses are used up one by one. ClearAnswers drops them all under a
// single lock.
struct Failure {
  DWORD error;
  std::size_t afterCalls;
  std::size_t calls = 0;
};

struct Answers {
  std::mutex mutex;
  std::map<std::string, Failure> failures;
  std::optional<ScriptedStatus> controlReport;
  std::deque<ScriptedStatus> queryStates;
  std::optional<DWORD> queryFailure;
};

Answers& TheAnswers() {
  // Allocated once and never deleted, so a thread that still asks while the process ends finds a
  // live mutex.
  static Answers* answers = new Answers;
  return *answers;
}

}  // namespace

DWORD ScriptedFailure(const std::string& function) {
  Answers& answers = TheAnswers();
  std::lock_guard<std::mutex> lock(answers.mutex);
  auto found = answers.failures.find(function);
  // Nothing is counted for a function without an entry, so afterCalls counts from the moment the
  // failure is scripted.
  if (found == answers.failures.end()) return ERROR_SUCCESS;
  Failure& failure = found->second;
  // The call is counted before the comparison. With afterCalls 2, calls 1 and 2 give
  // ERROR_SUCCESS, the third gives the error (3 > 2), and so does each later one.
  return ++failure.calls > failure.afterCalls ? failure.error : ERROR_SUCCESS;
}

std::optional<ScriptedStatus> ScriptedControlReport() {
  Answers& answers = TheAnswers();
  std::lock_guard<std::mutex> lock(answers.mutex);
  return answers.controlReport;
}

QueryAnswer NextScriptedQuery() {
  Answers& answers = TheAnswers();
  std::lock_guard<std::mutex> lock(answers.mutex);
  QueryAnswer answer;
  if (!answers.queryStates.empty()) {
    answer.scripted = true;
    answer.status = answers.queryStates.front();
    answers.queryStates.pop_front();
  } else if (answers.queryFailure) {
    // Unlike a status, the failure is not used up. With statuses 4 and 1 and failure 5, four
    // queries get 4, 1, error 5 and error 5 again.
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
  // Called before the lock is taken: std::mutex is not recursive, so setting an answer from inside
  // this call would otherwise deadlock.
  scm::ReadEnvironmentOnce();
  scm::Answers& answers = scm::TheAnswers();
  std::lock_guard<std::mutex> lock(answers.mutex);
  // The whole entry is replaced, so scripting a function again restarts its count at 0.
  answers.failures[function] = scm::Failure{error, afterCalls};
}

void ScriptControlService(DWORD reportedState) {
  ScriptControlService(ScriptedStatus{reportedState});
}

void ScriptControlService(const ScriptedStatus& reported) {
  scm::ReadEnvironmentOnce();
  scm::Answers& answers = scm::TheAnswers();
  std::lock_guard<std::mutex> lock(answers.mutex);
  answers.controlReport = reported;
}

void ScriptQueryServiceStatus(const std::vector<DWORD>& states,
                              std::optional<DWORD> failureAfterStates) {
  std::vector<ScriptedStatus> statuses;
  statuses.reserve(states.size());
  for (DWORD state : states) statuses.push_back(ScriptedStatus{state});
  ScriptQueryServiceStatuses(std::move(statuses), failureAfterStates);
}

void ScriptQueryServiceStatuses(std::vector<ScriptedStatus> statuses,
                                std::optional<DWORD> failureAfterStates) {
  scm::ReadEnvironmentOnce();
  scm::Answers& answers = scm::TheAnswers();
  std::lock_guard<std::mutex> lock(answers.mutex);
  // Statuses left from an earlier script are dropped, not queued ahead of the new ones. The
  // failure is replaced too, so leaving it out removes the earlier one.
  answers.queryStates.assign(statuses.begin(), statuses.end());
  answers.queryFailure = failureAfterStates;
}

}  // namespace standin::testing
