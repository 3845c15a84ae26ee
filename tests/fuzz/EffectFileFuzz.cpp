// An effect file's body (the node list) read at the version the first four
// bytes name. The load either takes the whole list or fails and keeps the
// effect's own node 1; what loaded builds its runtime objects, and stored at
// the current version it loads back and stores to the same bytes.
#include "foundation/C2Archive.h"
#include "render/effects/CEffect.h"
#include "render/effects/CPSNode.h"
#include "tests/fuzz/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint32_t version = 0;
    if (size >= 4)
        std::memcpy(&version, data, 4);
    C2Archive archive;
    OpenForLoad(archive, size >= 4 ? data + 4 : data, size >= 4 ? size - 4 : 0, version);
    g_bEditorData = false;
    CEffect effect;
    const bool loaded = effect.SerializeNodes(archive);
    if (!effect.GetSystemData())
        std::abort();
    if (!loaded)
        return 0;
    effect.CreateRuntimeObjects();
    for (const auto& [id, node] : effect.GetNodes())
    {
        volatile bool valid = node->IsValid();
        (void)valid;
    }

    C2Archive out;
    effect.SerializeNodes(out);
    const std::vector<uint8_t> first = ArchiveBytes(out);
    C2Archive again;
    OpenForLoad(again, first.data(), first.size(), out.GetVersion());
    CEffect copy;
    if (!copy.SerializeNodes(again) || again.GetRemaining() != 0)
        std::abort();
    C2Archive second;
    copy.SerializeNodes(second);
    if (ArchiveBytes(second) != first)
        std::abort();
    return 0;
}
