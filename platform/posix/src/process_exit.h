// How the stand-in's process ends; internal to the stand-in.
#ifndef LAUNCHSVC_STANDIN_PROCESS_EXIT_H
#define LAUNCHSVC_STANDIN_PROCESS_EXIT_H

namespace standin {

// From this call on, exit() on another thread than the process's first
// ends the process at once with its status, as ExitProcess does: buffered
// output is written, no exit handler or static destructor runs. exit() on
// the first thread ends it as usual. False when it could not be arranged.
bool EndExitsOffTheFirstThreadAtOnce();

}  // namespace standin

#endif
