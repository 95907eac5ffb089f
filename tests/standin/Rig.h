// Which rig a test shared by both runs on: the POSIX stand-in or a real
// Win32 (Wine). A row only the stand-in shows (a request it refuses
// because it does not emulate it, or an answer Wine gives otherwise) is
// marked kStandinOnly, with the reason beside it, and runs there only.
#ifndef LAUNCHSVC_TESTS_STANDIN_RIG_H
#define LAUNCHSVC_TESTS_STANDIN_RIG_H

namespace rig {

#ifdef _WIN32
inline constexpr bool kStandin = false;
#else
inline constexpr bool kStandin = true;
#endif

// The rigs a row of a shared table runs on.
enum class Rows { kBothRigs, kStandinOnly };
inline constexpr Rows kBothRigs = Rows::kBothRigs;
inline constexpr Rows kStandinOnly = Rows::kStandinOnly;

// Whether a row marked theRigs runs on this rig.
constexpr bool RunsHere(Rows theRigs) { return kStandin || theRigs == Rows::kBothRigs; }

}  // namespace rig

#endif
