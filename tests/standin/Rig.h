// Which rig a test shared by both runs on: the POSIX stand-in or a real
// Win32 (Wine). A row only the stand-in shows (a request it refuses
// because it does not emulate it) says so beside it and runs there only.
#ifndef LAUNCHSVC_TESTS_STANDIN_RIG_H
#define LAUNCHSVC_TESTS_STANDIN_RIG_H

namespace rig {

#ifdef _WIN32
inline constexpr bool kStandin = false;
#else
inline constexpr bool kStandin = true;
#endif

}  // namespace rig

#endif
