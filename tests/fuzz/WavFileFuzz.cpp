// Feeds arbitrary bytes to the WAVE reader as a file: open, read all, reset, read.
#include "audio/CAudioWaveFile.h"
#include "tests/fuzz/FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = FuzzTempFolder() + "/input.wav";
    FuzzPutFile(path, data, size);
    CAudioWaveFile reader;
    // Most inputs are not valid WAVE data, so a refused open is a normal result and ends the run.
    if (reader.Open(C2String(path.c_str()), nullptr, false) < 0)
        return 0;
    std::vector<uint8_t> buffer(4096);
    uint32_t got = 0;
    uint32_t total = 0;
    do
    {
        if (reader.Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &got) < 0)
            break;
        total += got;
    } while (got != 0);
    // Fewer bytes than GetSize reports are accepted, since a failed read ends the loop early; more
    // is a crash.
    if (total > reader.GetSize())
        __builtin_trap();
    reader.Reset();
    // The result is ignored: this read only has to survive following a reset.
    reader.Read(buffer.data(), static_cast<uint32_t>(buffer.size()), &got);
    return 0;
}
