#include "Logger.h"

#include <PlatformTraits.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>

// One thread's open line: its level (0 when none is open) and its buffer,
// which grows by doubling from 16 bytes and never shrinks; and the time
// stamp of the second the thread last stamped a line in. The same second
// always gives the same text, and formatting it is most of what a short
// line costs before its write, so lines within one second share it.
struct Logger::LineState {
  int openLevel = 0;
  std::uint64_t capacity = 16;
  std::size_t length = 0;
  std::unique_ptr<char[]> buffer{new char[16]()};
  bool stamped = false;
  std::time_t stampSecond = 0;
  char stamp[32] = {};
  std::size_t stampLength = 0;

  void Clear() {
    buffer[0] = '\0';
    length = 0;
  }

  void Add(const char* text, std::size_t count) {
    std::uint64_t needed = length + count + 1;
    if (capacity < needed) {
      std::uint64_t grown = capacity;
      while (grown < needed) grown *= 2;
      std::unique_ptr<char[]> larger(new char[grown]());
      std::memcpy(larger.get(), buffer.get(), length + 1);
      buffer = std::move(larger);
      capacity = grown;
    }
    std::memcpy(buffer.get() + length, text, count);
    length += count;
    buffer[length] = '\0';
  }
};

namespace {

constexpr const char* LabelOf(int level) {
  switch (level) {
    case LOG_DEBUG: return "  [DEBUG]  ";
    case LOG_INFO: return "  [INFO]   ";
    case LOG_ERROR: return "  [ERROR]  ";
    default: return "  [?????]  ";
  }
}

std::atomic<std::uint64_t> nextLoggerId{1};
std::atomic<std::uint64_t> nextThreadSerial{1};

// Trivially destructible on purpose: thread-local objects with destructors
// are not reliable on every Windows toolchain. A thread's serial is given on
// its first line and never reused, unlike thread ids. The cache finds the
// thread's line without taking the lines lock again.
thread_local std::uint64_t threadSerial = 0;
thread_local std::uint64_t cachedLoggerId = 0;
thread_local Logger::LineState* cachedLine = nullptr;

}  // namespace

Logger::Logger(const char* thePath)
    : itsPath(thePath), itsLowestLevel(LOG_INFO), itsId(nextLoggerId.fetch_add(1)) {
  // Append in text mode; the runtime opens files shared for reading and
  // writing by other processes. A path that cannot be opened leaves the
  // stream failed, and every write to it is dropped.
  if (itsPath != nullptr) itsStream.open(itsPath, std::ios::out | std::ios::app);
}

Logger::~Logger() {
  itsStream.close();
  if (cachedLoggerId == itsId) cachedLoggerId = 0;
}

void Logger::SetLevel(int theLevel) { itsLowestLevel.store(theLevel); }

inline Logger::LineState& Logger::CurrentLine() {
  if (cachedLoggerId == itsId) return *cachedLine;
  return RegisterLine();
}

Logger::LineState& Logger::RegisterLine() {
  if (threadSerial == 0) threadSerial = nextThreadSerial.fetch_add(1);
  std::lock_guard<std::mutex> lock(itsLinesMutex);
  std::unique_ptr<LineState>& line = itsLines[threadSerial];
  if (!line) line = std::make_unique<LineState>();
  cachedLoggerId = itsId;
  cachedLine = line.get();
  return *line;
}

inline bool Logger::Collects(const LineState& line) const {
  return line.openLevel != 0 && line.openLevel >= itsLowestLevel.load();
}

Logger& Logger::BeginLine(int theLevel) {
  LineState& line = CurrentLine();
  if (line.openLevel != 0) return *this;
  line.openLevel = theLevel;
  line.Clear();
  if (Collects(line)) {
    std::time_t now = std::time(nullptr);
    if (!line.stamped || line.stampSecond != now) {
      std::tm local{};
      platform::LocalTime(now, local);
      line.stampLength = std::strftime(line.stamp, sizeof line.stamp, "%Y-%m-%d %H:%M:%S", &local);
      line.stampSecond = now;
      line.stamped = true;
    }
    line.Add(line.stamp, line.stampLength);
    const char* label = LabelOf(theLevel);
    line.Add(label, std::strlen(label));
  }
  return *this;
}

Logger& Logger::Append(const char* theText) {
  LineState& line = CurrentLine();
  if (theText != nullptr && Collects(line)) line.Add(theText, std::strlen(theText));
  return *this;
}

Logger& Logger::AppendUnsigned(std::uint32_t theValue) {
  LineState& line = CurrentLine();
  if (Collects(line)) {
    char digits[16];
    int count = std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(theValue));
    line.Add(digits, static_cast<std::size_t>(count));
  }
  return *this;
}

Logger& Logger::AppendSigned(std::int32_t theValue) {
  LineState& line = CurrentLine();
  if (Collects(line)) {
    char digits[16];
    int count = std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(theValue));
    line.Add(digits, static_cast<std::size_t>(count));
  }
  return *this;
}

Logger& Logger::EndLine(int theLevel) {
  LineState& line = CurrentLine();
  if (line.openLevel == 0 || line.openLevel != theLevel) return *this;
  if (Collects(line)) {
    line.Add("\n", 1);
    std::lock_guard<std::mutex> lock(itsWriteMutex);
    itsStream.write(line.buffer.get(), static_cast<std::streamsize>(line.length));
    itsStream.flush();
  }
  line.Clear();
  line.openLevel = 0;
  return *this;
}
