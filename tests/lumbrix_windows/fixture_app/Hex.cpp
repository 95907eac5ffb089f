/*
 * Converts between raw bytes and hex text, high digit first, so the bytes of a message fit on one
 * line of text.
 */
#include "Hex.h"

namespace fixtureapp {
namespace {

int DigitValue(char theDigit) {
  if (theDigit >= '0' && theDigit <= '9') return theDigit - '0';
  if (theDigit >= 'a' && theDigit <= 'f') return theDigit - 'a' + 10;
  if (theDigit >= 'A' && theDigit <= 'F') return theDigit - 'A' + 10;
  return -1;
}

}  // namespace

std::string HexFromBytes(std::string_view theBytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(theBytes.size() * 2);
  for (char c : theBytes) {
    // Plain char may be signed, and a negative value would index outside kDigits. 0xE9 gives 14
    // and 9, hence "e9".
    auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

std::optional<std::string> BytesFromHex(std::string_view theHex) {
  if (theHex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < theHex.size(); i += 2) {
    int high = DigitValue(theHex[i]);
    int low = DigitValue(theHex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // "4F" gives 4 * 16 + 15 = 79. Empty input gives an empty string, not nullopt.
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

}  // namespace fixtureapp
