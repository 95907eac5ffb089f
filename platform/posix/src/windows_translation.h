// Messages between the two character sets. Internal to the library.
#ifndef LAUNCHSVC_STANDIN_WINDOWS_TRANSLATION_H
#define LAUNCHSVC_STANDIN_WINDOWS_TRANSLATION_H

#include <string>

#include "windows_state.h"

namespace standin::windows {

// Text between the ANSI code page (UTF-8) and UTF-16.
std::u16string AnsiToUnicode(const char* bytes, std::size_t count);
std::string UnicodeToAnsi(const WCHAR* units, std::size_t count);

// Calls the procedure with a message given in one character set
// (fromUnicode: by a W function), translated when the procedure takes the
// other: WM_CHAR and WM_GETTEXT. Every other message passes as it is.
LRESULT CallProcedure(const Procedure& procedure, bool fromUnicode, HWND window, UINT message,
                      WPARAM wParam, LPARAM lParam);

}  // namespace standin::windows

#endif
