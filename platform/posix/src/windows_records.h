// What the test API records of the window system. Internal to the library.
#ifndef LAUNCHSVC_STANDIN_WINDOWS_RECORDS_H
#define LAUNCHSVC_STANDIN_WINDOWS_RECORDS_H

#include "standin_testing.h"

namespace standin::windows {

void RecordSendCall(const testing::SendCall& call);

}  // namespace standin::windows

#endif
