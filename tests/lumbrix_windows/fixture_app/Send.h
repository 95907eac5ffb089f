// The send mode: one WM_COPYDATA from this process to a window of another,
// as the 3D application sends its notifications.
#ifndef LUMBRIX_TESTS_FIXTURE_APP_SEND_H
#define LUMBRIX_TESTS_FIXTURE_APP_SEND_H

#include "Options.h"

namespace fixtureapp {

// Prints "result <n>" (the receiver's answer, in decimal) and returns 0, or
// prints "failed error <n>" and returns 1 when the send failed or timed out.
int Send(const SendOptions& theOptions);

}  // namespace fixtureapp

#endif
