// A module with a thread-local slot of its own: loaded at run time, each
// thread's slot lives in a dynamic TLS block the C library allocates.
thread_local void* g_held = nullptr;

extern "C" void** HeldSlot() { return &g_held; }
