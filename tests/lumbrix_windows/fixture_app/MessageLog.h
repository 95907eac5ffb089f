// The application's record: a file to which each event is appended as one
// line, with the file opened, written and closed per line, so that a test
// reading it meanwhile sees every event that is over.
#ifndef LUMBRIX_TESTS_FIXTURE_APP_MESSAGELOG_H
#define LUMBRIX_TESTS_FIXTURE_APP_MESSAGELOG_H

#include <string>

namespace fixtureapp {

class MessageLog {
 public:
  explicit MessageLog(std::string thePath) : itsPath(std::move(thePath)) {}

  // False when the line could not be written.
  bool Line(const std::string& theLine) const;

 private:
  std::string itsPath;
};

}  // namespace fixtureapp

#endif
