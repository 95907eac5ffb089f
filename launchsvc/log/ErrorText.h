// System error texts for the ends of ERROR lines.
#ifndef LAUNCHSVC_LOG_ERRORTEXT_H
#define LAUNCHSVC_LOG_ERRORTEXT_H

#include <cstdint>

// Writes the system's text for theCode without its line end, then " (code)",
// into theBuffer of theSize bytes; an unknown code or a text that does not
// fit gives the empty string. Returns theBuffer.
char* GetErrorText(std::uint32_t theCode, char* theBuffer, int theSize);

#endif
