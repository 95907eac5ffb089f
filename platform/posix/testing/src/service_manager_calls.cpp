// What the manager was asked: the in-memory log of calls for in-process
// tests, and the record file (STANDIN_SCM_RECORD) for whole-process runs,
// one line per event, each written with one append and the file closed
// again, so a test can read it while the program runs.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "service_manager.h"
#include "service_manager_support.h"
#include "service_manager_testing.h"

namespace standin::scm {
namespace {

// Turns each logged call into a stored copy and a line of text. LogCall formats the fields its
// caller names, adds the outcome, appends the call to the vector under the lock and then passes
// the line to Record, which appends it to the record file if one is set. Record takes the same
// non-recursive mutex, so LogCall has to release it first. The getters for tests return copies, so
// later calls don't disturb what a test holds.
struct CallLog {
  std::mutex mutex;
  std::vector<ServiceManagerCall> calls;
  std::optional<std::string> recordFile;
};

// Never destroyed: service threads may still record while the process ends.
CallLog& Log() {
  static CallLog* log = new CallLog;
  return *log;
}

// A key not listed here yields "?", which shows in the line instead of failing the call. The keys
// manager, service and handle print the same field, and tag tells only whether a tag was
// requested.
std::string Field(const ServiceManagerCall& call, const std::string& key) {
  if (key == "machine") return RecordText(call.machineName);
  if (key == "database") return RecordText(call.databaseName);
  if (key == "manager" || key == "service" || key == "handle") return HandleText(call.handle);
  if (key == "name") return RecordText(call.serviceName);
  if (key == "display") return RecordText(call.displayName);
  if (key == "access") return HexNumber(call.desiredAccess);
  if (key == "type") return HexNumber(call.serviceType);
  if (key == "start") return HexNumber(call.startType);
  if (key == "error-control") return HexNumber(call.errorControl);
  if (key == "image") return RecordText(call.binaryPathName);
  if (key == "group") return RecordText(call.loadOrderGroup);
  if (key == "tag") return call.tagIdRequested ? "requested" : "none";
  if (key == "dependencies") return RecordText(call.dependencies);
  if (key == "account") return RecordText(call.serviceStartName);
  if (key == "password") return RecordText(call.password);
  if (key == "control") return std::to_string(call.control);
  if (key == "level") return std::to_string(call.infoLevel);
  return "?";
}

}  // namespace

void Record(const std::string& line) {
  std::optional<std::string> file;
  {
    CallLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    // The path is copied out so that the file is opened and written without holding the log's
    // mutex.
    file = log.recordFile;
  }
  if (!file) return;
  std::string text = line + "\n";
  // O_APPEND moves each write to the current end of the file, so several threads or processes can
  // add to the same one.
  int fd = ::open(file->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t written = ::write(fd, text.data(), text.size());
  (void)written;
  ::close(fd);
}

void SetRecordFile(std::optional<std::string> path) {
  CallLog& log = Log();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.recordFile = std::move(path);
}

std::string RecordText(const std::optional<std::string>& text) {
  if (!text) return "<null>";
  std::string out;
  for (char c : *text) {
    auto byte = static_cast<unsigned char>(c);
    // Space counts as unprintable here, so a value can't contain the character that parts the
    // fields. Escaping the angle brackets keeps a real string "<null>" apart from a missing one:
    // it comes out as \x3cnull\x3e.
    if (byte > 0x20 && byte < 0x7F && c != '\\' && c != '<' && c != '>') {
      out += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    }
  }
  return out;
}

std::string HexNumber(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
  return text;
}

std::string HandleText(const void* handle) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", handle);
  return handle != nullptr ? text : "<null>";
}

void LogCall(const ServiceManagerCall& call, std::initializer_list<const char*> fields) {
  std::string line = "call " + call.function;
  for (const char* key : fields) {
    // The info text goes in as it stands, without a key, and is left out when there is none.
    if (std::string(key) == "info") {
      if (call.info) line += " " + *call.info;
    } else {
      line += std::string(" ") + key + "=" + Field(call, key);
    }
  }
  if (call.succeeded) {
    line += " -> ok";
    if (call.result != nullptr) line += " handle=" + HandleText(call.result);
    // A null handle or a zero state adds nothing: a call that reports state 4 and no handle ends
    // in "-> ok state=4".
    if (call.reportedState != 0) line += " state=" + std::to_string(call.reportedState);
  } else {
    line += " -> error=" + std::to_string(call.error);
  }
  {
    CallLog& log = Log();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.calls.push_back(call);
  }
  Record(line);
}

void ClearCalls() {
  CallLog& log = Log();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.calls.clear();
}

}  // namespace standin::scm

namespace standin::testing {

std::vector<ServiceManagerCall> ServiceManagerCalls() {
  scm::CallLog& log = scm::Log();
  std::lock_guard<std::mutex> lock(log.mutex);
  return log.calls;
}

std::vector<std::string> ServiceManagerCallNames() {
  std::vector<std::string> names;
  for (const ServiceManagerCall& call : ServiceManagerCalls()) names.push_back(call.function);
  return names;
}

}  // namespace standin::testing
