// Read by ThreadSanitizer at start-up, when the program is built with it:
// every test program, and the game itself in the ThreadSanitizer build.

extern "C" const char* __tsan_default_options() { return "second_deadlock_stack=1"; }
// Mesa's software driver and the LLVM it compiles shaders with are built
// without ThreadSanitizer, which then takes their own threads' locking for
// races and their lock order for deadlocks; those are the driver's.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:swrast_dri.so\n"
         "race:swrast_dri.so\n"
         "called_from_lib:libgallium\n"
         "deadlock:libEGL_mesa.so\n"
         "deadlock:libLLVM\n";
}
