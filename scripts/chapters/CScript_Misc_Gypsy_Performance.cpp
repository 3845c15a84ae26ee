/*
 * Runs a small cycle driven by two fields, the next start time and the sound handle. A time of 0
 * means nothing is planned and a near hero is awaited; a time ahead means waiting; a time reached
 * means a track is due or, with a handle set, still playing. CollectPreloads must have filled the
 * track list before Update does anything but idle. When a track ends, both fields are cleared and
 * the cycle begins again.
 */
#include "scripts/chapters/CScript_Misc_Gypsy_Performance.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "foundation/RandomShuffle.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "scripts/chapters/VillageScripts.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/actors/CUnitActor.h"
#include "units/hero/CHero.h"

namespace
{
constexpr E2AnimationType kGypsyIdle = static_cast<E2AnimationType>(0);
constexpr E2AnimationType kGypsySpecial = static_cast<E2AnimationType>(54);

// Without a core or generator the result is 0, which shortens each wait to its minimum: no first
// wait at all, and a pause of exactly m_nPauseMin.
int32_t GypsyRandInt(uint8_t stream, int32_t n)
{
    CMainCore* core = CMainCore::FindInstance();
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    return random != nullptr ? random->RandInt(stream, n) : 0;
}

// Compares squared distances on the ground plane, so height plays no part and no root is taken.
// With the limit 40000 (200 units), offsets of 120 and 160 give 14400 + 25600 = 40000, which is
// not below the limit and counts as away.
bool GypsyHeroNear(const D3DXVECTOR3& musician, float distanceSq, CHero*& hero)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (hero == nullptr)
        return false;
    const float dx = hero->GetPosition().x - musician.x;
    const float dy = hero->GetPosition().y - musician.y;
    return dx * dx + dy * dy < distanceSq;
}
} // namespace

void CScript_Misc_Gypsy_Performance::CollectPreloads(A2Array<int32_t>& /*unitTypes*/,
                                                     A2Array<C2String>& /*effectNames*/)
{
    A2Array<C2String> files;
    C2String folder = GetBaseDirectory();
    folder += u"Sounds\\Ambient";
    ListFiles(folder, u"gypsy_music*.ogg", files, C2String(), true);
    CMainCore* core = CMainCore::FindInstance();
    CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr;
    // A track enters the list only if its sound loads, so each hash in it can be played later by
    // Update.
    for (C2String& file : files)
    {
        // The names are only hashed, never opened as paths here.
        StripExtension(file);
        const uint32_t hash = HashName(file.GetBuffer());
        if (audio != nullptr && audio->LoadAmbientSound(hash))
            m_TrackList.Add(hash);
    }
    RandomShuffle(m_TrackList);
}

void CScript_Misc_Gypsy_Performance::ReshuffleTracks(A2Array<uint32_t>& tracks)
{
    // With a single track the list stays as it is and the track plays again:
    // there is no place but the first to put it back.
    if (tracks.GetCount() < 2)
        return;
    // The track just heard is taken out before the shuffle, so that its new place can be chosen
    // apart from the others.
    const uint32_t last = tracks[tracks.GetCount() - 1];
    tracks.RemoveAt(tracks.GetCount() - 1);
    RandomShuffle(tracks);
    const int32_t remaining = tracks.GetCount();
    // The added 1 keeps the old last track off index 0. If D ended the round and the rest were
    // shuffled to B, A, C, position 2 gives B, A, D, C.
    const int32_t position = GypsyRandInt(RG_SOUNDS, remaining - 1) + 1;
    A2Array<uint32_t> reordered;
    for (int32_t i = 0; i < remaining; ++i)
    {
        if (i == position)
            reordered.Add(last);
        reordered.Add(tracks[i]);
    }
    // The loop inserts only in front of an existing track, so a position past the end is handled
    // here. This is the case with two tracks: one remains, position 1 lies behind it, and the old
    // last track is appended.
    if (position >= remaining)
        reordered.Add(last);
    tracks = reordered;
}

bool CScript_Misc_Gypsy_Performance::Update()
{
    // Without tracks the script idles and does not even look for the musicians.
    if (m_TrackList.IsEmpty())
        return true;
    // Done once: the ids and the centre are not refreshed later. If only one musician is found,
    // the centre is his own position and the other is not searched for again.
    if (m_MusicianIds.IsEmpty())
    {
        m_Centre = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        for (const char16_t* name : {u"Marko", u"Mihai"})
            if (CUnitActor* musician = FindUnitByName(C2String(name)))
            {
                m_MusicianIds.Add(musician->id);
                m_Centre += musician->GetPosition();
            }
        if (m_MusicianIds.IsEmpty())
            return false;
        m_Centre /= static_cast<float>(m_MusicianIds.GetCount());
    }
    CUnitActor* first = village_scripts::FindVillageUnit(m_MusicianIds[0]);
    CHero* hero = nullptr;
    // The hero's distance matters only for planning a start. Once a time is set, the track plays
    // even if he walks off meanwhile.
    if (m_nNextTime == 0)
    {
        if (first == nullptr || !GypsyHeroNear(first->GetPosition(), m_fHearingDistanceSq, hero))
            return true;
        m_nNextTime = static_cast<uint32_t>(GypsyRandInt(0, static_cast<int32_t>(m_nFirstWait))) +
                      platform::TimeGetTime();
        return true;
    }
    // Unsigned difference: the system clock wraps.
    if (static_cast<int32_t>(m_nNextTime - platform::TimeGetTime()) > 0)
        return true;
    CMainCore* core = CMainCore::FindInstance();
    CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr;
    // The start time stays in the past while a track plays, so each turn passes the time check
    // above and ends up here until the sound stops.
    if (m_nSoundHandle != 0)
    {
        if (audio != nullptr && audio->IsSoundPlaying(m_nSoundHandle))
            return true;
        m_nSoundHandle = 0;
        m_nNextTime = 0;
        for (uint32_t id : m_MusicianIds)
            if (CUnitActor* musician = village_scripts::FindVillageUnit(id))
                musician->PlayAnimation(kGypsyIdle, 0, -1, true);
        // If the hero is away when the track ends, the time stays 0, and his next approach gets
        // the random first wait instead of this pause.
        if (first != nullptr && GypsyHeroNear(first->GetPosition(), m_fHearingDistanceSq, hero))
            m_nNextTime = static_cast<uint32_t>(GypsyRandInt(0, static_cast<int32_t>(m_nPauseMax - m_nPauseMin))) +
                          platform::TimeGetTime() + m_nPauseMin;
        return true;
    }
    // The index starts at -1, so the first start plays entry 0. The list is reshuffled only when a
    // whole round has been played.
    ++m_nTrackIndex;
    if (m_nTrackIndex >= m_TrackList.GetCount())
    {
        m_nTrackIndex = 0;
        ReshuffleTracks(m_TrackList);
    }
    if (audio != nullptr)
        m_nSoundHandle =
            audio->PlayAmbientSound(m_TrackList[m_nTrackIndex], m_Centre, 200.0f, 300.0f, true, 1.0f, false);
    for (uint32_t id : m_MusicianIds)
        if (CUnitActor* musician = village_scripts::FindVillageUnit(id))
            musician->PlayAnimation(kGypsySpecial, 1, -1, true);
    return true;
}
