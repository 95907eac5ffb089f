// One WM_COPYDATA as the receiving window procedure saw it, and what a
// table row expects of one.
#ifndef TESTS_SUITES_LUMBRIX_RECEIVED_H
#define TESTS_SUITES_LUMBRIX_RECEIVED_H

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lumbrixsuite {

struct Received {
  unsigned long long code = 0;  // dwData
  unsigned long size = 0;       // cbData
  std::string bytes;            // the bytes at lpData
  // Whether lpData was null, on a rig that sees the pointer.
  std::optional<bool> dataIsNull;
};

struct Expected {
  enum Data {
    kNoData,  // a null data pointer and size 0
    kBytes,   // exactly these bytes, behind a pointer
    kEmpty,   // size 0, with or without a pointer
  };
  unsigned long long code = 0;
  Data data = kNoData;
  std::string bytes;
};

Expected NoData(unsigned long long theCode);
Expected Bytes(unsigned long long theCode, std::string theBytes);
Expected Empty(unsigned long long theCode);

// The received messages against the expected ones, as test failures.
void ExpectReceived(const std::vector<Received>& theReceived,
                    const std::vector<Expected>& theExpected);

std::ostream& operator<<(std::ostream& theStream, const Received& theReceived);

}  // namespace lumbrixsuite

#endif
