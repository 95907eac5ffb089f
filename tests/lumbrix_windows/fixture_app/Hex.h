// Bytes as hex digits and back.
#ifndef LUMBRIX_TESTS_FIXTURE_APP_HEX_H
#define LUMBRIX_TESTS_FIXTURE_APP_HEX_H

#include <optional>
#include <string>
#include <string_view>

namespace fixtureapp {

// Two lower-case digits per byte.
std::string HexFromBytes(std::string_view theBytes);

// Two digits of either case per byte; none for an odd count or a non-digit.
std::optional<std::string> BytesFromHex(std::string_view theHex);

}  // namespace fixtureapp

#endif
