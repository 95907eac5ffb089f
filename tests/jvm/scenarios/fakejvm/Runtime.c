/* The runtime library NeedsRuntime.c imports; never laid out beside it. */
int fake_jvm_runtime_answer(void) { return -1; }
