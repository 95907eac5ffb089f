/* A host of nothing but the JVM, for bench/console_start.sh: how soon any
 * launcher of this JVM, with these options, can reach main. It loads libjvm
 * by the path given, creates the JVM on the main thread with the class path
 * as its only option (as launchsvc does) and calls the class's static
 * main(String[]) with the remaining arguments, either
 *   same      on the thread that created the JVM, as the java launcher does,
 *   attached  on a new thread with a 1 MB stack, attached for it and
 *             detached after it, as launchsvc does.
 * The process then ends without destroying the JVM, as launchsvc's does.
 *
 *   bare_host same|attached <libjvm.so> <class path> <class> [argument...]
 *
 * C, not C++, so that nothing but libc is loaded before libjvm. Not a test
 * and not part of the product. */
#include <dlfcn.h>
#include <jni.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef jint(JNICALL* CreateJavaVm)(JavaVM**, void**, void*);

static JavaVM* theVm;
static const char* theClass;
static int theArgumentCount;
static char** theArguments;

static int Fail(const char* what) {
  fprintf(stderr, "bare_host: %s\n", what);
  return 1;
}

/* Runs main; 0 when it was called and threw nothing. */
static int RunMain(JNIEnv* env) {
  jstring empty = (*env)->NewStringUTF(env, "");
  if (empty == NULL) return Fail("no string");
  jobjectArray arguments =
      (*env)->NewObjectArray(env, theArgumentCount, (*env)->GetObjectClass(env, empty), NULL);
  if (arguments == NULL) return Fail("no argument array");
  for (int i = 0; i < theArgumentCount; ++i) {
    (*env)->SetObjectArrayElement(env, arguments, i, (*env)->NewStringUTF(env, theArguments[i]));
  }
  jclass mainClass = (*env)->FindClass(env, theClass);
  if (mainClass == NULL) return Fail("main class not found");
  jmethodID main = (*env)->GetStaticMethodID(env, mainClass, "main", "([Ljava/lang/String;)V");
  if (main == NULL) return Fail("no main(String[])");
  (*env)->CallStaticVoidMethod(env, mainClass, main, arguments);
  if ((*env)->ExceptionCheck(env)) {
    (*env)->ExceptionDescribe(env);
    return 1;
  }
  fflush(stdout);
  return 0;
}

static void* ApplicationThread(void* result) {
  JNIEnv* env = NULL;
  JavaVMAttachArgs attach = {JNI_VERSION_1_8, NULL, NULL};
  if ((*theVm)->AttachCurrentThread(theVm, (void**)&env, &attach) != JNI_OK) {
    *(int*)result = Fail("attach failed");
    return NULL;
  }
  *(int*)result = RunMain(env);
  (*theVm)->DetachCurrentThread(theVm);
  return NULL;
}

int main(int argc, char* argv[]) {
  if (argc < 5 || (strcmp(argv[1], "same") != 0 && strcmp(argv[1], "attached") != 0)) {
    fputs("usage: bare_host same|attached <libjvm.so> <class path> <class> [argument...]\n",
          stderr);
    return 2;
  }
  theClass = argv[4];
  theArgumentCount = argc - 5;
  theArguments = argv + 5;

  void* library = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) return Fail(dlerror());
  CreateJavaVm create = (CreateJavaVm)dlsym(library, "JNI_CreateJavaVM");
  if (create == NULL) return Fail("no JNI_CreateJavaVM");

  static const char kPrefix[] = "-Djava.class.path=";
  char* classPath = malloc(sizeof kPrefix + strlen(argv[3]));
  if (classPath == NULL) return Fail("out of memory");
  strcpy(classPath, kPrefix);
  strcat(classPath, argv[3]);
  JavaVMOption option = {classPath, NULL};
  JavaVMInitArgs args = {JNI_VERSION_1_8, 1, &option, JNI_TRUE};
  JNIEnv* env = NULL;
  if (create(&theVm, (void**)&env, &args) != JNI_OK) return Fail("no JVM");

  if (strcmp(argv[1], "same") == 0) return RunMain(env);

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 1 << 20);
  pthread_t thread;
  int result = 1;
  if (pthread_create(&thread, &attributes, ApplicationThread, &result) != 0) {
    return Fail("no thread");
  }
  pthread_join(thread, NULL);
  return result;
}
