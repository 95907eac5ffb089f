// The system texts of the codes the product meets, with their code: the stand-in's
// own wording and the real system's are the same.
#include <gtest/gtest.h>

#include "Rig.h"
#include "log/ErrorText.h"

namespace {

TEST(ErrorTextConformanceTest, SystemWordingWithTheCode) {
  struct Case {
    std::uint32_t code;
    const char* text;
    const char* wineText;  // Wine: its own wording of the same codes
  };
  const Case cases[] = {
      {5, "Access is denied. (5)", "Access denied. (5)"},
      {1060, "The specified service does not exist as an installed service. (1060)",
       "Service does not exist. (1060)"},
      {1063, "The service process could not connect to the service controller. (1063)",
       "Service controller connect failed. (1063)"},
      {0x80070005u, "Access is denied. (-2147024891)", "Access denied. (-2147024891)"},
  };
  for (const Case& c : cases) {
    char buffer[512];
    EXPECT_STREQ(GetErrorText(c.code, buffer, sizeof buffer), rig::kStandin ? c.text : c.wineText);
  }
}

}  // namespace
