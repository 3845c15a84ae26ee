// Archive files and memory images made of arbitrary bytes: opening must fail
// cleanly or give an archive whose every read stays inside what was given.
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "platform/FileSystem.h"

#include "FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>

namespace
{

// Reads values chosen by the data itself until the archive runs out.
void Exercise(C2Archive& archive)
{
    // The overrun flag is tested only between steps, so the step that runs past the end still
    // carries out its operation. The cap of 256 bounds the work on long inputs.
    for (int step = 0; step < 256 && !archive.HasOverrun(); ++step)
    {
        // Zero at the start keeps the switch defined if the read stores nothing.
        uint8_t op = 0;
        archive.ReadInt8(op);
        switch (op % 8)
        {
        case 0: {
            C2String text;
            archive.SerializeString(text);
            break;
        }
        case 1: {
            C2String text;
            archive.ReadZString(text);
            break;
        }
        case 2: {
            C2Archive nested;
            nested.Serialize(archive);
            nested.RewindForLoad();
            int64_t v = 0;
            nested.ReadInt64(v);
            break;
        }
        case 3:
            archive.ReadCheckMarker();
            break;
        case 4: {
            uint16_t halves[64];
            uint8_t bytes = 0;
            archive.ReadInt8(bytes);
            archive.ReadHalfFloats(halves, bytes);
            break;
        }
        case 5: {
            double d = 0;
            archive.ReadDouble(d);
            break;
        }
        case 6:
            // The switch lasts for the rest of the run, so later strings in the same input are
            // read in the other mode.
            archive.SetStringMode(archive.GetStringMode() == 1 ? 0 : 1);
            break;
        default: {
            uint8_t block[300];
            uint16_t count = 0;
            archive.ReadInt16(count);
            // The remainder keeps the length within 0 to 299, inside the block: a count of 65535
            // asks for 135 bytes.
            archive.Read(block, count % sizeof block);
            break;
        }
        }
    }
    archive.ComputeCrc32();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Exactly 1048576 bytes still pass; the limit also keeps the casts to 32 bits below lossless.
    if (size > 1u << 20)
        return 0;
    const std::string path = FuzzTempFolder() + "/input.dat";
    FuzzPutFile(path, data, size);
    const std::u16string gamePath = platform::Utf8ToUtf16(path);
    for (bool streamed : {false, true})
    {
        C2Archive archive;
        if (streamed)
            archive.OpenWriteStream(nullptr, true, false);
        // A refused open is an accepted outcome, and the next form is tried.
        if (archive.OpenRead(gamePath.c_str(), false))
            Exercise(archive);
    }
    C2Archive image;
    if (image.LoadFromMemory(data, static_cast<uint32_t>(size)))
        Exercise(image);
    C2Archive plain;
    // No result is tested here, so even bytes that LoadFromMemory refuses get exercised.
    plain.SetData(data, static_cast<uint32_t>(size));
    plain.RewindForLoad();
    Exercise(plain);
    return 0;
}
