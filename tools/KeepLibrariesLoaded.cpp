// Part of every sanitizer and fuzz program (cmake/GameTargets.cmake adds it
// beside the leak suppressions): a library the program loads stays loaded
// until the program ends. An unloaded library takes the roots of its one-time
// allocations with it (Mesa's software rasteriser keeps its processor
// topology that way), and the leak checker at exit then reports those blocks
// from an "unknown module" that no suppression can name, while the library
// still mapped holds them and names every frame. Defined in the program, this
// comes before the C library's in every lookup, the libraries' own included.
extern "C" int dlclose(void*)
{
    return 0;
}
