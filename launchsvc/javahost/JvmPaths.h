// Whether the paths the JVM is given can be handed to it as they stand: the
// class path and the default properties path are built from the
// executable's own path, and the JVM and the Java application read them as
// text of the ANSI code page.
#ifndef LAUNCHSVC_JAVAHOST_JVMPATHS_H
#define LAUNCHSVC_JAVAHOST_JVMPATHS_H

#include <windows.h>

#include <string>

#include "javahost/WideText.h"

class Logger;

// What keeps the executable's path from being handed to the JVM.
enum class PathFault {
  kNone,
  // It holds characters the ANSI code page cannot represent: its ANSI form
  // names another file, or none.
  kOutsideCodePage,
  // It holds the separator of the JVM's class path, which would cut the
  // class path's entries apart.
  kClassPathSeparator,
};

// theAnsi is the executable's path as the ANSI functions give it, theWide
// the same path as the wide functions give it; an empty theWide (not known)
// leaves the ANSI form to be judged alone.
PathFault FindExecutablePathFault(const std::string& theAnsi, const WideText& theWide,
                                  char theClassPathSeparator);

// Whether theText is text of the ANSI code page: every byte belongs to a
// character of it, and those characters are written back as the same
// bytes.
bool IsAnsiText(const std::string& theText);

// Judges the executable's path and thePropertiesPath before a JVM is made
// of them. theExecutable and theExecutableWide are the executable's path
// in its two forms, as start-up read them (FindExecutablePathFault). 1 when
// both paths can be handed on; 0 after one ERROR line in theLog that says
// what is wrong with which path, and the same sentence on standard error
// (and in *theSentence, if given).
int CheckJvmPaths(Logger& theLog, const std::string& theExecutable,
                  const WideText& theExecutableWide, const char* thePropertiesPath,
                  std::string* theSentence = nullptr);

#endif
