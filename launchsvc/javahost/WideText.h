// Text in UTF-16, as the wide functions of the system give and take it.
#ifndef LAUNCHSVC_JAVAHOST_WIDETEXT_H
#define LAUNCHSVC_JAVAHOST_WIDETEXT_H

#include <windows.h>

#include <string>

using WideText = std::basic_string<WCHAR>;

#endif
