/* Where a launcher's time to main goes: preloaded (LD_PRELOAD) into launchsvc
 * or the java launcher by bench/console_start.sh, it appends
 * "<event> <ns since the epoch>" lines to the file BENCH_PHASES_FILE names,
 * for these events:
 *   loaded          its constructor runs: the program and its libraries are
 *                   mapped and relocated
 *   jvm-open-start  dlopen of libjvm.so called
 *   jvm-open-end    dlopen of libjvm.so returned
 *   create-start    JNI_CreateJavaVM called
 *   create-end      JNI_CreateJavaVM returned
 * Both launchers reach JNI_CreateJavaVM through dlsym on libjvm's handle,
 * so dlsym hands out a wrapper in its place. The stand-in's GetProcAddress
 * checks with dladdr1 that a symbol lies in the module asked for, so
 * dladdr1 answers for the wrapper as for the JVM's own function.
 *
 * C, not C++: a preloaded C++ library would load libstdc++ into the java
 * launcher before libjvm does, and move that time between its phases. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <jni.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef jint(JNICALL* CreateJavaVm)(JavaVM**, void**, void*);

static CreateJavaVm realCreate;

static void Stamp(const char* event) {
  const char* file = getenv("BENCH_PHASES_FILE");
  if (file == NULL || *file == '\0') return;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  FILE* out = fopen(file, "a");
  if (out == NULL) return;
  fprintf(out, "%s %lld\n", event, (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
  fclose(out);
}

__attribute__((constructor)) static void Loaded(void) { Stamp("loaded"); }

static jint JNICALL TimedCreate(JavaVM** vm, void** env, void* args) {
  Stamp("create-start");
  jint result = realCreate(vm, env, args);
  Stamp("create-end");
  return result;
}

void* dlopen(const char* file, int mode) {
  static void* (*real)(const char*, int);
  if (real == NULL) real = (void* (*)(const char*, int))dlsym(RTLD_NEXT, "dlopen");
  int jvm = file != NULL && strstr(file, "libjvm.so") != NULL;
  if (jvm) Stamp("jvm-open-start");
  void* library = real(file, mode);
  if (jvm) Stamp("jvm-open-end");
  return library;
}

void* dlsym(void* library, const char* name) {
  static void* (*real)(void*, const char*);
  if (real == NULL) real = (void* (*)(void*, const char*))dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
  if (real == NULL) {
    real = (void* (*)(void*, const char*))dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
  }
  void* address = real(library, name);
  if (address != NULL && strcmp(name, "JNI_CreateJavaVM") == 0) {
    realCreate = (CreateJavaVm)address;
    return (void*)TimedCreate;
  }
  return address;
}

int dladdr1(const void* address, Dl_info* info, void** extra, int flags) {
  static int (*real)(const void*, Dl_info*, void**, int);
  if (real == NULL) real = (int (*)(const void*, Dl_info*, void**, int))dlsym(RTLD_NEXT, "dladdr1");
  if (address == (const void*)TimedCreate && realCreate != NULL) address = (const void*)realCreate;
  return real(address, info, extra, flags);
}
