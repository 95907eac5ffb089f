// The failures that end a service are reported to the Application event log
// as well, under the stand-in's scripted manager with the real JVM: one
// error entry per failed run, under the source named after the service, with
// the message ID of its cause and the display name, the service name and
// the log's ERROR line of the cause as its insertion strings. The stand-in
// writes the event log's calls to the manager's record.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "CaseName.h"
#include "ExpectedTexts.h"
#include "ServiceRun.h"

namespace servicetest {
namespace {

using scenarios::Jar;
using scenarios::PrivateJre;
using scenarios::PrivateJreContent;
using Texts = std::vector<std::string>;

bool StartsWith(const std::string& theLine, const std::string& thePrefix) {
  return theLine.compare(0, thePrefix.size(), thePrefix) == 0;
}

// The words of a record line: its name first, then every "key=value" word
// in order (a key may come more than once: "string").
std::vector<std::pair<std::string, std::string>> Words(const std::string& theLine) {
  std::vector<std::pair<std::string, std::string>> words;
  std::istringstream in(theLine);
  for (std::string word; in >> word;) {
    std::size_t equals = word.find('=');
    if (equals == std::string::npos) {
      words.emplace_back(word, "");
    } else {
      words.emplace_back(word.substr(0, equals), word.substr(equals + 1));
    }
  }
  return words;
}

std::string Field(const std::string& theLine, const std::string& theKey) {
  for (const auto& word : Words(theLine)) {
    if (word.first == theKey) return word.second;
  }
  return "";
}

// An entry as the record has it, its texts escaped as the record escapes them.
struct RecordedEvent {
  std::string handle;
  std::string source;
  unsigned type = 0;
  unsigned category = 0;
  unsigned id = 0;
  Texts strings;
};

std::vector<RecordedEvent> Events(const ManagerRecord& theRecord) {
  std::vector<RecordedEvent> events;
  for (const std::string& line : theRecord.Lines()) {
    if (!StartsWith(line, "event ")) continue;
    RecordedEvent event;
    for (const auto& [key, value] : Words(line)) {
      if (key == "handle") event.handle = value;
      if (key == "source") event.source = value;
      if (key == "type") event.type = static_cast<unsigned>(std::stoul(value));
      if (key == "category") event.category = static_cast<unsigned>(std::stoul(value));
      if (key == "id") event.id = static_cast<unsigned>(std::stoul(value));
      if (key == "string") event.strings.push_back(value);
    }
    events.push_back(event);
  }
  return events;
}

// The index of the first record line starting with thePrefix; the line
// count when there is none.
std::size_t LineOf(const ManagerRecord& theRecord, const std::string& thePrefix) {
  const Texts& lines = theRecord.Lines();
  return static_cast<std::size_t>(
      std::find_if(lines.begin(), lines.end(),
                   [&](const std::string& line) { return StartsWith(line, thePrefix); }) -
      lines.begin());
}

constexpr unsigned kErrorType = 1;  // EVENTLOG_ERROR_TYPE

// ---------------------------------------------------- each cause, its entry

struct EventCase {
  const char* what;
  Jar jar;
  PrivateJreContent runtime;
  std::string folder;  // the installation root's name; empty: the default
  std::string script;
  unsigned id;             // the message's ID: the service-specific code, 100 for none
  std::string causeStart;  // how the log's ERROR line of the cause begins
};

void PrintTo(const EventCase& theCase, std::ostream* os) { *os << theCase.what; }

class FailureEventTest : public ::testing::TestWithParam<EventCase> {};

TEST_P(FailureEventTest, ReportsOneErrorEntryWithItsMessageAndTheLoggedCause) {
  const EventCase& c = GetParam();
  Installation installation(c.jar, c.runtime, c.folder);
  ServiceRun run(installation, c.script);
  ASSERT_TRUE(run.WaitForEnd().has_value()) << "still running\n" << run.Transcript();

  const Texts errors = run.LogAt("ERROR");
  ASSERT_FALSE(errors.empty()) << run.Transcript();
  ASSERT_TRUE(StartsWith(errors.front(), c.causeStart)) << run.Transcript();
  const ManagerRecord record = run.Manager();
  std::vector<RecordedEvent> events = Events(record);
  ASSERT_EQ(events.size(), 1u) << run.Transcript();
  const RecordedEvent& event = events.front();
  EXPECT_EQ(event.source, kServiceName) << run.Transcript();
  EXPECT_EQ(event.type, kErrorType) << run.Transcript();
  EXPECT_EQ(event.category, 0u) << run.Transcript();
  EXPECT_EQ(event.id, c.id) << run.Transcript();
  EXPECT_EQ(event.strings, (Texts{Recorded(expected::kDisplayName), Recorded(kServiceName),
                                  Recorded(errors.front())}))
      << run.Transcript();

  // The source is the service's, on the local machine, and is given back
  // once the entry is written: before the stop is reported, after which the
  // process may end at any time.
  std::map<std::string, std::string> registration = record.Call("RegisterEventSourceA");
  EXPECT_EQ(registration["server"], "<null>") << run.Transcript();
  EXPECT_EQ(registration["source"], kServiceName) << run.Transcript();
  const std::size_t registered = LineOf(record, "call RegisterEventSourceA ");
  const std::size_t reported = LineOf(record, "event ");
  const std::size_t deregistered = LineOf(record, "call DeregisterEventSource ");
  ASSERT_LT(deregistered, record.Lines().size()) << run.Transcript();
  EXPECT_LT(registered, reported) << run.Transcript();
  EXPECT_LT(reported, deregistered) << run.Transcript();
  // Given out and given back: the handle of the entry.
  EXPECT_EQ(Field(record.Lines()[registered], "handle"), event.handle) << run.Transcript();
  EXPECT_EQ(record.Lines()[deregistered],
            "call DeregisterEventSource handle=" + event.handle + " -> ok")
      << run.Transcript();
  if (c.id != 100) {
    EXPECT_LT(deregistered, LineOf(record, "report state=1 ")) << run.Transcript();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailureEventTest,
    ::testing::Values(
        EventCase{"no JVM", Jar::kReturnsAtOnce, PrivateJre::kCreateFails, "", "", 1,
                  "JNI_CreateJavaVM of the JVM library "},
        EventCase{"class missing", Jar::kNoShellClass, PrivateJre::kScenario, "", "", 2,
                  "Failed to start Java service. Can't find class "},
        EventCase{"static initializer fails", Jar::kStaticInitializerFails, PrivateJre::kScenario,
                  "", "", 2, "Failed to start Java service. Can't initialize class "},
        EventCase{"no main", Jar::kNoMainMethod, PrivateJre::kScenario, "", "", 3,
                  "Failed to start Java service. Class "},
        // An application thread that cannot attach (4) needs the Windows
        // rig's JVM double: tests/service_windows.
        EventCase{"main throws", Jar::kThrowsFromMain, PrivateJre::kScenario, "", "", 5,
                  "Failed to run Java service. main() of class "},
        EventCase{"stop deadline passed", Jar::kHangsInCleanup, PrivateJre::kScenario, "",
                  "short-sleeps; " + ControlOnceWaiting(1), 6,
                  "Failed to stop Java service. The Java application has not ended 90000 ms"},
        EventCase{"installation path unusable", Jar::kReturnsAtOnce, PrivateJre::kScenario,
                  "jars:and:more", "", 7, "Failed to start Java service. The path of this "},
        // The log escapes the tab; the entry's string is the line as logged.
        EventCase{"installation path with a control byte", Jar::kReturnsAtOnce,
                  PrivateJre::kScenario, "tab\there:and:more", "", 7,
                  "Failed to start Java service. The path of this "},
        // A carriage return and a line feed are \r and \n in the log, and so
        // in the entry.
        EventCase{"installation path with line break bytes", Jar::kReturnsAtOnce,
                  PrivateJre::kScenario, "cr\rlf\nhere:and:more", "", 7,
                  "Failed to start Java service. The path of this "},
        EventCase{"handler registration", Jar::kReturnsAtOnce, PrivateJre::kScenario, "",
                  "register-fails=5", 100,
                  "Failed to register service control handler. RegisterServiceCtrlHandler() "
                  "failed: Access is denied. (5)"}),
    testsupport::CaseNameFrom<&EventCase::what>{});

// ---------------------------------------------- a run that does not fail

TEST(NoFailureEventTest, AServiceStoppedAsAskedReportsNothing) {
  Installation installation(Jar::kWaitsForCleanup);
  ServiceRun run(installation, ControlOnceWaiting(1));
  ASSERT_TRUE(run.WaitForEnd().has_value()) << "still running\n" << run.Transcript();

  ASSERT_EQ(run.Manager().Reports(), kStartAndStop) << run.Transcript();
  EXPECT_TRUE(Events(run.Manager()).empty()) << run.Transcript();
  EXPECT_TRUE(run.Manager().Call("RegisterEventSourceA").empty()) << run.Transcript();
}

// ------------------------------------------- an event log that refuses

struct RefusalCase {
  const char* what;
  std::string failure;    // the script's fail= item
  std::string debugLine;  // what the log says of it at DEBUG
  bool deregistered;      // whether a source was given out, and back
};

void PrintTo(const RefusalCase& theCase, std::ostream* os) { *os << theCase.what; }

class RefusedEventTest : public ::testing::TestWithParam<RefusalCase> {};

// The run ends as it does with an event log that takes the entry: the same
// reports and the same lines at INFO and ERROR, with one DEBUG line more.
TEST_P(RefusedEventTest, ChangesNothingOfTheRunButADebugLine) {
  const RefusalCase& c = GetParam();
  Installation taken(Jar::kNoShellClass);
  ServiceRun reference(taken, "arg=-debug;");
  ASSERT_TRUE(reference.WaitForEnd().has_value()) << reference.Transcript();
  ASSERT_EQ(Events(reference.Manager()).size(), 1u) << reference.Transcript();

  Installation refused(Jar::kNoShellClass);
  ServiceRun run(refused, "arg=-debug; " + c.failure);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_EQ(end->exitCode, 0) << run.Transcript();
  EXPECT_TRUE(Events(run.Manager()).empty()) << run.Transcript();
  EXPECT_EQ(run.Manager().Reports(), reference.Manager().Reports()) << run.Transcript();
  EXPECT_EQ(run.Manager().DispatchEnd(), "stopped") << run.Transcript();
  EXPECT_EQ(run.LogAt("ERROR"), reference.LogAt("ERROR")) << run.Transcript();
  // Each run has an installation of its own, which the INFO lines name.
  auto withoutRoot = [](Texts theLines, const Installation& theInstallation) {
    const std::string root = theInstallation.Root().string();
    for (std::string& line : theLines) {
      for (std::size_t at = line.find(root); at != std::string::npos; at = line.find(root, at)) {
        line.replace(at, root.size(), "<root>");
      }
    }
    return theLines;
  };
  EXPECT_EQ(withoutRoot(run.LogAt("INFO"), refused), withoutRoot(reference.LogAt("INFO"), taken))
      << run.Transcript();
  Texts debugs = run.LogAt("DEBUG");
  EXPECT_EQ(std::count(debugs.begin(), debugs.end(), c.debugLine), 1) << run.Transcript();
  Texts referenceDebugs = reference.LogAt("DEBUG");
  EXPECT_EQ(debugs.size(), referenceDebugs.size() + 1) << run.Transcript();
  EXPECT_EQ(run.Manager().Call("DeregisterEventSource").empty(), !c.deregistered)
      << run.Transcript();
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedEventTest,
    ::testing::Values(RefusalCase{"source not registered", "fail=RegisterEventSourceA:5",
                                  "Failed to report an event to the event log. "
                                  "RegisterEventSource() failed: Access is denied. (5)",
                                  false},
                      RefusalCase{"entry refused", "fail=ReportEventA:5",
                                  "Failed to report an event to the event log. ReportEvent() "
                                  "failed: Access is denied. (5)",
                                  true}),
    testsupport::CaseNameFrom<&RefusalCase::what>{});

}  // namespace
}  // namespace servicetest
