// Standard output of the process, sent once to an anonymous temporary file
// so the usage text neither reaches the terminal nor goes unseen.
#ifndef TESTS_FUZZ_STDOUTCAPTURE_H
#define TESTS_FUZZ_STDOUTCAPTURE_H

#include <string>

// Points file descriptor 1 at the temporary file; false if it cannot.
bool CaptureStdout();

// What was written to standard output since the last call; empties the file.
std::string TakeStdout();

#endif
