// Levelled, time-stamped line logger of launchsvc.
#ifndef LAUNCHSVC_LOG_LOGGER_H
#define LAUNCHSVC_LOG_LOGGER_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "log/LogFile.h"

// Log levels; a line is written when its level is at least the lowest level.
enum LogLevel : int { LOG_DEBUG = 1, LOG_INFO = 2, LOG_WARN = 3, LOG_ERROR = 4 };

// Builds each line in memory and appends it whole to the log file with one
// write, so it is in the file when EndLine returns. Every thread has its own
// open line, so lines of different threads never mix and a line begun on
// one thread is only ended on that thread. Other processes may append to
// the same file at the same time; each line still arrives whole.
//
// Appended texts may come from outside (start parameters, paths, Java's
// texts); their control bytes are written escaped, so that one line never
// becomes two: carriage return as \r, line feed as \n, every other byte
// below 0x20 and 0x7F as \x and two upper-case hex digits. Bytes from 0x80
// up are text of the ANSI code page and stay as they are.
class Logger {
 public:
  explicit Logger(const char* thePath);
  virtual ~Logger();

  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  void SetLevel(int theLevel);

  Logger& BeginLine(int theLevel);
  Logger& Append(const char* theText);
  // theLength bytes of theText, a NUL among them escaped as the others.
  Logger& Append(const char* theText, std::size_t theLength);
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

  void Write(LineState& line);

  LogFile itsFile;
  std::atomic<int> itsLowestLevel;
  std::uint64_t itsId;

  // Whether the file may end inside a line: a write that the system cut
  // short stored only the first part of a line. Guarded by the write lock.
  std::mutex itsWriteMutex;
  bool itsFileEndsInsideALine = false;

  // The open line of every thread that has written through this logger,
  // keyed by a number no other thread of the process ever carries.
  std::mutex itsLinesMutex;
  std::unordered_map<std::uint64_t, std::unique_ptr<LineState>> itsLines;
};

#endif
