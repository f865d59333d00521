// Runs here use Mesa's software GL driver, which does not free everything it
// allocates (its multisample buffers among them), and which is unloaded when
// SDL closes video at the end of each run. Unloaded, LeakSanitizer no longer
// sees the driver's own globals and reports the blocks they point to as well.
// So: keep the driver mapped for the life of the program, and leave leaks
// allocated inside the driver to its authors.

#include <dlfcn.h>

namespace {

[[gnu::constructor]] void keepSoftwareGLDriverLoaded() {
  const char* const candidates[] = {
      "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
      "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
      "/usr/lib/dri/swrast_dri.so",
  };
  for (const char* path : candidates) {
    if (dlopen(path, RTLD_LAZY | RTLD_NODELETE)) {
      return;
    }
  }
}

} // namespace

// Read by LeakSanitizer when the program is built with it.
extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\n"; }
// The suppressions work silently: runs that check their standard error see
// no summary of them.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
