// What an installation's private runtime (privatejre) holds as its JVM
// library, in one list for every rig: the host's (the build's JDK and the
// fake libjvm.so files) and the Wine rig's (the jvm.dll double and the
// files beside it). Each rig's installation builder lays out the values it
// can and refuses the others with RefusePrivateJre.
#ifndef LAUNCHSVC_TESTS_SUPPORT_PRIVATEJRE_H
#define LAUNCHSVC_TESTS_SUPPORT_PRIVATEJRE_H

#include <cstdint>
#include <stdexcept>
#include <string>

namespace testsupport {

enum class PrivateJre {
  kScenario,           // a JVM whose Java side plays the scenario: the JDK, or the double
  kNone,               // no JVM library at all
  kWithoutCreate,      // a JVM library without JNI_CreateJavaVM
  kCreateFails,        // a JVM library whose JNI_CreateJavaVM fails
  kUndefinedSymbol,    // a JVM library that imports a function no library defines
  kWithRuntime,        // the double that imports a runtime library, with that library beside it
  kRuntimeMissing,     // a JVM library that imports a library of its own, not laid out
  kNotALibrary,        // a text file in the JVM library's place
  kEmpty,              // an empty file in the JVM library's place
  kCut,                // the first `length` bytes of the rig's JVM library
  kPatched,            // the JDK's JVM library with the 16-bit field at `at` set to `value`
  k32Bit,              // a 32-bit library (on the host, only its ELF header)
  kProgram,            // a program (the JDK's java) in the JVM library's place
  kOnlyBesideProgram,  // none in privatejre; the double beside launchsvc.exe
  kOnlyOnPath,         // none in privatejre; the double in a folder on the run's PATH
};

inline const char* PrivateJreName(PrivateJre theJre) {
  switch (theJre) {
    case PrivateJre::kScenario: return "the scenario's JVM";
    case PrivateJre::kNone: return "no JVM library";
    case PrivateJre::kWithoutCreate: return "a JVM library without JNI_CreateJavaVM";
    case PrivateJre::kCreateFails: return "a JVM library whose JNI_CreateJavaVM fails";
    case PrivateJre::kUndefinedSymbol: return "a JVM library with an undefined symbol";
    case PrivateJre::kWithRuntime: return "the double with its runtime library";
    case PrivateJre::kRuntimeMissing: return "a JVM library without its runtime library";
    case PrivateJre::kNotALibrary: return "a text file";
    case PrivateJre::kEmpty: return "an empty file";
    case PrivateJre::kCut: return "a cut JVM library";
    case PrivateJre::kPatched: return "a patched JVM library";
    case PrivateJre::k32Bit: return "a 32-bit library";
    case PrivateJre::kProgram: return "a program";
    case PrivateJre::kOnlyBesideProgram: return "a JVM library beside the program only";
    case PrivateJre::kOnlyOnPath: return "a JVM library on PATH only";
  }
  return "an unknown value";
}

// A PrivateJre with the numbers kCut and kPatched need; any PrivateJre
// converts to one.
struct PrivateJreContent {
  PrivateJre jre = PrivateJre::kScenario;
  std::uint64_t length = 0;  // kCut: how many bytes are kept
  std::uint64_t at = 0;      // kPatched: where the field is
  std::uint16_t value = 0;   // kPatched: its new value (little-endian)

  PrivateJreContent(PrivateJre theJre = PrivateJre::kScenario) : jre(theJre) {}
  static PrivateJreContent Cut(std::uint64_t theLength) {
    PrivateJreContent content(PrivateJre::kCut);
    content.length = theLength;
    return content;
  }
  static PrivateJreContent Patched(std::uint64_t theAt, std::uint16_t theValue) {
    PrivateJreContent content(PrivateJre::kPatched);
    content.at = theAt;
    content.value = theValue;
    return content;
  }
};

// A rig's builder's answer to a value it cannot lay out.
[[noreturn]] inline void RefusePrivateJre(const char* theRig, PrivateJre theJre) {
  throw std::invalid_argument(std::string("the ") + theRig + " rig cannot lay out privatejre as " +
                              PrivateJreName(theJre));
}

}  // namespace testsupport

#endif
