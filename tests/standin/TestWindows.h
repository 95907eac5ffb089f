// Windows for the tests both rigs run: made with the stand-in's test API
// on the host, with CreateWindowExA on Windows.
#ifndef LAUNCHSVC_TESTS_STANDIN_TEST_WINDOWS_H
#define LAUNCHSVC_TESTS_STANDIN_TEST_WINDOWS_H

#include <windows.h>

#include <string>

namespace testwindows {

// A window owned by the calling thread, with the title, below the parent
// when one is given (after its existing children); DefWindowProcA is its
// procedure. Null, with the last error set, when it cannot be made.
HWND Create(const std::string& title, HWND parent = nullptr);

}  // namespace testwindows

#endif
