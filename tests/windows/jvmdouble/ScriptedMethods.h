// The Java side of the double: what the methods of its classes do when a
// program calls them. main, cleanup and proc_info of the main class follow
// the scenario and leave their lines in the record.
#ifndef JVMDOUBLE_SCRIPTEDMETHODS_H
#define JVMDOUBLE_SCRIPTEDMETHODS_H

#include <jni.h>

#include "Invocation.h"
#include "Objects.h"

namespace jvmdouble {

// The double's parts live in jnidouble; this build adds its own.
using namespace jnidouble;

namespace scripted {

// com/talvik/service/ServiceShell
jvalue Main(Invocation& theCall);
jvalue Cleanup(Invocation& theCall);
jvalue ProcInfo(Invocation& theCall);

// java/awt/Canvas and the listener classes (ViewerClasses.cpp).
// Constructors: a canvas keeps nothing; a listener its parent component and
// its tag, or only its tag.
jvalue CanvasInit(Invocation& theCall);
jvalue ListenerInit(Invocation& theCall);
jvalue TagInit(Invocation& theCall);
jvalue ListenerGetParent(Invocation& theCall);
// "handle <tag> thread=<name> units=<UTF-16 units in hex> text=<UTF-8>", or
// "... text=null" for a null string.
jvalue RecordHandle(Invocation& theCall);
// As RecordHandle, then throws java/lang/RuntimeException.
jvalue ThrowFromHandle(Invocation& theCall);
// A native method: the function RegisterNatives bound to it, which must
// take one reference and return void; unbound, it throws
// java/lang/UnsatisfiedLinkError.
jvalue CallNative(Invocation& theCall);

}  // namespace scripted

}  // namespace jvmdouble

#endif
