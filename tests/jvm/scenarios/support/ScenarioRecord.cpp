/*
 * Takes a snapshot of a text file as a list of lines, answers lookups on it, and writes strings in
 * the record's escape. The constructor does all the reading, so later writes to the file need a
 * new object to be seen. Both escapes reduce their input to numeric units and share one helper for
 * the output format.
 */
#include "ScenarioRecord.h"

#include <cstdio>

#include "Installation.h"

namespace scenarios {

ScenarioRecord::ScenarioRecord(const std::filesystem::path& theFile) {
  std::string text = ReadFile(theFile);
  std::size_t start = 0;
  // Only text ended by a newline is kept: "a\nb" gives just "a", while an empty line between two
  // newlines is stored as an empty string.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    itsLines.push_back(text.substr(start, end - start));
  }
}

bool ScenarioRecord::Has(const std::string& theLine) const {
  for (const std::string& line : itsLines) {
    if (line == theLine) return true;
  }
  return false;
}

std::vector<std::string> ScenarioRecord::Values(const std::string& theKey) const {
  std::vector<std::string> values;
  // The space ends the key, so "threads" does not match a line starting "threads-waiting ".
  std::string prefix = theKey + " ";
  for (const std::string& line : itsLines) {
    if (line.compare(0, prefix.size(), prefix) == 0) values.push_back(line.substr(prefix.size()));
  }
  return values;
}

std::string ScenarioRecord::Text() const {
  std::string text;
  for (const std::string& line : itsLines) text += "  " + line + "\n";
  return text.empty() ? "  (nothing recorded)\n" : text;
}

namespace {

void AppendEscaped(std::string& theEscaped, unsigned theUnit) {
  if (theUnit >= 0x20 && theUnit < 0x7F && theUnit != '\\') {
    theEscaped += static_cast<char>(theUnit);
  } else {
    // Room for six characters and the terminator, enough for a unit up to 0xFFFF.
    char unit[8];
    std::snprintf(unit, sizeof unit, "\\u%04x", theUnit);
    theEscaped += unit;
  }
}

}  // namespace

std::string EscapedLatin1(const std::string& theBytes) {
  std::string escaped;
  // Without the cast a signed char such as 0xE9 would widen to 0xFFFFFFE9.
  for (char c : theBytes) AppendEscaped(escaped, static_cast<unsigned char>(c));
  return escaped;
}

// Well-formed UTF-8 only: the texts are the test's own.
std::string EscapedUtf8(const std::string& theText) {
  std::string escaped;
  for (std::size_t i = 0; i < theText.size();) {
    auto lead = static_cast<unsigned char>(theText[i++]);
    int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    // The mask drops the length bits of the lead: for C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29
    // gives 0xE9.
    unsigned code = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 0; k < extra && i < theText.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(theText[i++]) & 0x3F);
    }
    if (code >= 0x10000) {
      AppendEscaped(escaped, 0xD800 + ((code - 0x10000) >> 10));
      AppendEscaped(escaped, 0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      AppendEscaped(escaped, code);
    }
  }
  return escaped;
}

::testing::AssertionResult NoThreadLeftInJvm(const ScenarioRecord& theRecord) {
  std::vector<std::string> waiting = theRecord.Values("threads-waiting");
  std::vector<std::string> returning = theRecord.Values("threads-returning");
  if (waiting.size() != 1 || returning.size() != 1) {
    return ::testing::AssertionFailure() << "the record does not give the threads once before "
                                            "and once after the wait:\n"
                                         << theRecord.Text();
  }
  if (waiting[0] != returning[0]) {
    return ::testing::AssertionFailure() << "live threads while main waited: " << waiting[0]
                                         << "\nwhen it stopped waiting: " << returning[0];
  }
  return ::testing::AssertionSuccess();
}

}  // namespace scenarios
