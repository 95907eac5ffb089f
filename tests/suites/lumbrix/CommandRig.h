// What a rig provides to the command suite: it calls one of Lumbrix's
// command methods the way that rig can (through the real JVM, or with the
// JVM double's env) and reads back what the 3D application's window
// received because of the call.
#ifndef TESTS_SUITES_LUMBRIX_COMMANDRIG_H
#define TESTS_SUITES_LUMBRIX_COMMANDRIG_H

#include <cstdint>
#include <string>
#include <vector>

#include "Received.h"
#include "Rig.h"

namespace lumbrixsuite {

// One call of a command method, with its arguments; the window it goes to
// is the rig's.
struct Command {
  enum Method {
    kSetContext,
    kSetContextNull,  // setContext with a null string
    kUpdate,
    kSetWindowLevel,
    kSetInvert,
    kSetMouseMode,
    kSetVisibility,
    kQuit,
  };

  static Command Context(std::u16string theText);
  static Command ContextNull();
  static Command Update(std::int64_t theParent, std::int32_t theWidth, std::int32_t theHeight);
  static Command WindowLevel(std::int32_t theWidth, std::int32_t theLevel);
  static Command Invert(std::uint8_t theInvert);
  static Command MouseMode(std::int32_t theMode);
  static Command Visibility(std::int32_t theView, std::uint8_t theVisible);
  static Command Quit();

  Method method = kQuit;
  std::u16string text;      // setContext
  std::int64_t parent = 0;  // update
  std::int32_t width = 0;   // update, setWindowLevel
  std::int32_t height = 0;  // update
  std::int32_t level = 0;   // setWindowLevel
  std::int32_t number = 0;  // setMouseMode: the mode; setVisibility: the view
  std::uint8_t flag = 0;    // setInvert, setVisibility: the jboolean byte
};

class CommandRig {
 public:
  virtual ~CommandRig() = default;

  virtual Rig Kind() const = 0;
  // Around each test: the application and its window there, and gone after.
  virtual void SetUp() = 0;
  virtual void TearDown() = 0;
  // Calls the command on the application's window, or on window 0, and
  // answers every WM_COPYDATA the application received because of it, in
  // order. What the rig sees of the call itself (how it was sent, whether
  // the JNI calls were balanced) it checks here.
  virtual std::vector<Received> Run(const Command& theCommand, bool theToApplication) = 0;
};

// The suite's parameter as a failing case prints it.
inline void PrintTo(CommandRig* theRig, std::ostream* theStream) { PrintRig(theRig, theStream); }

}  // namespace lumbrixsuite

#endif
