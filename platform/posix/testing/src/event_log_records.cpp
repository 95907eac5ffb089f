// What the event log was given: the entries in memory for in-process tests
// and every call in the manager's record file for whole-process runs.
#include <mutex>
#include <string>
#include <vector>

#include "event_log_testing.h"
#include "service_manager.h"
#include "support_hooks.h"

namespace {

namespace st = standin::testing;

// Hooks in standin::support update one mutex-guarded record and pass a text line to scm::Record,
// while the test functions copy from that record or empty it. Successful registrations and
// deregistrations move the open count, and accepted reports are appended in the order their
// threads take the lock. Failed calls leave the record unchanged and show only in the text line.
// The mutex is released before the line is written, so with several threads reporting at once the
// lines may come in another order than the stored entries.
struct EventLogRecord {
  std::mutex mutex;
  std::vector<st::ReportedEvent> events;
  std::size_t openSources = 0;
};

// Never destroyed: a service thread may report while the process ends.
EventLogRecord& TheRecord() {
  static EventLogRecord* record = new EventLogRecord;
  return *record;
}

// An error wins over the handle: Outcome(nullptr, 5) gives " -> error=5". Callers with no new
// handle to show pass nullptr and get a bare " -> ok" on success.
std::string Outcome(HANDLE handle, DWORD error) {
  if (error != ERROR_SUCCESS) return " -> error=" + std::to_string(error);
  return handle != nullptr ? " -> ok handle=" + standin::scm::HandleText(handle) : " -> ok";
}

}  // namespace

namespace standin::support {

void EventSourceRegistered(const std::optional<std::string>& server,
                           const std::optional<std::string>& name, HANDLE source, DWORD error) {
  if (error == ERROR_SUCCESS) {
    EventLogRecord& record = TheRecord();
    std::lock_guard<std::mutex> lock(record.mutex);
    ++record.openSources;
  }
  scm::Record("call RegisterEventSourceA server=" + scm::RecordText(server) +
              " source=" + scm::RecordText(name) + Outcome(source, error));
}

void EventReported(const testing::ReportedEvent& event, DWORD error) {
  if (error != ERROR_SUCCESS) {
    scm::Record("call ReportEventA handle=" + scm::HandleText(event.handle) +
                " id=" + std::to_string(event.id) + Outcome(nullptr, error));
    // A refused report ends here, so it never joins the entries that ReportedEvents returns.
    return;
  }
  {
    EventLogRecord& record = TheRecord();
    std::lock_guard<std::mutex> lock(record.mutex);
    record.events.push_back(event);
  }
  std::string line =
      "event handle=" + scm::HandleText(event.handle) + " source=" + scm::RecordText(event.source) +
      " type=" + std::to_string(event.type) + " category=" + std::to_string(event.category) +
      " id=" + std::to_string(event.id) + " strings=" + std::to_string(event.strings.size());
  // An absent string still gets its own field, so the number of string= fields matches strings=N.
  for (const std::optional<std::string>& text : event.strings) {
    line += " string=" + scm::RecordText(text);
  }
  scm::Record(line);
}

void EventSourceDeregistered(HANDLE source, DWORD error) {
  if (error == ERROR_SUCCESS) {
    EventLogRecord& record = TheRecord();
    std::lock_guard<std::mutex> lock(record.mutex);
    // ClearEventLog can zero the count while a source is still open. Its later deregistration then
    // finds 0, and without this test the unsigned count would wrap to a huge value.
    if (record.openSources > 0) --record.openSources;
  }
  scm::Record("call DeregisterEventSource handle=" + scm::HandleText(source) +
              Outcome(nullptr, error));
}

}  // namespace standin::support

namespace standin::testing {

std::vector<ReportedEvent> ReportedEvents() {
  EventLogRecord& record = TheRecord();
  std::lock_guard<std::mutex> lock(record.mutex);
  return record.events;
}

std::size_t OpenEventSources() {
  EventLogRecord& record = TheRecord();
  std::lock_guard<std::mutex> lock(record.mutex);
  return record.openSources;
}

void ClearEventLog() {
  EventLogRecord& record = TheRecord();
  std::lock_guard<std::mutex> lock(record.mutex);
  record.events.clear();
  record.openSources = 0;
}

}  // namespace standin::testing
