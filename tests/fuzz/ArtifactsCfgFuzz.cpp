// One file's bytes read as the item definition file, then written back and
// read again.
#include "foundation/C2ConstArray.h"
#include "foundation/C2QZPK.h"
#include "foundation/C2String.h"
#include "items/CArtifactPropertiesMap.h"
#include "platform/FileSystem.h"

#include "FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Puts the input at a fixed path in the temp folder, rewritten for each input, and queries
// candidates, set names and cell sizes only if the load succeeds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static's initialiser runs the registration once per process, before the first load.
    static const bool registered = (C2ConstArray::RegisterGameConstants(), true);
    (void)registered;
    const std::string path = FuzzTempFolder() + "/artifacts.cfg";
    FuzzPutFile(path, data, size);
    CArtifactPropertiesMap items(C2String(platform::Utf8ToUtf16(path).c_str()));
    if (items.Load())
    {
        items.FindCandidates(0, 0, 0, 3, -1, 0);
        items.GetSetNames();
        for (const auto& entry : items.objects)
        {
            int32_t width = 0, height = 0;
            entry.second->GetCellSize(width, height);
        }
        items.Save();
        // The result is dropped, so a refused second load does not end the run.
        items.Load();
    }
    C2QZPK::CloseThreadPacks();
    return 0;
}
