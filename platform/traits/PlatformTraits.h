// The genuine differences between Windows and the POSIX host build, and the
// only place in the product where the platform is tested by the preprocessor.
#ifndef LAUNCHSVC_PLATFORM_TRAITS_H
#define LAUNCHSVC_PLATFORM_TRAITS_H

#include <cstdio>
#include <ctime>

namespace platform {

// How paths are joined and lists of paths separated.
struct PathStyle {
  char separator;           // between the steps of a path
  char classPathSeparator;  // between the entries of a Java class path
  bool resolveParentSteps;  // fold "name/.." lexically after joining
  // Where the private Java runtime keeps its JVM library, relative to the
  // executable's file path (written with backslashes).
  const char* jvmLibraryRelative;
};

// Windows resolves "file\.." itself, so paths keep their ".." steps there.
inline constexpr PathStyle kWindowsPathStyle{'\\', ';', false, "..\\..\\privatejre\\bin\\server"};
// POSIX cannot step out of a file name ("launchsvc/.." fails with ENOTDIR),
// so joined paths are folded lexically.
inline constexpr PathStyle kPosixPathStyle{'/', ':', true, "..\\..\\privatejre\\lib\\server"};

// The line end of the platform's text files, which the log writes itself
// (its file is written as bytes, with no text-mode translation).
inline constexpr const char kWindowsLineEnd[] = "\r\n";
inline constexpr const char kPosixLineEnd[] = "\n";

// Whether a write through an append-only file handle is promised to land
// at the end of the file in one step, whatever other processes append at
// the same time. POSIX promises it for O_APPEND on every file. Windows
// promises of FILE_APPEND_DATA only that writes to local files do not
// overwrite existing data, and Wine's appends find the end and write there
// in two steps; there, writers of a shared file hold a lock for each write.
inline constexpr bool kWindowsAppendsAreAtomic = false;
inline constexpr bool kPosixAppendsAreAtomic = true;

// The file format of the platform's libraries, read from a library's header
// before it is loaded, the processor a library must be built for, and how a
// diagnosis names a library of that format and that processor.
enum class LibraryFormat {
  kPortableExecutable,  // PE; a 64-bit one is PE32+
  kElf,                 // ELF; a 64-bit one is ELFCLASS64
};
struct LibraryImageStyle {
  LibraryFormat format;
  const char* name;        // completes "... is not "
  unsigned short machine;  // the header's machine of a library this process can load
  const char* processor;   // completes "... a 64-bit Java runtime for "
};
// IMAGE_FILE_MACHINE_AMD64.
inline constexpr LibraryImageStyle kWindowsLibraryImage{LibraryFormat::kPortableExecutable,
                                                        "a Windows DLL", 0x8664, "x64"};
// EM_X86_64: the host build is made for x86-64.
inline constexpr LibraryImageStyle kPosixLibraryImage{LibraryFormat::kElf, "an ELF shared library",
                                                      62, "x86-64"};

#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = kWindowsPathStyle;
inline constexpr LibraryImageStyle kNativeLibraryImage = kWindowsLibraryImage;
inline constexpr bool kAppendsAreAtomic = kWindowsAppendsAreAtomic;
inline constexpr const char* kTextLineEnd = kWindowsLineEnd;
inline constexpr const char* kJvmLibraryName = "jvm.dll";
inline void LocalTime(std::time_t when, std::tm& local) { localtime_s(&local, &when); }
// Puts the C runtime's standard stream on its descriptor. A process started
// without standard handles (a service) has msvcrt's stdout and stderr on
// no descriptor at all under Wine, as under Windows' newer runtime, and
// neither _dup2 nor freopen moves them then (Wine's freopen refuses such a
// stream); msvcrt's FILE record is public, so the stream is pointed at it.
inline void PutStreamOnDescriptor(std::FILE* stream, int descriptor) {
  if (_fileno(stream) < 0) stream->_file = descriptor;
}
#else
inline constexpr PathStyle kNativePathStyle = kPosixPathStyle;
inline constexpr LibraryImageStyle kNativeLibraryImage = kPosixLibraryImage;
inline constexpr bool kAppendsAreAtomic = kPosixAppendsAreAtomic;
inline constexpr const char* kTextLineEnd = kPosixLineEnd;
inline constexpr const char* kJvmLibraryName = "libjvm.so";
inline void LocalTime(std::time_t when, std::tm& local) { localtime_r(&when, &local); }
// A POSIX stream always writes to its descriptor.
inline void PutStreamOnDescriptor(std::FILE*, int) {}
#endif

}  // namespace platform

#endif
