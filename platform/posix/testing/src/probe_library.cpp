// Loaded by the stand-in's library tests: one function of its own, and a
// dependency (the C library) whose functions it does not export itself.
#include <cstdio>

extern "C" int standin_probe_answer() { return 42; }

extern "C" int standin_probe_print(const char* text) { return std::puts(text); }
