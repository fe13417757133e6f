// Leak-checker settings built into this test program: fontconfig keeps
// its configuration for the whole process. (The suppression file in the
// test environment is not always applied to discovered tests.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

