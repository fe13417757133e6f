// Leak-checker settings built into this test program: fontconfig keeps
// its configuration for the whole process. (The suppression file in the
// test environment is not always applied to discovered tests.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

// The sanitizer's tracking of dynamic TLS blocks crashes the leak checker's
// tracer at exit on some memory layouts of this program while GL driver
// threads are alive; the environment's ASAN_OPTIONS do not set it, so this
// default holds.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
