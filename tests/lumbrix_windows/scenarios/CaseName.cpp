/*
 * Copies ASCII letters and digits and uppercases the first after each dropped run, so
 * "setMouseMode minus 1" gives "SetMouseModeMinus1".
 */
#include "CaseName.h"

#include <cctype>

namespace lumbrixtest {

std::string CaseName(const std::string& theDescription) {
  std::string name;
  bool wordStart = true;
  for (char c : theDescription) {
    auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) == 0 || byte >= 0x80) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(byte)) : c;
    wordStart = false;
  }
  return name;
}

}  // namespace lumbrixtest
