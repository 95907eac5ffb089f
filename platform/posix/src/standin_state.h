// State that several parts of the stand-in share; internal to the library.
#ifndef LAUNCHSVC_STANDIN_STATE_H
#define LAUNCHSVC_STANDIN_STATE_H

#include <windows.h>

#include <string>

namespace standin {

// The directory SetDllDirectoryA last set: searched for libraries by name.
std::string CurrentDllDirectory();

// A host text (a file name, say) in UTF-16, read in the ANSI code page;
// bytes that are no character of it become U+FFFD (code_pages.cpp).
std::u16string WideFromHostText(const std::string& theText);

// The default root of FOLDERID_LocalAppDataLow: $HOME/.local/share/LocalLow,
// empty without a home.
std::string DefaultLocalAppDataLowRoot();

// Whether the process has a console (AllocConsole, FreeConsole).
void SetConsolePresent(bool present);

// Sets the thread's last error to theCode with theText as what
// FormatMessageA gives for that code, as long as the last error stays
// theCode: the system's own account of a failure, such as dlerror's,
// where no Win32 text says as much.
void SetLastErrorWithText(DWORD theCode, const std::string& theText);
// The text SetLastErrorWithText gave theCode (cut to 2047 bytes), while it
// is the last error; nullptr otherwise.
const char* LastErrorText(DWORD theCode);

// Maps a POSIX errno value to the Win32 error code the system would report.
DWORD Win32ErrorFromErrno(int error);

}  // namespace standin

#endif
