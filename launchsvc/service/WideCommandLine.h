// The command line in UTF-16, as the system holds it: the form of an
// argument that the ANSI code page cannot hold whole.
#ifndef LAUNCHSVC_SERVICE_WIDECOMMANDLINE_H
#define LAUNCHSVC_SERVICE_WIDECOMMANDLINE_H

#include <vector>

#include "javahost/WideText.h"

using WideArguments = std::vector<WideText>;

// Splits theLine as the C runtime splits the command line for main's argv:
// - the first argument, the program's name, runs to the first blank (space
//   or tab) outside quotes; its quotes only group, its backslashes are
//   plain characters;
// - after it, blanks outside quotes separate arguments; a quote opens or
//   closes a quoted part; inside one, two quotes give one quote and the
//   part goes on;
// - 2n backslashes before a quote give n backslashes, and the quote does
//   as above; 2n+1 give n backslashes and a plain quote; backslashes before
//   anything else are plain.
WideArguments SplitCommandLine(const WCHAR* theLine);

// The process's command line (GetCommandLineW), split so.
WideArguments GetWideArguments();

// theWide[theIndex] when it is the UTF-16 form of theArgv[theIndex], the
// argument main got in the ANSI code page: both lists have theArgc
// arguments and the system's ANSI form of the wide one is the byte one.
// Null otherwise, and for a null theWide.
const WideText* MatchingWideArgument(const WideArguments* theWide, int theArgc,
                                     char* const theArgv[], int theIndex);

#endif
