#include "service/FailureEvents.h"

#include <cstdio>
#include <vector>

#include "failures/FailureCauses.h"
#include "javahost/ServiceExitCodes.h"
#include "log/EventLog.h"
#include "service/EventMessages.h"
#include "service/OrbentService.h"

namespace {

// A text as a log line holds it (Logger.h): carriage return as \r, line
// feed as \n, other control bytes as \xNN, so that an entry's strings read
// as the lines of the log do.
std::string AsLogged(const char* theText) {
  std::string out;
  if (theText == nullptr) return out;
  for (const char* p = theText; *p != '\0'; ++p) {
    // Unsigned, because a plain char may be signed: a byte from 0x80 up would then be negative,
    // pass the test for below 0x20 and be escaped as a control byte.
    auto byte = static_cast<unsigned char>(*p);
    if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || byte == 0x7F) {
      // Room for four characters and the terminator; byte 0x07 becomes \x07.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += *p;
    }
  }
  return out;
}

void Report(const OrbentService& theRecord, DWORD theEventId, const std::string& theCauseLine) {
  EventSource source(theRecord.GetServiceName(), theRecord.GetLogger());
  source.Report(EVENTLOG_ERROR_TYPE, theEventId,
                {AsLogged(theRecord.GetDisplayName()), AsLogged(theRecord.GetServiceName()),
                 AsLogged(theCauseLine.c_str())});
}

}  // namespace

DWORD FailureEventId(DWORD theExitCode) {
  for (const FailureCause& cause : kFailureCauses) {
    if (cause.code == theExitCode) return cause.eventId;
  }
  return 0;
}

void ReportFailureEvent(const OrbentService& theRecord, DWORD theExitCode,
                        const std::string& theCauseLine) {
  DWORD id = FailureEventId(theExitCode);
  if (id != 0) Report(theRecord, id, theCauseLine);
}

void ReportControlHandlerFailureEvent(const OrbentService& theRecord,
                                      const std::string& theCauseLine) {
  // This failure has its message fixed here, so it needs no exit code and skips the lookup.
  Report(theRecord, MSG_CONTROL_HANDLER_NOT_REGISTERED, theCauseLine);
}
