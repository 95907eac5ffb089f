// The stand-in carries the system's own wording for the codes it knows.
#include <gtest/gtest.h>

#include "log/ErrorText.h"

namespace {

TEST(ErrorTextStandinTest, SystemWordingWithTheCode) {
  struct Case {
    std::uint32_t code;
    const char* text;
  };
  const Case cases[] = {
      {5, "Access is denied. (5)"},
      {1060, "The specified service does not exist as an installed service. (1060)"},
      {1063, "The service process could not connect to the service controller. (1063)"},
      {0x80070005u, "Access is denied. (-2147024891)"},
  };
  for (const Case& c : cases) {
    char buffer[512];
    EXPECT_STREQ(GetErrorText(c.code, buffer, sizeof buffer), c.text);
  }
}

}  // namespace
