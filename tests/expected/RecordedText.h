// How the stand-in's record (STANDIN_SCM_RECORD) writes a text: printable
// ASCII but the blank, '\\', '<' and '>' as it is, every other byte as \xNN.
// For the host rig's rows that read the record back.
#ifndef LAUNCHSVC_TESTS_EXPECTED_RECORDEDTEXT_H
#define LAUNCHSVC_TESTS_EXPECTED_RECORDEDTEXT_H

#include <cstdio>
#include <string>

namespace expected {

inline std::string Recorded(const std::string& theText) {
  std::string out;
  for (char c : theText) {
    auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F && c != '\\' && c != '<' && c != '>') {
      out += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    }
  }
  return out;
}

}  // namespace expected

#endif
