// Read by the sanitizer runtime when there is one. The ALSA configuration and plugins that
// PortAudio loads, and JACK's client library, keep their allocations for the life of the process;
// they are not ours. Full unwinding lets the leak checker see through the plugins to the library
// that owns them.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libasound.so\nleak:libjack.so\n";
}
extern "C" const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}
