// The stand-in's ANSI code page and its readings of host texts; internal
// to the library.
#ifndef LAUNCHSVC_STANDIN_CODE_PAGES_H
#define LAUNCHSVC_STANDIN_CODE_PAGES_H

#include <windows.h>

#include <string>

namespace standin {

// The code page for a character set as nl_langinfo(CODESET) names it:
// 65001 for UTF-8, 20127 for ANSI_X3.4-1968, 28591 for ISO-8859-1, 28605
// for ISO-8859-15, and 20127 for any other.
UINT CodePageOfCharacterSet(const std::string& theCharacterSet);

// GetACP's code page.
UINT AnsiCodePage();

}  // namespace standin

#endif
