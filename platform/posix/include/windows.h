// POSIX stand-in for the subset of <windows.h> that the product calls.
// Declarations only; the stand-in library implements them on POSIX.
#ifndef LAUNCHSVC_STANDIN_WINDOWS_H
#define LAUNCHSVC_STANDIN_WINDOWS_H

#include "standin/errors.h"
#include "standin/eventlog.h"
#include "standin/kernel.h"
#include "standin/registry.h"
#include "standin/service.h"
#include "standin/service_config.h"
#include "standin/types.h"
#include "standin/user.h"

#endif
