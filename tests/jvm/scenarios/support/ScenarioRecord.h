// The record a scenario class writes (java/fixtures/scenarios/common), read
// back: whole lines only, since the class may be writing while it is read.
#ifndef LAUNCHSVC_TESTS_JVM_SCENARIOS_SCENARIORECORD_H
#define LAUNCHSVC_TESTS_JVM_SCENARIOS_SCENARIORECORD_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace scenarios {

class ScenarioRecord {
 public:
  // Reads the file as it is now; no file is an empty record.
  explicit ScenarioRecord(const std::filesystem::path& theFile);

  const std::vector<std::string>& Lines() const { return itsLines; }
  bool Has(const std::string& theLine) const;
  // What follows "theKey " on each line that starts so, in order.
  std::vector<std::string> Values(const std::string& theKey) const;
  // Every line, for failure messages.
  std::string Text() const;

 private:
  std::vector<std::string> itsLines;
};

// Whether the JVM had the same live non-daemon threads when main stopped
// waiting for cleanup calls as when it began to ("threads-waiting" and
// "threads-returning"): a host thread that called into Java and stayed
// attached shows as one more. A record without both lines fails too.
::testing::AssertionResult NoThreadLeftInJvm(const ScenarioRecord& theRecord);

// The record's escape (Record.escape in Java) of the string whose chars are
// theBytes read one by one as U+0000 to U+00FF: printable ASCII but the
// backslash as it is, every other char as \uXXXX.
std::string EscapedLatin1(const std::string& theBytes);

// The same escape of the string whose chars are theText read as UTF-8, as
// main receives a path of the host's ANSI code page.
std::string EscapedUtf8(const std::string& theText);

}  // namespace scenarios

#endif
