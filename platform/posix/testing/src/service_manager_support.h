// The parts of the control manager's test support that only its own files
// share: clearing what it recorded and answered, and the record's number
// and handle texts.
#ifndef LAUNCHSVC_STANDIN_SERVICE_MANAGER_SUPPORT_H
#define LAUNCHSVC_STANDIN_SERVICE_MANAGER_SUPPORT_H

#include <windows.h>

#include <optional>
#include <string>

namespace standin::scm {

// Where the record goes from now on; none: nowhere.
void SetRecordFile(std::optional<std::string> path);
std::string HexNumber(DWORD value);
std::string HandleText(const void* handle);
void ClearCalls();
void ClearAnswers();

}  // namespace standin::scm

#endif
