// ExitProcess: ends the process at once with the code given, whatever its
// other threads are doing: no exit handlers or static destructors run
// while those threads may still use what they would tear down. Output the
// C runtime still buffers is written first, so nothing printed is lost.
//
// exit() called on another thread than the process's first one ends the
// process the same way once the console signals are taken. That is how the
// JVM ends the process on its own shutdown (exit code 130 for a Ctrl-C that
// reached its handler before the console's were installed, or one our
// console handler passed on): from its VM thread, while the program's main
// thread and the console events' threads run on. Exit handlers and static
// destructors would tear down what those threads use (a console event
// waiting for the Java class sleeps in steps through the stand-in's
// records), and under AddressSanitizer the report of that use and the
// exit-time leak check then wait for each other for ever.
#include <stdlib.h>
#include <unistd.h>
#include <windows.h>

#include <cstdio>

#include "process_exit.h"

namespace {

extern "C" void EndAtOnceOffTheFirstThread(int status, void*) {
  if (gettid() == getpid()) return;
  std::fflush(nullptr);
  _exit(status);
}

}  // namespace

extern "C" void WINAPI ExitProcess(UINT uExitCode) {
  std::fflush(nullptr);
  _exit(static_cast<int>(uExitCode));
}

namespace standin {

bool EndExitsOffTheFirstThreadAtOnce() {
  // Exit handlers run last registered first: this one runs before those
  // of everything loaded so far (the JVM, the sanitizer's leak check).
  return on_exit(EndAtOnceOffTheFirstThread, nullptr) == 0;
}

}  // namespace standin
