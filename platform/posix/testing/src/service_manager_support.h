// The parts of the control manager's test support that only its own files
// share: clearing what it recorded and answered. The record's number and
// handle texts are in support_hooks.h, which the emulation shares too.
#ifndef LAUNCHSVC_STANDIN_SERVICE_MANAGER_SUPPORT_H
#define LAUNCHSVC_STANDIN_SERVICE_MANAGER_SUPPORT_H

#include <windows.h>

#include <optional>
#include <string>

#include "support_hooks.h"

namespace standin::scm {

// Where the record goes from now on; none: nowhere.
void SetRecordFile(std::optional<std::string> path);
void ClearCalls();
void ClearAnswers();

}  // namespace standin::scm

#endif
