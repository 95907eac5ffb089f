// Texts of UTF-16 and UTF-8 in the ANSI code page, the encoding of the log
// and of the command line's byte arguments.
#ifndef LAUNCHSVC_SERVICE_ANSITEXT_H
#define LAUNCHSVC_SERVICE_ANSITEXT_H

#include <windows.h>

#include <cstddef>
#include <string>

// theCount UTF-16 units at theWide as the system gives a command line in
// the ANSI code page: a character it cannot hold becomes its look-alike
// (best fit) or the code page's default character.
std::string SystemAnsiForm(const WCHAR* theWide, std::size_t theCount);

// theUtf8 in the ANSI code page, for the log: a character the code page
// cannot hold becomes '?', never a look-alike that reads as another text.
// Under a UTF-8 code page the text stays as it is, and so does a text
// the system refuses to convert.
std::string LogAnsiForm(const std::string& theUtf8);

#endif
