// Package files made of arbitrary bytes: a reader opens only a consistent
// index, and every entry it serves lies inside the package's data.
#include "foundation/C2Archive.h"
#include "foundation/C2QZPK.h"
#include "platform/FileSystem.h"

#include "FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>

// Each input becomes the one package file in the temp folder and is opened twice, with loading
// into memory off and then on. Entries the reader lists are read back through C2Archive by folder
// and name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return 0;
    const std::string& folder = FuzzTempFolder();
    FuzzPutFile(folder + "/Files.QZPK", data, size);
    const C2String gameFolder(platform::Utf8ToUtf16(folder).c_str());
    for (bool memory : {false, true})
    {
        C2QZPK::SetLoadIntoMemory(memory);
        C2QZPK* reader = nullptr;
        if (C2QZPK::FindOrOpenForFolder(gameFolder, reader))
        {
            reader->ListFiles(u"*");
            // The cap bounds the work: an index of 1000 entries still gives at most 16 x 2 archive
            // opens per pass.
            for (int32_t i = 0; i < reader->GetFileCount() && i < 16; ++i)
            {
                for (bool streamed : {false, true})
                {
                    C2Archive archive;
                    if (streamed)
                        archive.OpenWriteStream(nullptr, true, false);
                    if (!archive.OpenRead(gameFolder + u"\\" + reader->GetEntryName(i), true))
                        continue;
                    uint8_t bytes[512];
                    // No size is asked for, so the loop ends only once a read past the end sets
                    // the overrun state.
                    while (!archive.HasOverrun())
                        archive.Read(bytes, sizeof bytes);
                    archive.ComputeCrc32();
                }
            }
        }
        // Runs even when nothing opened, before the setting changes or the file is rewritten.
        C2QZPK::CloseThreadPacks();
    }
    C2QZPK::SetLoadIntoMemory(false);
    return 0;
}
