// Keeps a Wine prefix's system processes alive for a whole test run.
//
// Wine starts services.exe and its companions with the standard handles of
// the first program that needs them. Started by a test, they would hold the
// test's output pipes open after it ended and ctest would wait for them.
// The rig starts this program first, detached from every pipe, so those
// processes inherit nothing of a test; it sleeps until the rig stops the
// prefix.
#include <windows.h>

int main() {
  Sleep(INFINITE);
  return 0;
}
