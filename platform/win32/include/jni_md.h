// Machine-dependent JNI types and linkage for a 64-bit Windows JVM.
// Windows is LLP64: `long` is 32 bits wide there, so jint is a long and
// jlong is the compiler's 64-bit integer.
#ifndef LAUNCHSVC_PLATFORM_WIN32_JNI_MD_H
#define LAUNCHSVC_PLATFORM_WIN32_JNI_MD_H

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef long jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
