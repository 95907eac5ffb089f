// Test windows on the stand-in: its test API makes them.
#include <standin_testing.h>

#include "TestWindows.h"

namespace testwindows {

HWND Create(const std::string& title, HWND parent) {
  standin::testing::WindowOptions options;
  options.title = title;
  options.parent = parent;
  return standin::testing::CreateTestWindow(options);
}

}  // namespace testwindows
