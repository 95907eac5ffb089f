/*
 * Makes expected messages, compares received ones with them and prints them readably when a test
 * fails. ExpectReceived checks the count first, then goes through both lists in step, so order
 * matters.
 */
#include "Received.h"

#include <gtest/gtest.h>

#include <sstream>

namespace lumbrixsuite {
namespace {

void PrintBytes(std::ostream& theStream, const std::string& theBytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (char c : theBytes) {
    // Where char is signed, a byte such as 0xE9 is negative; unsigned, it passes the range test
    // correctly and its halves index kDigits, giving \xe9.
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      theStream << c;
    } else {
      theStream << "\\x" << kDigits[byte >> 4] << kDigits[byte & 0x0F];
    }
  }
}

std::string Show(const std::vector<Received>& theReceived) {
  std::ostringstream stream;
  stream << theReceived.size() << " received:";
  for (const Received& received : theReceived) stream << "\n  " << received;
  return stream.str();
}

}  // namespace

Expected NoData(unsigned long long theCode) { return {theCode, Expected::kNoData, ""}; }

Expected Bytes(unsigned long long theCode, std::string theBytes) {
  return {theCode, Expected::kBytes, std::move(theBytes)};
}

Expected Empty(unsigned long long theCode) { return {theCode, Expected::kEmpty, ""}; }

void ExpectReceived(const std::vector<Received>& theReceived,
                    const std::vector<Expected>& theExpected) {
  // A wrong count returns from this function only, so a caller's loop goes on to its next row; it
  // also keeps theReceived[i] within bounds.
  ASSERT_EQ(theReceived.size(), theExpected.size()) << Show(theReceived);
  for (std::size_t i = 0; i < theExpected.size(); ++i) {
    const Received& received = theReceived[i];
    const Expected& expected = theExpected[i];
    EXPECT_EQ(received.code, expected.code) << received;
    EXPECT_EQ(received.size, expected.bytes.size()) << received;
    EXPECT_EQ(received.bytes, expected.bytes) << received;
    // Without a value the rig could not see the pointer, so nothing is claimed about it. kEmpty
    // matches neither branch below, as either pointer will do.
    if (!received.dataIsNull) continue;
    if (expected.data == Expected::kNoData) {
      EXPECT_TRUE(*received.dataIsNull) << "a data pointer came with " << received;
    } else if (expected.data == Expected::kBytes) {
      EXPECT_FALSE(*received.dataIsNull) << "no data pointer came with " << received;
    }
  }
}

std::ostream& operator<<(std::ostream& theStream, const Received& theReceived) {
  theStream << "{code " << theReceived.code << ", size " << theReceived.size << ", \"";
  PrintBytes(theStream, theReceived.bytes);
  theStream << "\"";
  if (theReceived.dataIsNull) theStream << (*theReceived.dataIsNull ? ", null" : ", pointer");
  return theStream << "}";
}

}  // namespace lumbrixsuite
