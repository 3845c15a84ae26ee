/*
 * Turns the file names of an effect's sound node into hashed ids and posts a load command to the
 * game core for each accepted name.
 */
#include "render/effects/CPSSound.h"

#include "app/core/GameCorePost.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "render/device/MainCoreReplies.h"
#include "render/effects/CResourceData.h"

void CPSSound::Load(const CPSSoundData& data)
{
    m_SoundIds.Clear();
    for (const C2String& name : data.m_FileNames)
    {
        // The name comes from an effect file: it may not lead out of the folder.
        if (!IsSafeGamePath(name))
        {
            // The placeholder keeps index i of the ids in step with index i of the file names.
            m_SoundIds.Add(0u);
            continue;
        }
        C2String path = GetBaseDirectory();
        path.Append(u"Sounds\\Effects\\");
        path.Append(name);
        m_SoundIds.Add(HashName(path.GetBuffer(), static_cast<size_t>(path.GetLength())));
        PostToGameCore(new CCTID_MC_LoadParticleSound(path));
    }
}
