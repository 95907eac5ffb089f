#include "ScenarioRecord.h"

#include <cstdio>

#include "Installation.h"

namespace scenarios {

ScenarioRecord::ScenarioRecord(const std::filesystem::path& theFile) {
  std::string text = ReadFile(theFile);
  std::size_t start = 0;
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

std::string EscapedLatin1(const std::string& theBytes) {
  std::string escaped;
  for (char c : theBytes) {
    auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F && code != '\\') {
      escaped += c;
    } else {
      char unit[8];
      std::snprintf(unit, sizeof unit, "\\u%04x", code);
      escaped += unit;
    }
  }
  return escaped;
}

}  // namespace scenarios
