// What a rig provides to the notification suite: a viewer window that
// Lumbrix listens on for a listener recording what handle(String) gets,
// a WM_COPYDATA sent to it as the 3D application sends it, and what came
// of it.
#ifndef TESTS_SUITES_LUMBRIX_NOTIFICATIONRIG_H
#define TESTS_SUITES_LUMBRIX_NOTIFICATIONRIG_H

#include <string>
#include <vector>

#include "Received.h"
#include "Rig.h"

namespace lumbrixsuite {

struct Notification {
  unsigned long long code = 0;  // dwData
  std::string bytes;            // what lpData points to
  unsigned long size = 0;       // cbData
  bool nullData = false;        // lpData null
};

struct NotificationOutcome {
  bool sent = false;
  // The sender got the answer of the window's own procedure.
  bool answeredByTheWindow = false;
  // The WM_COPYDATA messages the window's own procedure got.
  std::vector<Received> passedOn;
  // The texts the listener's handle(String) got, in order.
  std::vector<std::u16string> handled;
};

class NotificationRig {
 public:
  virtual ~NotificationRig() = default;

  virtual Rig Kind() const = 0;
  virtual void SetUp() = 0;
  virtual void TearDown() = 0;
  // A new listened window and listener for this one notification. What
  // the rig sees of the Java side (threads attached, references given
  // back, no JNI misuse) it checks here.
  virtual NotificationOutcome Send(const Notification& theNotification) = 0;
};

// The suite's parameter as a failing case prints it.
inline void PrintTo(NotificationRig* theRig, std::ostream* theStream) {
  PrintRig(theRig, theStream);
}

}  // namespace lumbrixsuite

#endif
