/* A jvm.dll of a 32-bit Java runtime, as far as its header goes: built for
 * i386 (PE32), with the invocation interface's entry point, which a 64-bit
 * process can never call. No jni.h: the platform's jni_md.h is an x64 one. */
__declspec(dllexport) int __stdcall JNI_CreateJavaVM(void** vm, void** env, void* args) {
  (void)args;
  *vm = 0;
  *env = 0;
  return -1;
}
