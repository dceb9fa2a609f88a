// Qt's libraries are built without frame pointers, so AddressSanitizer's fast
// unwinder stops at the first Qt frame. The screens' tests take the full
// unwinder instead: slower, but a leak report then names the Qt functions it
// comes from, which scripts/lsan.supp needs to single out Qt's own leaks.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
#endif
