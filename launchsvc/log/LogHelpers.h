// The log lines written the same way all over launchsvc: a DEBUG trace of
// one text, an ERROR line of one text, and an ERROR line that ends in the
// system's text for an error code.
#ifndef LAUNCHSVC_LOG_LOGHELPERS_H
#define LAUNCHSVC_LOG_LOGHELPERS_H

#include <cstdint>

#include "log/ErrorText.h"
#include "log/Logger.h"

// The system's text for theCode, as GetErrorText writes it, taken when the
// object is made: before the line it ends is begun, so nothing done for the
// line can change the last error first.
class SystemErrorText {
 public:
  explicit SystemErrorText(std::uint32_t theCode) {
    GetErrorText(theCode, itsText, sizeof itsText);
  }
  const char* c_str() const { return itsText; }

 private:
  char itsText[512];
};

inline void Debug(Logger& theLog, const char* theText) {
  theLog.BeginLine(LOG_DEBUG).Append(theText).EndLine(LOG_DEBUG);
}

// A request without a log writes nothing.
inline void Debug(Logger* theLog, const char* theText) {
  if (theLog != nullptr) Debug(*theLog, theText);
}

inline void ErrorLine(Logger& theLog, const char* theText) {
  theLog.BeginLine(LOG_ERROR).Append(theText).EndLine(LOG_ERROR);
}

// ERROR theSentence + theFailedCall + the system's text for theCode, e.g.
// "Failed to open SCM. " "OpenSCManager() failed: " "Access is denied. (5)".
inline void ErrorLine(Logger& theLog, const char* theSentence, const char* theFailedCall,
                      std::uint32_t theCode) {
  SystemErrorText text(theCode);
  theLog.BeginLine(LOG_ERROR)
      .Append(theSentence)
      .Append(theFailedCall)
      .Append(text.c_str())
      .EndLine(LOG_ERROR);
}

#endif
