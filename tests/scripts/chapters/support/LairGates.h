#pragma once
// The lair's animated gate props and the gate sound, for the siege and upkeep
// tests: a gate prop has the "open" and "close" clips of kind 54 (100 ms,
// 500 frames each); the gate sound lies in a temporary base directory, and
// the audio commands posted while a recorder lives are counted as plays.
#include "audio/AudioCommands.h"
#include "audio/CAudioSystemHandler.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "platform/FileSystem.h"
#include "render/models/C2AnimHelper.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/foundation/TempFolder.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTerrainGameObject.h"

#include <memory>

namespace lairtest
{
constexpr E2AnimationType kGateAnimation = static_cast<E2AnimationType>(54);
constexpr float kGateLastFrame = 499.0f;

// One animation set for every gate prop of a test.
inline CAnimActor::AnimationSet& GateAnimations()
{
    static CAnimActor::AnimationSet set = [] {
        CAnimActor::AnimationSet made;
        for (const char16_t* name : {u"open", u"close", u"open_storage"})
        {
            S2AnimationDescriptor clip;
            clip.nAnimationType = static_cast<int32_t>(kGateAnimation);
            clip.nLength = 100;
            clip.nNameHash = static_cast<int32_t>(HashNameLower(name));
            made[kGateAnimation].Add(clip);
        }
        return made;
    }();
    return set;
}

// A gate prop under the hash of its name as written, owned by the manager.
inline CTerrainGameObject* AddGateProp(CGameObjectManager& objects, const char16_t* name, const D3DXVECTOR3& at)
{
    D3DXMATRIX place;
    D3DXMatrixTranslation(&place, at.x, at.y, at.z);
    const uint32_t hash = HashName(name);
    auto* prop = new CTerrainGameObject(0, 0, hash, 0, place, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    prop->SetModel(0, &GateAnimations());
    objects.GetTerrainObjects().Set(hash, prop);
    return prop;
}

// The clip a prop shows now: "open", "close" or "" for none.
inline const char* GateClip(const CTerrainGameObject& prop)
{
    if (prop.GetCurrentType() != kGateAnimation)
        return "";
    switch (prop.GetCurrentVariant())
    {
    case 0:
        return "open";
    case 1:
        return "close";
    case 2:
        return "open_storage";
    default:
        return "";
    }
}

// While it lives: the base directory holds the gate sound, and the audio
// commands go to the recorder. Construct it before the script, so that the
// script's sound path lies in the temporary folder.
class CGateSounds
{
public:
    CGateSounds()
    {
        m_saved = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"");
        m_folder.MakeFolder("Sounds/Misc");
        m_folder.WriteFile("Sounds/Misc/vaskapu_nyit__01.ogg", "OggS");
        m_folder.WriteFile("Sounds/Misc/veszelyt_jelzo_hang_06.ogg", "OggS");
        platform::ClearPathCache();
        CAudioSystemHandler::SetPoster(&audiotest::CCommandRecorder::Post);
        audiotest::CCommandRecorder::Commands().clear();
    }
    ~CGateSounds()
    {
        CAudioSystemHandler::SetPoster(nullptr);
        audiotest::CCommandRecorder::Commands().clear();
        GetBaseDirectory() = m_saved;
        platform::ClearPathCache();
    }
    CGateSounds(const CGateSounds&) = delete;
    CGateSounds& operator=(const CGateSounds&) = delete;

    // The sounds started since the last call.
    int32_t TakePlays()
    {
        int32_t count = 0;
        for (const auto& command : audiotest::CCommandRecorder::Commands())
            count += dynamic_cast<const CCTID_AS_PlaySoundInstance*>(command.get()) != nullptr ? 1 : 0;
        audiotest::CCommandRecorder::Commands().clear();
        return count;
    }

private:
    TempFolder m_folder;
    C2String m_saved;
};
} // namespace lairtest
