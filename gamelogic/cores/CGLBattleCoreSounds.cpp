// The level's ambient sound sources and its music: sources that loop from the
// start, sources that sound again after a pause, music sources that fade the
// level music out around them, and a new track whenever the last one ended.
#include "ai/CBossfight.h"
#include "ai/CBossfightManager.h"
#include "app/main/CMainCore.h"
#include "profile/character/CCharacterProfile.h"
#include "audio/CAudioManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/PathUtils.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/SAmbientSound.h"
#include "scripts/framework/CScriptingModule.h"
#include "units/hero/CHero.h"

namespace
{
// Any sub-net answers for the ground height.
constexpr int32_t kSoundsAnySubNet = 255;
// A boss fight's music comes in faster than the level's.
constexpr int32_t kBossfightMusicFadeInMs = 400;

CAudioManager* SoundsAudio()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetAudioManager() : nullptr;
}

// The level's sources, when the audio, the net and the level's properties are all there.
C2LevelPropertyContainer* AmbientSources()
{
    CMainCore* core = CMainCore::FindInstance();
    if (core == nullptr || core->GetAudioManager() == nullptr || core->GetQuadNet() == nullptr)
        return nullptr;
    return core->GetLevelPropertyContainer();
}

float PauseLength(const SAmbientSound& source)
{
    if (source.m_fMinInterval >= source.m_fMaxInterval)
        return source.m_fMinInterval;
    C2RandomGenerator* random = CMainCore::FindInstance()->GetRandomGenerator();
    return random != nullptr ? random->RandFloatRange(RG_SOUNDS, source.m_fMinInterval, source.m_fMaxInterval)
                             : source.m_fMinInterval;
}

void PlayAmbientSource(const SAmbientSound& source, bool loop)
{
    CMainCore* core = CMainCore::FindInstance();
    const D3DXVECTOR2& at = source.m_vPosition;
    const D3DXVECTOR3 position(at.x, at.y, core->GetQuadNet()->GetHeightAt(kSoundsAnySubNet, at.x, at.y) +
                                               source.m_fHeightOffset);
    core->GetAudioManager()->PlayAmbientSound(source.m_nSoundHash, position, source.m_fMinDistance,
                                              source.m_fMaxDistance, source.m_bMusicZone, source.m_fVolume, loop);
}
} // namespace

void CGLBattleCore::LoadAmbientSoundSets()
{
    C2LevelPropertyContainer* sources = AmbientSources();
    if (sources == nullptr)
        return;
    for (int32_t i = 0; i < sources->GetAmbientSoundCount(); ++i)
        if (const SAmbientSound* source = sources->GetAmbientSound(i))
            SoundsAudio()->LoadAmbientSound(source->m_nSoundHash);
}

void CGLBattleCore::StartAmbientSounds()
{
    C2LevelPropertyContainer* sources = AmbientSources();
    if (sources == nullptr)
        return;
    for (int32_t i = 0; i < sources->GetAmbientSoundCount(); ++i)
    {
        const SAmbientSound* source = sources->GetAmbientSound(i);
        if (source == nullptr)
            continue;
        if (source->m_fMinInterval <= 0.0f)
            PlayAmbientSource(*source, true);
        else
            m_AmbientTimers.Set(i, source->m_fFirstDelay < 0.0f ? PauseLength(*source) : source->m_fFirstDelay);
    }
}

void CGLBattleCore::UpdateAmbientSounds(float dt)
{
    C2LevelPropertyContainer* sources = AmbientSources();
    if (sources == nullptr)
        return;
    for (auto& timer : m_AmbientTimers)
    {
        timer.second -= dt;
        const SAmbientSound* source = sources->GetAmbientSound(timer.first);
        if (timer.second >= 0.0f || source == nullptr)
            continue;
        // What the frame overshot is not carried into the next pause.
        PlayAmbientSource(*source, false);
        timer.second = PauseLength(*source);
    }
    CHero* hero = GetLocalHero();
    if (hero != nullptr)
        UpdateMusicZones(&hero->GetPosition());
}

void CGLBattleCore::UpdateMusicZones(const D3DXVECTOR3* heroPosition)
{
    C2LevelPropertyContainer* sources = AmbientSources();
    if (sources == nullptr || heroPosition == nullptr)
        return;
    for (int32_t i = 0; i < sources->GetAmbientSoundCount(); ++i)
    {
        const SAmbientSound* source = sources->GetAmbientSound(i);
        if (source == nullptr || !source->m_bMusicZone)
            continue;
        const float dx = heroPosition->x - source->m_vPosition.x;
        const float dy = heroPosition->y - source->m_vPosition.y;
        if (dx * dx + dy * dy > source->m_fMaxDistance * source->m_fMaxDistance)
            continue;
        // Overlapping music sources fade the music once.
        if (m_MusicState == 0)
        {
            SoundsAudio()->DuckMusic(true, 0.0f);
            m_MusicState = 1;
        }
        return;
    }
    if (m_MusicState == 1)
    {
        m_MusicState = 0;
        SoundsAudio()->DuckMusic(false, -1.0f);
    }
}

void CGLBattleCore::PlayLevelMusic()
{
    CAudioManager* audio = SoundsAudio();
    if (C2ConstArray::GetInt(ConstId::IS_GC_BUILD) != 0 || audio == nullptr || m_MapData == nullptr)
        return;
    // The current boss fight's music list comes first, then the first active
    // script that wants its own music, else the map's list.
    CMainCore* core = CMainCore::FindInstance();
    const CCharacterProfile* profile = CMainCore::FindProfile();
    const CBossfight* fight = profile != nullptr && profile->BossfightManager != nullptr
                                  ? profile->BossfightManager->GetCurrentBossfight()
                                  : nullptr;
    A2Array<C2String> scriptTracks;
    const A2Array<C2String>* chosen = &m_MapData->music;
    int32_t fadeInMs = -1;
    if (fight != nullptr && !fight->GetProperties().music.IsEmpty())
    {
        chosen = &fight->GetProperties().music;
        fadeInMs = kBossfightMusicFadeInMs;
    }
    else if (CScriptingModule* scripts = core != nullptr ? core->GetScriptingModule() : nullptr;
             scripts != nullptr && scripts->GetMusicOverride(scriptTracks))
        chosen = &scriptTracks;
    // A track name becomes part of a file path: a name that would lead out of the
    // game's folders is left out before the pick.
    A2Array<C2String> tracks;
    for (const C2String& name : *chosen)
        if (IsSafeGamePath(name))
            tracks.Add(name);
    if (tracks.IsEmpty())
        return;
    C2RandomGenerator* random = CMainCore::FindInstance()->GetRandomGenerator();
    const int32_t pick = random != nullptr ? random->RandInt(RG_SOUNDS, tracks.GetCount()) : 0;
    if (pick < 0 || pick >= tracks.GetCount())
        return;
    audio->PlayMusic(C2String(u"Sounds\\Music\\") + tracks[pick] + u".ogg", true, false, fadeInMs);
}

void CGLBattleCore::KeepMusicPlaying()
{
    CAudioManager* audio = SoundsAudio();
    if (audio != nullptr && !audio->IsMusicPlaying())
        PlayLevelMusic();
}
