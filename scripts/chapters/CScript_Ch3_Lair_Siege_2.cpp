/*
 * A table of waves is handed to the shared siege base class, which runs the common states; this
 * class adds the start condition, the music choice and the recording of the result. The begin
 * story datum starts the siege through SetState, and Update then steps the shared states on the
 * realm master. State 0 is not started, 2 and 3 are the running siege, and 4 is the end. Changes
 * raise a refresh flag, which Update uses to bring the gates up to date.
 */
#include "scripts/chapters/CScript_Ch3_Lair_Siege_2.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/SharedScriptFunctions.h"

#include <iterator>

namespace
{
using Ch3E = SLairSiegeTableEntry;
// Waves numbered from 1, points in order; entries "slot, count, type" in
// spawn order.
constexpr Ch3E kCh3W1P0[] = {{0, 8, u"Lair2_Spawn"}, {1, 6, u"Lair2_Rusalka"}, {2, 8, u"Lair2_Spawn"}, {3, 7, u"Lair2_Rusalka"}, {4, 5, u"Lair2_Harpy"}, {5, 7, u"Lair2_Spawn"}, {6, 5, u"Lair2_Brain_Spitter"}, {7, 5, u"Lair2_Brain_Warrior"}, {16, 6, u"Lair2_Rusalka"}, {17, 5, u"Lair2_Harpy"}, {18, 8, u"Lair2_Spawn"}, {19, 6, u"Lair2_Rusalka"}, {20, 5, u"Lair2_Brain_Warrior"}, {21, 5, u"Lair2_Brain_Spitter"}, {22, 5, u"Lair2_Lesovik"}, {23, 5, u"Lair2_Brain_Mistique"}};
// Uses the same sixteen slots as the point before it, 0 to 7 and 16 to 23, with another mix of
// types.
constexpr Ch3E kCh3W1P1[] = {{0, 6, u"Lair2_Rusalka"}, {1, 8, u"Lair2_Spawn"}, {2, 6, u"Lair2_Rusalka"}, {3, 7, u"Lair2_Spawn"}, {4, 5, u"Lair2_Harpy"}, {5, 8, u"Lair2_Spawn"}, {6, 5, u"Lair2_Brain_Warrior"}, {7, 5, u"Lair2_Brain_Spitter"}, {16, 8, u"Lair2_Spawn"}, {17, 6, u"Lair2_Rusalka"}, {18, 5, u"Lair2_Harpy"}, {19, 6, u"Lair2_Rusalka"}, {20, 5, u"Lair2_Brain_Spitter"}, {21, 5, u"Lair2_Brain_Warrior"}, {22, 5, u"Lair2_Brain_Mistique"}, {23, 5, u"Lair2_Lesovik"}};
// Takes slots 8 to 15 and 24 to 30, none of which the wave's other two points use. The counts of
// the three points are 96, 95 and 99, so wave 1 has 290 units.
constexpr Ch3E kCh3W1P2[] = {{8, 7, u"Lair2_Rusalka"}, {9, 8, u"Lair2_Spawn"}, {10, 7, u"Lair2_Harpy"}, {11, 8, u"Lair2_Spawn"}, {12, 7, u"Lair2_Harpy"}, {13, 7, u"Lair2_Rusalka"}, {14, 5, u"Lair2_Brain_Spitter"}, {15, 5, u"Lair2_Brain_Mistique"}, {24, 7, u"Lair2_Rusalka"}, {25, 8, u"Lair2_Spawn"}, {26, 6, u"Lair2_Harpy"}, {27, 8, u"Lair2_Rusalka"}, {28, 6, u"Lair2_Harpy"}, {29, 5, u"Lair2_Lesovik"}, {30, 5, u"Lair2_Lesovik_Axe"}};
// Wave 2 has only two points and no Lair2_Spawn among its types.
constexpr Ch3E kCh3W2P0[] = {{0, 8, u"Lair2_Rusalka"}, {1, 7, u"Lair2_Harpy"}, {2, 8, u"Lair2_Rusalka"}, {3, 5, u"Lair2_Lesovik"}, {4, 7, u"Lair2_Brain_Warrior"}, {5, 5, u"Lair2_Brain_Spitter"}, {6, 5, u"Lair2_Brain_Mistique"}, {12, 5, u"Lair2_Brain_Spitter"}, {13, 7, u"Lair2_Brain_Warrior"}, {14, 7, u"Lair2_Harpy"}, {15, 5, u"Lair2_Lesovik"}, {16, 7, u"Lair2_Brain_Warrior"}, {17, 7, u"Lair2_Brain_Spitter"}, {18, 7, u"Lair2_Brain_Mistique"}, {19, 5, u"Lair2_Lesovik_Axe"}};
// The counts here add up to 85, which with the 95 of the point before makes 180 for wave 2.
constexpr Ch3E kCh3W2P1[] = {{6, 5, u"Lair2_Brain_Warrior"}, {7, 8, u"Lair2_Rusalka"}, {8, 7, u"Lair2_Harpy"}, {8, 5, u"Lair2_Brain_Spitter"}, {10, 8, u"Lair2_Rusalka"}, {11, 5, u"Lair2_Lesovik"}, {12, 5, u"Lair2_Brain_Warrior"}, {19, 8, u"Lair2_Rusalka"}, {20, 7, u"Lair2_Brain_Warrior"}, {21, 7, u"Lair2_Harpy"}, {22, 5, u"Lair2_Lesovik"}, {23, 5, u"Lair2_Brain_Mistique"}, {24, 5, u"Lair2_Brain_Spitter"}, {25, 5, u"Lair2_Lesovik_Axe"}};
// Wave 3 has four points in two pairs: this one and the next share slots 0 to 6 and 14 to 20.
constexpr Ch3E kCh3W3P0[] = {{0, 6, u"Lair2_Brain_Warrior"}, {1, 6, u"Lair2_Harpy"}, {2, 5, u"Lair2_Lesovik"}, {3, 6, u"Lair2_Brain_Warrior"}, {4, 5, u"Lair2_Brain_Spitter"}, {5, 5, u"Lair2_Lesovik"}, {6, 5, u"Lair2_Brain_Mistique"}, {14, 7, u"Lair2_Rusalka"}, {15, 5, u"Lair2_Brain_Spitter"}, {16, 8, u"Lair2_Spawn"}, {17, 7, u"Lair2_Rusalka"}, {18, 5, u"Lair2_Brain_Mistique"}, {19, 5, u"Lair2_Lesovik"}, {20, 5, u"Lair2_Lesovik_Axe"}};
constexpr Ch3E kCh3W3P1[] = {{0, 7, u"Lair2_Rusalka"}, {1, 6, u"Lair2_Brain_Warrior"}, {2, 6, u"Lair2_Harpy"}, {3, 5, u"Lair2_Brain_Mistique"}, {4, 5, u"Lair2_Brain_Spitter"}, {5, 5, u"Lair2_Brain_Mistique"}, {6, 5, u"Lair2_Lesovik"}, {14, 8, u"Lair2_Spawn"}, {15, 7, u"Lair2_Rusalka"}, {16, 6, u"Lair2_Harpy"}, {17, 5, u"Lair2_Brain_Mistique"}, {18, 4, u"Lair2_Lesovik_Axe"}, {19, 6, u"Lair2_Harpy"}, {20, 5, u"Lair2_Lesovik_Axe"}};
// The second pair shares slots 7 to 13 and 21 to 27.
constexpr Ch3E kCh3W3P2[] = {{7, 6, u"Lair2_Brain_Warrior"}, {8, 8, u"Lair2_Spawn"}, {9, 7, u"Lair2_Rusalka"}, {10, 6, u"Lair2_Brain_Mistique"}, {11, 5, u"Lair2_Lesovik"}, {12, 7, u"Lair2_Rusalka"}, {13, 6, u"Lair2_Brain_Warrior"}, {21, 5, u"Lair2_Brain_Mistique"}, {22, 7, u"Lair2_Rusalka"}, {23, 8, u"Lair2_Spawn"}, {24, 5, u"Lair2_Lesovik"}, {25, 7, u"Lair2_Brain_Mistique"}, {26, 6, u"Lair2_Brain_Spitter"}, {27, 5, u"Lair2_Lesovik_Axe"}};
// With 80, 80, 88 and 82 units at its points, wave 3 is the largest, 330 in all.
constexpr Ch3E kCh3W3P3[] = {{7, 8, u"Lair2_Spawn"}, {8, 5, u"Lair2_Harpy"}, {9, 5, u"Lair2_Lesovik"}, {10, 6, u"Lair2_Brain_Warrior"}, {11, 5, u"Lair2_Brain_Mistique"}, {12, 5, u"Lair2_Lesovik"}, {13, 5, u"Lair2_Brain_Mistique"}, {21, 7, u"Lair2_Rusalka"}, {22, 7, u"Lair2_Harpy"}, {23, 6, u"Lair2_Brain_Warrior"}, {24, 6, u"Lair2_Brain_Mistique"}, {25, 5, u"Lair2_Lesovik"}, {26, 7, u"Lair2_Brain_Mistique"}, {27, 5, u"Lair2_Lesovik_Axe"}};
// The entry count comes from the array itself, so adding or removing an entry needs no other
// change. It must be given the array by name; std::size does not accept a plain pointer.
#define CH3_ROW(wave, spawn, target, entries)                                                                      \
    {wave, spawn, target, entries, static_cast<int32_t>(std::size(entries))}
// The P number in an array's name is its order within the wave, not the number of the spawn point:
// kCh3W2P0 belongs to Siege_spawn_2. Check the row here before changing the units of a place.
const SLairSiegeTableRow kCh3SiegeTable[] = {
CH3_ROW(1, u"Siege_spawn_1", u"Enemy_in_Lair2", kCh3W1P0),
CH3_ROW(1, u"Siege_spawn_2", u"Enemy_in_Lair", kCh3W1P1),
CH3_ROW(1, u"Siege_spawn_3", u"Enemy_in_Lair3", kCh3W1P2),
CH3_ROW(2, u"Siege_spawn_2", u"Enemy_in_Lair2", kCh3W2P0),
CH3_ROW(2, u"Siege_spawn_3", u"Enemy_in_Lair3", kCh3W2P1),
CH3_ROW(3, u"Siege_spawn_1", u"Enemy_in_Lair", kCh3W3P0),
CH3_ROW(3, u"Siege_spawn_2", u"Enemy_in_Lair3", kCh3W3P1),
CH3_ROW(3, u"Siege_spawn_3", u"Enemy_in_Lair", kCh3W3P2),
CH3_ROW(3, u"Siege_spawn_4", u"Enemy_in_Lair2", kCh3W3P3),
};
#undef CH3_ROW

} // namespace

// The base class is given a pointer and a row count; the table has static storage, so it lives as
// long as any script that uses it.
CScript_Ch3_Lair_Siege_2::CScript_Ch3_Lair_Siege_2()
    : CLairSiegeScript(kCh3SiegeTable, static_cast<int32_t>(std::size(kCh3SiegeTable)))
{
    CEventHandler::Register(this, E2EVENT_STORY_DATA_ADDED);
    m_nBeginHash = HashName(u"Lair_protection2_begin");
}

CScript_Ch3_Lair_Siege_2::~CScript_Ch3_Lair_Siege_2() = default;

void CScript_Ch3_Lair_Siege_2::OnEvent(E2Event event, uint64_t parameter, void* /*pointer*/)
{
    // The event carries the hash of the added story datum; other story data pass by without
    // effect.
    if (event != E2EVENT_STORY_DATA_ADDED || static_cast<uint32_t>(parameter) != m_nBeginHash)
        return;
    m_bRefreshPending = true;
    // Every machine that gets the event asks for a refresh, but only the realm master moves the
    // state.
    if (ScriptIsRealmMaster())
        SetState(1);
}

void CScript_Ch3_Lair_Siege_2::OnLoaded(const C2ScriptData& data)
{
    // When LoadWave reports false, the siege window is left as it was.
    if (LoadWave(data))
        UpdateSiegeWindow();
}

bool CScript_Ch3_Lair_Siege_2::GetMusicOverride(A2Array<C2String>& tracks)
{
    // Only state 2 has its own music. In the others the list is left untouched and false is
    // returned.
    if (m_nState != 2)
        return false;
    LairSiegeAppendMusic(tracks);
    return true;
}

void CScript_Ch3_Lair_Siege_2::SetState(int32_t state)
{
    // The old state is kept before it is overwritten, since the shared code is told both where the
    // siege comes from and where it goes.
    const int32_t previous = m_nState;
    m_nState = state;
    m_bRefreshPending = true;
    AnnounceState(state);
    // EnterSharedState is called for every state, 4 included, because it stands first in the
    // condition. What follows runs only for state 4, and only when the shared code has not dealt
    // with it.
    if (EnterSharedState(state, previous) || state != 4)
        return;
    // The result below is a strict comparison: with a limit of 10, nine escaped enemies still
    // record a success and ten record a failure. Only the realm master writes it.
    LairSiegeStopMusic();
    // A result already recorded (the first update of a siege that was over
    // before) stays the only one: a lost siege is not recorded as won too.
    if (ScriptIsRealmMaster() && !ScriptHasStoryData(C2String(u"Lair_protection2_success")) &&
        !ScriptHasStoryData(C2String(u"Lair_protection2_failed")))
        if (CCharacterProfile* profile = CMainCore::FindProfile())
            profile->AddStoryData(C2String(m_nEscapedCount < m_nEscapeLimit ? u"Lair_protection2_success"
                                                                             : u"Lair_protection2_failed"),
                                  true, false);
    // Comes after the result has been recorded, and also runs on machines that are not the realm
    // master.
    UpdateSiegeWindow();
}

void CScript_Ch3_Lair_Siege_2::Refresh()
{
    // This siege never closes its gates: they always show the open end pose,
    // so the gate sound never plays.
    ApplyGates(1, m_nState == 2 || m_nState == 3, m_nState == 2 || m_nState == 3);
}

bool CScript_Ch3_Lair_Siege_2::Update()
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    // Until the begin datum is in the profile nothing below runs, so the first-update step stays
    // pending however long the map has been loaded.
    if (profile == nullptr || !profile->HasStoryDataByHash(m_nBeginHash))
        return true;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // The step waits for the local hero as well, because a siege in progress teleports him.
    if (m_bFirstUpdatePending && battle != nullptr && battle->GetLocalHero() != nullptr)
    {
        // Lowered first, so this catching up happens once per script, whichever branch is taken.
        m_bFirstUpdatePending = false;
        UpdateSiegeWindow();
        // A siege loaded in the middle brings the hero to it. State 0 here means that the begin
        // datum is present but no state was entered yet: the siege starts, or goes straight to its
        // end if a result exists.
        if (m_nState == 2 || m_nState == 3)
            LairSiegeTeleportLocalHero();
        else if (m_nState == 0)
            // A lost siege does not start again either.
            SetState(ScriptHasStoryData(C2String(u"Lair_protection2_success")) || ScriptHasStoryData(C2String(u"Lair_protection2_failed"))
                         ? 4
                         : 1);
    }
    // Stands after the first-update step, so a state set there shows on the gates in the same
    // update.
    if (m_bRefreshPending)
        Refresh();
    // The order in the condition matters: SharedStateStep does its work as it is evaluated, on the
    // realm master only. The gate effect is switched off only when that step returns false in
    // state 4.
    if (ScriptIsRealmMaster() && !SharedStateStep() && m_nState == 4)
        LairSiegeGateEffect(false, m_nGateEffectInstance, m_GateEffect);
    return true;
}
