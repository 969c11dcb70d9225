// glibc keeps the LOCPATH search list of setlocale for the life of the process; the locale tests
// build a German locale in a private folder and point LOCPATH at it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:__argz_add_sep\n";
}
