// The record: a text file to which the double appends one line per event,
// so a test can read afterwards (or while the program still runs) what the
// program asked of its JVM. The file is named by JVM_DOUBLE_RECORD; without
// it nothing is recorded. It is the journal of this build of the double:
// warnings are "warning <text>" lines, faults "fault <text>".
#ifndef JVMDOUBLE_RECORD_H
#define JVMDOUBLE_RECORD_H

#include <mutex>
#include <string>

#include "Journal.h"

namespace jvmdouble {

class Record : public jnidouble::Journal {
 public:
  explicit Record(std::wstring thePath);
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  // Appends the line (UTF-8, control characters escaped) and a line feed.
  // Each line is written with one call on a file opened for it alone, so it
  // is on disk when Line returns and lines of threads never interleave.
  void Line(const std::string& theLine) override;
  void Warning(const std::string& theMessage) override { Line("warning " + theMessage); }
  void Fault(const std::string& theMessage) override { Line("fault " + theMessage); }

 private:
  std::mutex itsMutex;
  std::wstring itsPath;
};

// The process's record, named by JVM_DOUBLE_RECORD when first used.
Record& TheRecord();

}  // namespace jvmdouble

#endif
