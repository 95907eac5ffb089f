// The part of launchsvc's log that a test's runs wrote: the file is the
// account's, shared by every run in the prefix, so only what was appended
// after the test began counts.
#ifndef LAUNCHSVC_TESTS_WINDOWS_SUPPORT_LOGTAIL_H
#define LAUNCHSVC_TESTS_WINDOWS_SUPPORT_LOGTAIL_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "LogLines.h"

namespace windowstest {

class LogTail {
 public:
  // From the log's end as it is now.
  LogTail();

  std::vector<testsupport::LogLine> Lines() const;
  std::vector<std::string> At(const std::string& theLevel) const {
    return testsupport::TextsAt(Lines(), theLevel);
  }
  std::string Show() const { return testsupport::Show(Lines()); }

 private:
  std::filesystem::path itsFile;
  std::uintmax_t itsStart = 0;
};

}  // namespace windowstest

#endif
