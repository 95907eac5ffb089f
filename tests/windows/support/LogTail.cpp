/*
 * Notes the log's size when constructed; each call of Lines reads afresh from that offset to the
 * present end, so make the object before the runs it is to observe.
 */
#include "LogTail.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "ChildProfile.h"

namespace windowstest {

LogTail::LogTail()
    : itsFile(testsupport::ChildProfile().LocalAppDataLow() / "ORBENT" / "log" /
              "TalvikViewerLaunchServiceShell.log") {
  std::error_code absent;
  std::uintmax_t size = std::filesystem::file_size(itsFile, absent);
  // Without a file yet, everything written later counts.
  itsStart = absent ? 0 : size;
}

std::vector<testsupport::LogLine> LogTail::Lines() const {
  std::ifstream in(itsFile, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(itsStart));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return testsupport::ParseLogLines(text);
}

}  // namespace windowstest
