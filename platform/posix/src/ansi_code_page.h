// The stand-in's ANSI code page; internal to the library.
#ifndef LAUNCHSVC_STANDIN_ANSI_CODE_PAGE_H
#define LAUNCHSVC_STANDIN_ANSI_CODE_PAGE_H

#include <windows.h>

namespace standin {

// GetACP's code page: that of the character set of the locale the
// environment names.
UINT AnsiCodePage();

}  // namespace standin

#endif
