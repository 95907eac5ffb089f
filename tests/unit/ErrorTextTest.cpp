// System error texts at the end of ERROR lines.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "log/ErrorText.h"

namespace {

// The system's own text for a code, as FormatMessageA gives it.
std::string SystemText(DWORD code) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address here,
  // hence the cast of a pointer to the pointer and the LocalFree below. A code without a text
  // gives n = 0 and an empty string.
  LPSTR text = nullptr;
  DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string result = n != 0 ? std::string(text, n) : std::string();
  if (text != nullptr) LocalFree(text);
  return result;
}

TEST(ErrorTextTest, AccessDeniedIsTheSystemTextWithoutLineEndThenTheCode) {
  std::string system = SystemText(ERROR_ACCESS_DENIED);
  ASSERT_GE(system.size(), 2u);
  // Both assertions guard the substr calls: on a text shorter than two characters, size() - 2
  // would wrap round.
  ASSERT_EQ(system.substr(system.size() - 2), "\r\n");
  char buffer[512];
  EXPECT_EQ(std::string(GetErrorText(ERROR_ACCESS_DENIED, buffer, sizeof buffer)),
            system.substr(0, system.size() - 2) + " (5)");
}

TEST(ErrorTextTest, ResultIsTheCallersBuffer) {
  char buffer[512];
  // Both sides are char pointers, so this compares addresses, not text.
  EXPECT_EQ(GetErrorText(ERROR_ACCESS_DENIED, buffer, sizeof buffer), buffer);
}

TEST(ErrorTextTest, BufferMustHoldTextPlusFourteenBytes) {
  for (DWORD code : {ERROR_ACCESS_DENIED, ERROR_SERVICE_DOES_NOT_EXIST,
                     ERROR_FAILED_SERVICE_CONTROLLER_CONNECT}) {
    // Counts the closing line end too, although the result leaves it out.
    const int n = static_cast<int>(SystemText(code).size());
    ASSERT_GT(n, 0) << code;
    char buffer[512];
    // Without this fill, an empty result could be a leftover; now the terminator must have been
    // written by the call.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_STREQ(GetErrorText(code, buffer, n + 13), "") << code;
    EXPECT_STRNE(GetErrorText(code, buffer, n + 14), "") << code;
  }
}

TEST(ErrorTextTest, UnknownCodeGivesTheEmptyString) {
  // The old content must be overwritten, not left in place.
  char buffer[512] = "previous";
  EXPECT_STREQ(GetErrorText(0x2000FFFFu, buffer, sizeof buffer), "");
}

TEST(ErrorTextTest, CodeIsPrintedAsASignedNumber) {
  // A code with its highest bit set that the system has a text for:
  // HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED).
  const DWORD code = 0x80070005u;
  std::string system = SystemText(code);
  if (system.empty()) GTEST_SKIP() << "no system text for 0x80070005 on this platform";
  char buffer[512];
  std::string text = GetErrorText(code, buffer, sizeof buffer);
  // As a signed 32-bit number 0x80070005 is 2147942405 - 4294967296 = -2147024891. The suffix is
  // 14 characters: a space, two brackets, the minus and ten digits.
  EXPECT_EQ(text.substr(text.size() - 14), " (-2147024891)");
}

}  // namespace
