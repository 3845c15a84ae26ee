// Linked into fuzz_ogg_file only, whose link routes the game's calls of
// ov_open_callbacks here (tests/fuzz/CMakeLists.txt). libvorbisfile 1.3.7
// loses a block of its own when an open fails part way (8 bytes: a list of
// the stream's serial numbers, kept while it looks for a link's headers), and
// libFuzzer, which counts every input that ends with more allocations than
// frees, turned its per-input leak check off after a thousand of them. What
// the library allocated during an open that failed and still holds once it
// returned belongs to nobody (it cleared the file's state itself), so it is
// freed here, and the leak check stays on for everything else. A block that
// was not the library's to lose would be used after this free, which the
// address sanitizer reports.
#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdlib>

namespace
{
// The library's callbacks, passed by value: four function pointers.
struct SOggOpenCallbacks
{
    void* read;
    void* seek;
    void* close;
    void* tell;
};

// An open allocates a few dozen blocks; a longer list is not kept, and then
// nothing is freed.
constexpr int kOggOpenMaxBlocks = 512;
void* g_oggOpenBlocks[kOggOpenMaxBlocks];
int g_oggOpenBlockCount = 0;
bool g_oggOpenOverflow = false;
thread_local bool t_oggOpenRecording = false;

void OggOpenOnMalloc(const volatile void* ptr, size_t)
{
    if (!t_oggOpenRecording || ptr == nullptr)
        return;
    if (g_oggOpenBlockCount < kOggOpenMaxBlocks)
        g_oggOpenBlocks[g_oggOpenBlockCount++] = const_cast<void*>(ptr);
    else
        g_oggOpenOverflow = true;
}

void OggOpenOnFree(const volatile void* ptr)
{
    if (!t_oggOpenRecording)
        return;
    for (int i = 0; i < g_oggOpenBlockCount; ++i)
        if (g_oggOpenBlocks[i] == ptr)
        {
            g_oggOpenBlocks[i] = g_oggOpenBlocks[--g_oggOpenBlockCount];
            return;
        }
}
} // namespace

extern "C" int __real_ov_open_callbacks(void* source, void* file, const char* initial, long bytes,
                                        SOggOpenCallbacks callbacks);

extern "C" int __wrap_ov_open_callbacks(void* source, void* file, const char* initial, long bytes,
                                        SOggOpenCallbacks callbacks)
{
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(&OggOpenOnMalloc, &OggOpenOnFree) != 0;
    g_oggOpenBlockCount = 0;
    g_oggOpenOverflow = false;
    t_oggOpenRecording = hooked;
    const int result = __real_ov_open_callbacks(source, file, initial, bytes, callbacks);
    t_oggOpenRecording = false;
    if (result < 0 && !g_oggOpenOverflow)
        for (int i = 0; i < g_oggOpenBlockCount; ++i)
            std::free(g_oggOpenBlocks[i]);
    g_oggOpenBlockCount = 0;
    return result;
}
