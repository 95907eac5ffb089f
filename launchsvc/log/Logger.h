// Levelled, time-stamped line logger of launchsvc.
#ifndef LAUNCHSVC_LOG_LOGGER_H
#define LAUNCHSVC_LOG_LOGGER_H

#include <atomic>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <unordered_map>

// Log levels; a line is written when its level is at least the lowest level.
enum LogLevel : int { LOG_DEBUG = 1, LOG_INFO = 2, LOG_ERROR = 4 };

// Builds each line in memory and appends it whole to the log file, flushed
// at once. Every thread has its own open line, so lines of different threads
// never mix and a line begun on one thread is only ended on that thread.
class Logger {
 public:
  explicit Logger(const char* thePath);
  virtual ~Logger();

  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  void SetLevel(int theLevel);

  Logger& BeginLine(int theLevel);
  Logger& Append(const char* theText);
  Logger& AppendUnsigned(std::uint32_t theValue);
  Logger& AppendSigned(std::int32_t theValue);
  Logger& EndLine(int theLevel);

  struct LineState;

 private:
  // The calling thread's line; RegisterLine makes it at the thread's first
  // call through this logger, and CurrentLine finds it without a call after.
  LineState& CurrentLine();
  LineState& RegisterLine();
  bool Collects(const LineState& line) const;

  std::ofstream itsStream;
  const char* itsPath;
  std::atomic<int> itsLowestLevel;
  std::mutex itsWriteMutex;
  std::uint64_t itsId;

  // The open line of every thread that has written through this logger,
  // keyed by a number no other thread of the process ever carries.
  std::mutex itsLinesMutex;
  std::unordered_map<std::uint64_t, std::unique_ptr<LineState>> itsLines;
};

#endif
