// Feeds arbitrary bytes to the Ogg Vorbis reader over an archive in memory:
// open, read all (a bounded amount), reset, read.
#include "audio/CAudioOggFile.h"
#include "foundation/C2Archive.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto* archive = new C2Archive();
    archive->SetData(data, static_cast<uint32_t>(size));
    archive->RewindForLoad();
    CAudioOggFile reader;
    if (reader.OpenArchive(archive, nullptr) < 0)
        return 0;
    std::vector<uint8_t> buffer(16384);
    uint32_t got = 0;
    // A tiny file can claim hours of audio; a few megabytes say enough.
    for (uint32_t total = 0; total < 8u * 1024u * 1024u; total += got)
    {
        if (reader.Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &got) < 0 || got == 0)
            break;
    }
    reader.Reset();
    reader.Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &got);
    return 0;
}
