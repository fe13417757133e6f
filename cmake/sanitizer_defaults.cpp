// Runtime defaults built into every program of the sanitizer tree; the
// ASAN_OPTIONS of the environment still override each one.
//
// intercept_tls_get_addr=0: the runtime's guess at the layout of a dynamic
// TLS block reads the heap header before a block that happens to start 16
// bytes into a page as the block's range, and the leak check at exit then
// crashes reading that range ("Tracer caught signal 11"). The blocks stay
// reachable through the thread's own TLS, which the leak check still reads.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
