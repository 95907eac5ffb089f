/*
 * Runs one parameterized check over pairs of a rig maker and a table row: the rig carries out the
 * row's start and controls, and the result is compared with what the row expects. Data flows from
 * the ServiceEnd that Run returns, then from the rig's log, then from its record of the Java side.
 * Expected lines that depend on the rig, such as its JVM library, are patched into copies of the
 * row before comparing. The helpers split log lines and print values for failure messages.
 */
#include "ServiceRunSuite.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "ExpectedTexts.h"

namespace suites {
namespace {

bool Contains(const Texts& theTexts, const std::string& theText) {
  return std::find(theTexts.begin(), theTexts.end(), theText) != theTexts.end();
}

// theTexts without the lines of theLines, and the lines of theLines alone.
Texts Without(const Texts& theTexts, const Texts& theLines) {
  Texts rest;
  for (const std::string& text : theTexts) {
    if (!Contains(theLines, text)) rest.push_back(text);
  }
  return rest;
}
// Keeps order and repeats, so a line logged twice comes back twice and fails against a row that
// lists it once.
Texts Only(const Texts& theTexts, const Texts& theLines) {
  Texts only;
  for (const std::string& text : theTexts) {
    if (Contains(theLines, text)) only.push_back(text);
  }
  return only;
}

const char* SawName(JavaSaw theEvent) {
  switch (theEvent) {
    case JavaSaw::kNoJvm: return "no JVM";
    case JavaSaw::kMainReturned: return "main returned";
    case JavaSaw::kMainGaveUp: return "main gave up waiting";
    case JavaSaw::kCleanupHanging: return "cleanup() hanging";
    case JavaSaw::kCleanupGaveUp: return "cleanup() gave up";
  }
  return "?";
}

}  // namespace

bool ServiceStatus::operator==(const ServiceStatus& theOther) const {
  return state == theOther.state && accepted == theOther.accepted &&
         exitCode == theOther.exitCode && specificExitCode == theOther.specificExitCode &&
         checkPoint == theOther.checkPoint && waitHint == theOther.waitHint &&
         taken == theOther.taken;
}

// std::hex stays in force on the stream, so std::dec must follow the accepted mask; without it an
// exit code of 10 would print as "a".
void PrintTo(const ServiceStatus& theStatus, std::ostream* theStream) {
  *theStream << "{state " << theStatus.state << ", accepted 0x" << std::hex << theStatus.accepted
             << std::dec << ", exit " << theStatus.exitCode << "/" << theStatus.specificExitCode
             << ", checkpoint " << theStatus.checkPoint << ", wait " << theStatus.waitHint
             << (theStatus.taken ? ", taken}" : ", refused}");
}

void PrintTo(const ServiceRunCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

// GoogleTest builds the test's name from this, so each row's name must be unique and made of
// letters, digits and underscores.
std::string ServiceRunCaseName(const testing::TestParamInfo<ServiceRunParam>& theInfo) {
  return std::get<1>(theInfo.param).name;
}

// The run ends as the scenario and the controls make it end: the status
// reports and exit codes the manager holds, the log's lines, and what the
// Java side saw.
namespace {

// Why a JVM library of theJvm's kind makes no JVM, as the log says it.
std::optional<std::string> NoJvmReason(ServiceJvm theJvm, const std::string& theLibrary) {
  switch (theJvm) {
    case ServiceJvm::kNone: return expected::JvmLibraryMissingLine(theLibrary);
    case ServiceJvm::kWithoutCreate: return expected::JvmLibraryWithoutCreateLine(theLibrary);
    case ServiceJvm::kCreateFails: return expected::JvmCreateFailedLine(theLibrary, -1);
    case ServiceJvm::kScenario: break;
    // Throws for a kind with no row, because nullopt would tell the test that no error line is to
    // be expected.
    default:
      throw std::invalid_argument(std::string("the service-run suite has no row with ") +
                                  testsupport::PrivateJreName(theJvm));
  }
  return std::nullopt;
}

}  // namespace

TEST_P(ServiceRunSuite, EndsAsTheScenarioAndTheControlsMakeIt) {
  std::unique_ptr<ServiceRig> rig = std::get<0>(GetParam())();
  const ServiceRunCase& c = std::get<1>(GetParam());
  // rigs is a bit mask; the skip returns before Run, so nothing is started for a case this rig
  // cannot show.
  if ((c.rigs & rig->Which()) == 0) GTEST_SKIP() << "not shown on this rig (see the case)";

  ServiceEnd end = rig->Run(c.start, c.controls);
  ASSERT_TRUE(end.ended) << "still running\n" << rig->Transcript();

  // The end.
  EXPECT_EQ(end.signal, 0) << rig->Transcript();
  if (end.processExitCode) {
    EXPECT_EQ(*end.processExitCode, c.processExitCode) << rig->Transcript();
  }
  if (c.start.byManager) {
    ASSERT_TRUE(end.last.has_value()) << rig->Transcript();
    EXPECT_EQ(end.last->state, c.last.state) << rig->Transcript();
    EXPECT_EQ(end.last->exitCode, c.last.exitCode) << rig->Transcript();
    EXPECT_EQ(end.last->specificExitCode, c.last.specificExitCode) << rig->Transcript();
  }
  // Here and in the similar checks below, a comparison needs both sides: a value the rig does not
  // show, or the row does not set, is passed over without failing.
  if (end.reports && c.reports) {
    EXPECT_EQ(*end.reports, *c.reports) << rig->Transcript();
  }
  // Stricter than its neighbours: once the row sets the mask, a rig that has no running status
  // fails the test.
  if (c.acceptedWhileRunning) {
    ASSERT_TRUE(end.running.has_value()) << rig->Transcript();
    EXPECT_EQ(end.running->state, 4u) << rig->Transcript();
    EXPECT_EQ(end.running->accepted, *c.acceptedWhileRunning) << rig->Transcript();
  }
  if (end.afterFirstControl && c.afterFirstControl) {
    EXPECT_EQ(*end.afterFirstControl, *c.afterFirstControl) << rig->Transcript();
  }
  if (end.answers && c.answers) {
    EXPECT_EQ(*end.answers, *c.answers) << rig->Transcript();
  }
  if (end.delivered && c.delivered) {
    EXPECT_EQ(*end.delivered, *c.delivered) << rig->Transcript();
  }
  if (end.reportsAndThreadStarts && c.reportsAndThreadStarts) {
    EXPECT_EQ(*end.reportsAndThreadStarts, *c.reportsAndThreadStarts) << rig->Transcript();
  }
  if (end.dispatchEnd && c.dispatchEnd) {
    EXPECT_EQ(*end.dispatchEnd, *c.dispatchEnd) << rig->Transcript();
  }
  // A lower bound only: with a least of 3000 ms, 3200 passes and 2900 fails.
  if (end.controlToStopped && c.leastControlToStopped) {
    EXPECT_GE(*end.controlToStopped, *c.leastControlToStopped)
        << "the deadline passed before the wait hint\n"
        << rig->Transcript();
  }

  if (end.outputKeptEarlier && (c.outputLines || !c.outputHas.empty())) {
    EXPECT_EQ(end.outputKeptEarlier, std::optional<bool>(true)) << rig->Transcript();
    EXPECT_EQ(end.outputStartLines.value_or(Texts{}).size(), 1u) << rig->Transcript();
    const Texts lines = end.outputLines.value_or(Texts{});
    if (c.outputLines) {
      EXPECT_EQ(lines, *c.outputLines) << rig->Transcript();
    }
    // The search resumes after each match, so order counts and a repeated line needs its own
    // match. With outputHas {a, b} and lines {b, a}, a is found last and b is then missing.
    auto at = lines.begin();
    for (const std::string& line : c.outputHas) {
      at = std::find(at, lines.end(), line);
      EXPECT_NE(at, lines.end()) << line << "\n" << rig->Transcript();
      // Stops here because at must not be advanced past the end.
      if (at == lines.end()) break;
      ++at;
    }
  }

  // The log.
  std::vector<testsupport::LogLine> log = rig->Log();
  Texts infos = testsupport::TextsAt(log, "INFO");
  Texts expectedInfos = c.infos;
  // The insertion at begin() + 1 needs at least one expected line: {A, B} becomes {A, created, B}.
  if (c.start.byManager && c.start.jvm == ServiceJvm::kScenario && !expectedInfos.empty()) {
    expectedInfos.insert(expectedInfos.begin() + 1, expected::JvmCreatedLine(rig->JvmLibrary()));
  }
  // Other threads' lines may fall anywhere, so the two groups are compared apart, each in its own
  // order. INFO {A, P, B} with procInfoLines {P} gives {A, B} and {P}. A line listed in both infos
  // and procInfoLines could never match, as Without drops it.
  EXPECT_EQ(Without(infos, c.procInfoLines), expectedInfos) << rig->Transcript();
  EXPECT_EQ(Only(infos, c.procInfoLines), c.procInfoLines) << rig->Transcript();
  Texts errors = c.errors;
  if (!c.start.byManager) {
    errors.push_back(expected::DispatcherFailedLine(rig->SystemText(1063)));
  } else if (!errors.empty() && errors[0] == expected::NoMainClassLogLine("")) {
    errors[0] = expected::NoMainClassLogLine(rig->ClassNotFoundCause());
  }
  // Must come after the errors[0] replacement above, since inserting at the front moves the row's
  // own first error to index 1.
  if (std::optional<std::string> reason = NoJvmReason(c.start.jvm, rig->JvmLibrary())) {
    errors.insert(errors.begin(), *reason);
  }
  EXPECT_EQ(testsupport::TextsAt(log, "ERROR"), errors) << rig->Transcript();
  if (end.events && c.eventIds) {
    std::vector<unsigned> ids;
    for (const ServiceEvent& event : *end.events) ids.push_back(event.id);
    EXPECT_EQ(ids, *c.eventIds) << rig->Transcript();
    for (const ServiceEvent& event : *end.events) {
      // Uses errors as patched above, so when a JVM library made no JVM, that reason is the cause
      // each entry must carry.
      EXPECT_EQ(event.strings, (Texts{expected::kDisplayName, expected::kServiceName,
                                      errors.empty() ? std::string() : errors.front()}))
          << rig->Transcript();
    }
  }
  Texts debug = testsupport::TextsAt(log, "DEBUG");
  // A row without debug fails on any DEBUG line; a row with debug needs only the lines in
  // debugHas, in any order.
  if (!c.debug) {
    EXPECT_TRUE(debug.empty()) << rig->Transcript();
  }
  for (const std::string& line : c.debugHas) {
    EXPECT_TRUE(Contains(debug, line)) << "no DEBUG line \"" << line << "\"\n" << rig->Transcript();
  }
  if (!c.lastLine.empty()) {
    // log.back() needs a line to exist, so an empty log ends the test here.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().text, c.lastLine) << rig->Transcript();
  }

  // The Java side.
  EXPECT_EQ(rig->Cleanups(), c.cleanups) << rig->Transcript();
  EXPECT_EQ(rig->ProcInfoCalls(), c.procInfoCalls) << rig->Transcript();
  // An event in neither saw nor notSaw is left unchecked.
  for (JavaSaw event : c.saw)
    EXPECT_TRUE(rig->Saw(event)) << SawName(event) << "\n" << rig->Transcript();
  for (JavaSaw event : c.notSaw) {
    EXPECT_FALSE(rig->Saw(event)) << SawName(event) << "\n" << rig->Transcript();
  }
  EXPECT_EQ(rig->JniMisuse(), "") << rig->Transcript();
}

}  // namespace suites
