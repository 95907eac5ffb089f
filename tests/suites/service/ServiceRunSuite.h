// The service-run suite: each case a scenario and the controls sent to it,
// and what the run shows: status reports, exit codes, log lines and what the
// Java side saw. A rig's binary instantiates it with its driver:
//   INSTANTIATE_TEST_SUITE_P(Host, ServiceRunSuite,
//       testing::Combine(testing::Values(maker), testing::ValuesIn(ServiceRunCases())),
//       ServiceRunCaseName);
// A case one rig cannot show names the rigs that can, and says beside it
// why the other cannot; there it is skipped.
#ifndef LAUNCHSVC_TESTS_SUITES_SERVICE_SERVICERUNSUITE_H
#define LAUNCHSVC_TESTS_SUITES_SERVICE_SERVICERUNSUITE_H

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "ServiceRig.h"

namespace suites {

using Texts = std::vector<std::string>;

struct ServiceRunCase {
  std::string name;
  Rigs rigs = kBothRigs;
  ServiceStart start;
  std::vector<ServiceControl> controls;

  // The end: the process's exit code and the manager's last status.
  int processExitCode = 0;
  ServiceStatus last;  // state and exit codes
  // Checked where the rig shows them.
  std::optional<std::vector<ServiceStatus>> reports;
  std::optional<unsigned> acceptedWhileRunning;
  std::optional<ServiceStatus> afterFirstControl;
  std::optional<std::vector<unsigned>> answers;
  std::optional<std::vector<unsigned>> delivered;
  std::optional<Texts> reportsAndThreadStarts;
  std::optional<std::string> dispatchEnd;
  std::optional<std::chrono::milliseconds> leastControlToStopped;
  std::optional<Texts> standardErrorLines;  // checked where set
  // The IDs of the event log's entries, where the rig shows them; each
  // names the service and carries the log's first ERROR line, its cause.
  std::optional<std::vector<unsigned>> eventIds;
  // What the service printed, as its output file has it after the run's
  // start line: all of it, and lines that must be among it, in order.
  // Where either is set, the file kept what it held and got one start line.
  std::optional<Texts> outputLines;
  Texts outputHas;

  // The log: INFO and ERROR lines in order, the proc_info() lines among the
  // INFO lines (in their order, wherever the other threads' lines fall),
  // whether DEBUG lines are written, those that must be among them, and the
  // log's last line. The lines that name the rig's JVM library are the
  // suite's: the INFO line of the JVM made, after the starting line,
  // wherever the manager started a service with a JVM; before the first
  // ERROR line, why a JVM library made no JVM.
  Texts infos;
  Texts procInfoLines;
  Texts errors;
  bool debug = false;
  Texts debugHas;
  std::string lastLine;

  // The Java side.
  unsigned cleanups = 0;
  unsigned procInfoCalls = 0;
  std::vector<JavaSaw> saw;
  std::vector<JavaSaw> notSaw;
};

void PrintTo(const ServiceRunCase& theCase, std::ostream* theStream);

std::vector<ServiceRunCase> ServiceRunCases();

using ServiceRunParam = std::tuple<ServiceRigMaker, ServiceRunCase>;

std::string ServiceRunCaseName(const testing::TestParamInfo<ServiceRunParam>& theInfo);

class ServiceRunSuite : public testing::TestWithParam<ServiceRunParam> {};

}  // namespace suites

#endif
