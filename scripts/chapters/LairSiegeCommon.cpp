/*
 * Runs the waves of a lair siege: a table of rows becomes waves of spawn points, units are spawned
 * slot by slot and walked to a target, and those that arrive are charged to the defenders by their
 * XP value. CSiegeScript holds the state number, current wave, escaped total and countdown, and
 * CLairSiegeScript adds the wave table and the gates. States run from gathering (1) to wave (2),
 * then alternate between countdown (3) and wave until the end state (4). The wave steps report an
 * arrival through a callback that leads back into SetEscapedCount. Unit ids are not saved: after a
 * load the units are found again by the names they were spawned with.
 */
#include "scripts/chapters/LairSiegeCommon.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/Geometry.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/BattleGathering.h"
#include "skills/EffectPlayback.h"
#include "ui/C2UI.h"
#include "ui/C2Window.h"
#include "ui/WindowIds.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTerrainGameObject.h"

#include <climits>

namespace
{
constexpr float kLairSiegeReachSquared = 2500.0f; // 50 units
constexpr int32_t kLairSiegeAIIdle = 1;
constexpr E2AnimationType kLairSiegeGateAnimation = static_cast<E2AnimationType>(54);
constexpr float kLairSiegeGateSoundNear = 1000.0f;
constexpr float kLairSiegeGateSoundFar = 2000.0f;
constexpr int32_t kLairSiegeEffectFade = 1000;
constexpr const char16_t* kLairSiegeStartDummy = u"Siege_start_position";

CGLBattleCore* SiegeBattle()
{
    return CMainCore::FindBattleCore();
}

// Null without a battle, when no window has the id, or when the window is of another kind, since
// dynamic_cast yields null in the last two cases. The window helpers below therefore test the
// result and otherwise do nothing.
template <class WINDOW> WINDOW* SiegeWindow(uint32_t id)
{
    CGLBattleCore* battle = SiegeBattle();
    return battle != nullptr ? dynamic_cast<WINDOW*>(battle->FindWindow(id)) : nullptr;
}

CGameObjectManager* SiegeObjects()
{
    CGLBattleCore* battle = SiegeBattle();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}

const C2DummyData* SiegeDummy(const C2String& name)
{
    CGameObjectManager* objects = SiegeObjects();
    return objects != nullptr ? objects->FindDummy(name) : nullptr;
}

// The last unit of a dummy name read as a digit, minus 1; -1 when it is none.
int32_t SiegeTrailingNumber(const C2String& name)
{
    // Just the last digit counts: a name ending in 3 gives 2, and one ending in 12 gives 1. A name
    // ending in 0 gives -1, the same as a name without a digit.
    const int32_t length = name.GetLength();
    if (length == 0)
        return -1;
    const char16_t last = UnitsOf(name)[length - 1];
    return last >= u'0' && last <= u'9' ? static_cast<int32_t>(last - u'0') - 1 : -1;
}

// Decimal digits after an optional sign, saturating at the int32 limits, as
// the platform's number reader does; no digits read as 0.
int32_t SiegeReadNumber(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    {
        value = value * 10 + (text[i] - u'0');
        // Clamped inside the loop so that a long run of digits cannot overflow the 64-bit value.
        // The cap is one above INT32_MAX because INT32_MIN has that magnitude: "-2147483648" must
        // still read exactly, while the same digits without the sign are cut to 2147483647 below.
        if (value > static_cast<int64_t>(INT32_MAX) + 1)
            value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// "Wave_" in any case of A-Z.
bool SiegeStartsWithWave(std::u16string_view text)
{
    static constexpr char16_t kWave[] = u"wave_";
    // The length test comes first, as the loop reads five units without checking the end again.
    if (text.size() < 5)
        return false;
    for (size_t i = 0; i < 5; ++i)
    {
        char16_t unit = text[i];
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit - u'A' + u'a');
        if (unit != kWave[i])
            return false;
    }
    return true;
}

void SiegeMoveNear(CSoldier& unit, const D3DXVECTOR2& point, int32_t kind)
{
    // The spot starts as the wanted point, so the command carries a usable position even if the
    // search leaves it unchanged.
    D3DXVECTOR2 spot = point;
    FindFreePositionNear(point, D3DXVECTOR2(1.0f, 0.0f), unit.GetRadiusTowards(nullptr), spot);
    SBattleCommand command(kind, 0);
    command.UnitId = static_cast<int32_t>(unit.id);
    command.Point = spot;
    command.Direction = D3DXVECTOR2(1.0f, 0.0f);
    unit.GiveCommand(command);
}

A2Array<CHero*> SiegeUserUnits()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    return control != nullptr ? control->GetUserHeroes(false) : A2Array<CHero*>();
}
} // namespace

// A slot is a group of units that spawns together, and a point works through its slots in order. A
// negative slot number opens a new slot at the end, while another number adds to that slot, so
// several types can share one. A count of zero or less still creates the slot but puts nothing in
// it.
void SLairSiegeWavePoint::AddSpawns(const C2String& unitType, int32_t count, int32_t slot)
{
    if (slot < 0)
        slot = spawnSlots.GetCount();
    // Fills any gap with empty slots: with 2 slots present, slot 4 adds slots 2, 3 and 4. An empty
    // slot spawns nothing but still takes up one spawn interval in LairSiegeWaveStep, so a gap in
    // the table works as a pause.
    while (slot >= spawnSlots.GetCount())
        spawnSlots.Add(A2Array<uint32_t>());
    const uint32_t hash = HashNameLower(UnitsOf(unitType));
    A2Array<uint32_t>& entry = spawnSlots[slot];
    for (int32_t i = 0; i < count; ++i)
        entry.Add(hash);
}

// Rows belong to the same wave as long as their wave value equals that of the row before. The
// value itself is not kept: a wave's index is its place in the list, so rows with values 1, 1, 2
// give wave 0 with two points and wave 1 with one. Rows of one wave must stand together, or they
// become separate waves.
void LairSiegeBuildWaves(A2Array<SLairSiegeWaves>& waves, const SLairSiegeTableRow* rows, int32_t rowCount)
{
    waves.Clear();
    SLairSiegeWaves wave;
    SLairSiegeWavePoint point;
    for (int32_t r = 0; r < rowCount; ++r)
    {
        const SLairSiegeTableRow& row = rows[r];
        point.spawnDummy = C2String(row.spawnDummy);
        point.targetDummy = C2String(row.targetDummy);
        // The same point object is reused for the next row, so the slots of the row before have to
        // go first.
        point.spawnSlots.Clear();
        for (int32_t e = 0; e < row.entryCount; ++e)
            point.AddSpawns(C2String(row.entries[e].type), row.entries[e].count, row.entries[e].slot);
        wave.points.Add(point);
        // The test for the last row comes first, which keeps rows[r + 1] inside the table.
        if (r + 1 == rowCount || rows[r + 1].wave != row.wave)
        {
            waves.Add(wave);
            wave.points.Clear();
        }
    }
}

int32_t LairSiegeSaturatingAdd(int32_t a, int32_t b)
{
    // Added in 64 bits, where two int32 values cannot overflow, and then cut to the int32 range.
    const int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
    if (sum > INT32_MAX)
        return INT32_MAX;
    if (sum < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(sum);
}

// Looks up the positions and rewinds the spawning of a wave that is about to run. The dummies are
// resolved here and not when the table is built, because they are searched among the objects of
// the running battle.
void LairSiegeStartWave(SLairSiegeWaves& wave)
{
    for (SLairSiegeWavePoint& point : wave.points)
    {
        const C2DummyData* spawn = SiegeDummy(point.spawnDummy);
        if (spawn == nullptr)
            continue;
        point.spawnPosition = spawn->position;
        const C2DummyData* target = SiegeDummy(point.targetDummy);
        if (target == nullptr)
            continue;
        point.targetPosition = target->position;
        // A spawn time of 0 makes the first slot due as soon as the game clock exceeds the spawn
        // interval, so in a battle that has run longer than that it spawns on the first step.
        point.spawnTime = 0;
        point.spawnIndex = 0;
    }
}

// Tells the trap window which entrances and which lair gates the wave uses, taken from the last
// digit of the dummy names. Names without a dummy on the map are left out, and gates shared by
// several points are listed once.
void LairSiegeSendGateLists(const SLairSiegeWaves& wave)
{
    A2Array<int32_t> entrances;
    A2Array<int32_t> targets;
    for (const SLairSiegeWavePoint& point : wave.points)
    {
        if (SiegeDummy(point.spawnDummy) != nullptr)
        {
            const int32_t entrance = SiegeTrailingNumber(point.spawnDummy);
            if (!entrances.Contains(entrance))
                entrances.Add(entrance);
        }
        if (SiegeDummy(point.targetDummy) != nullptr)
        {
            int32_t target = SiegeTrailingNumber(point.targetDummy);
            // A target name without a digit counts as gate 0, the number that a name ending in 1
            // also gives.
            if (target < 0)
                target = 0;
            if (!targets.Contains(target))
                targets.Add(target);
        }
    }
    if (auto* window = SiegeWindow<ITrapSlotsWindow>(WindowId::BattleTrapSlots))
    {
        window->SetActiveMonsterGates(entrances);
        window->SetActiveLairGates(targets);
    }
}

// Brings the window in line with the state and can be called repeatedly: Show and Hide are called
// just when the visibility has to change. The siege window and the active quest window take turns,
// so one is hidden when the other is shown.
void LairSiegeUpdateWindow(const SLairSiegeWindowState& state)
{
    C2Window* frame = SiegeWindow<C2Window>(WindowId::BattleLairSiege);
    // Visibility belongs to C2Window and the siege calls to ILairSiegeWindow, so both views of the
    // same window are needed. The cast also covers a missing window, for which it gives null.
    if (auto* window = dynamic_cast<ILairSiegeWindow*>(frame))
    {
        if (state.shown && !frame->IsVisible())
            frame->Show(false);
        else if (!state.shown && frame->IsVisible())
            frame->Hide();
        if (state.shown)
        {
            window->ShowHostButtons(state.hostButtons);
            // Outside the countdown the window's own countdown is left as it is;
            // LairSiegeWindowWaveStarted is what sets it to 0 when a wave begins.
            if (state.countdownRunning)
                window->SetCountdown(static_cast<uint32_t>(state.countdown), state.waveFinishedTime);
            window->SetWave(state.wave, state.waveCount);
            window->SetProgress(state.escaped, state.escapeLimit);
        }
    }
    if (C2Window* tracker = SiegeWindow<C2Window>(WindowId::BattleActiveQuest))
    {
        if (state.shown && tracker->IsVisible())
            tracker->Hide();
        else if (!state.shown && !tracker->IsVisible())
            tracker->Show(false);
    }
}

void LairSiegeWindowWaveStarted()
{
    if (auto* window = SiegeWindow<ILairSiegeWindow>(WindowId::BattleLairSiege))
    {
        window->ShowHostButtons(false);
        window->SetCountdown(0, 0);
        window->ShowBanner(0);
    }
    if (C2Window* traps = SiegeWindow<C2Window>(WindowId::BattleTrapSlots))
        if (traps->IsVisible())
            traps->Hide();
}

void LairSiegeWindowCountdown(int32_t countdown)
{
    if (auto* window = SiegeWindow<ILairSiegeWindow>(WindowId::BattleLairSiege))
    {
        window->ShowHostButtons(true);
        window->SetCountdown(static_cast<uint32_t>(countdown), 0);
        window->ShowBanner(1);
    }
}

void LairSiegeSetWindowWave(int32_t index, int32_t count)
{
    if (auto* window = SiegeWindow<ILairSiegeWindow>(WindowId::BattleLairSiege))
        window->SetWave(index, count);
}

void LairSiegeSetWindowProgress(int32_t value, int32_t limit)
{
    if (auto* window = SiegeWindow<ILairSiegeWindow>(WindowId::BattleLairSiege))
        window->SetProgress(value, limit);
}

void LairSiegeStopMusic()
{
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->StopMusic(true);
}

// The sound is looked up by the hash of its path, so it has to be loaded under the same path
// beforehand, as CollectPreloads does with the alarm sound.
void LairSiegePlayAlarm(const C2String& alarmSound)
{
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->PlayLoadedSound2D(HashName(UnitsOf(alarmSound)), false);
}

// The price of letting the unit through: this value, not 1 per unit, is added to the escaped
// total. A unit without properties costs 0.
int32_t LairSiegeXpValue(const CSoldier& unit)
{
    const CSoldierProperties* properties = unit.GetSoldierProperties();
    return properties != nullptr ? properties->xpvalue : 0;
}

// The first two flags get the given time, which LairSiegeWaveStep staggers within a slot so that
// units spawned on one spot do not all appear together. The other two get -1 in place of a time.
// The attacker limit is set on the AI and not by a flag, and LairSiegeLoadWave sets it again on
// units it finds.
void LairSiegeMarkSpawned(CSoldier& unit, float hiddenSeconds)
{
    unit.SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, hiddenSeconds, false);
    unit.SetSoldierFlag(SOLDIERFLAG_GHOST, true, hiddenSeconds, false);
    unit.SetSoldierFlag(SOLDIERFLAG_FORCESHOWONMAP, true, -1.0f, false);
    unit.SetSoldierFlag(SOLDIERFLAG_DESTROYAFTERDEATH, true, -1.0f, false);
    if (CSoldierAIBase* ai = unit.GetAIController())
        ai->SetLimitAttackers(true);
}

void LairSiegeSendOn(CSoldier& unit, const D3DXVECTOR2& point)
{
    unit.SetSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER, true, -1.0f, false);
    if (CSoldierAIBase* ai = unit.GetAIController())
        ai->SetForcedMoveTarget(true, point, D3DXVECTOR2(0.0f, 0.0f));
}

namespace
{
// One unit of a wave (null: its id names none) on its way of wayCount
// points, heading for wayPoint (kept inside the way). Within 50 units of an
// inner point it heads for the next; an idle unit is sent on toward its point.
// Inlined into both wave loops: over a few hundred units a call per unit cost
// more than the step's own work. calledOut is set when the step called out of
// the loop (the escape count, the removal, the AI's orders), which may have
// changed the registry; a step that only reads leaves it.
inline ESiegeUnitStep LairSiegeStepOne(CSoldier* unit, const D3DXVECTOR2* way, int32_t wayCount, int32_t& wayPoint,
                                       LairSiegeEscapeFn onEscape, void* context, bool& calledOut)
{
    // Also the answer for a unit that was killed: it leaves the list without being counted as
    // escaped.
    if (unit == nullptr || !unit->IsAlive() || wayCount <= 0)
        return ESiegeUnitStep::Gone;
    // A way point outside the way is pulled to its nearest end before it is used as an index.
    if (wayPoint < 0)
        wayPoint = 0;
    else if (wayPoint >= wayCount)
        wayPoint = wayCount - 1;
    bool reached = false;
    // Compared as squares, which saves the root. The limit itself is outside: a unit 30 by 40
    // units away has 900 + 1600 = 2500 and has not arrived yet.
    if (DistanceSq2D(GroundPoint(unit->GetPosition()), way[wayPoint]) < kLairSiegeReachSquared)
    {
        if (wayPoint + 1 == wayCount)
        {
            // Broken through: counted and taken out; its id leaves the list
            // on the next pass, when the unit is gone.
            calledOut = true;
            // The XP value is read before the removal, and the unit is not used after it.
            onEscape(context, LairSiegeXpValue(*unit));
            RemoveHero(unit);
            return ESiegeUnitStep::Escaped;
        }
        ++wayPoint;
        reached = true;
    }
    CSoldierAIBase* ai = unit->GetAIController();
    // Orders go out just while the AI is in the idle state, so a unit busy with something else,
    // such as a fight, is not pulled away. A unit that has just reached an inner point gets its
    // next target while still moving; otherwise it has to have stopped.
    if (ai != nullptr && ai->GetState() == kLairSiegeAIIdle && (reached || !unit->IsMoving()))
    {
        calledOut = true;
        LairSiegeSendOn(*unit, way[wayPoint]);
    }
    return ESiegeUnitStep::Walking;
}
} // namespace

// Moves every listed unit one step along the way and drops those that are gone. The result is true
// while at least one unit is still walking. A unit that escaped in this pass does not count for
// it, although its entry stays in the list until the next pass. Without an entity registry each id
// resolves to null and the list empties.
bool LairSiegeWalkWay(A2Array<SSiegeWayUnit>& units, CScriptTrackedSoldiers& soldiers, const D3DXVECTOR2* way,
                      int32_t wayCount, LairSiegeEscapeFn onEscape, void* context)
{
    const CEntityManager* entities = CMainCore::FindEntityManager();
    bool walking = false;
    // Only a step that called out can have changed the registry: the kept
    // soldiers are checked against it once, then after each such step.
    if (entities != nullptr)
        soldiers.Follow(*entities);
    // No increment here: after a removal the next entry has moved to the same index and must be
    // looked at there.
    for (int32_t u = 0; u < units.GetCount();)
    {
        SSiegeWayUnit& entry = units[u];
        CSoldier* unit =
            entities != nullptr ? soldiers.AtFollowed(*entities, u, static_cast<uint32_t>(entry.unitId)) : nullptr;
        bool calledOut = false;
        const ESiegeUnitStep step = LairSiegeStepOne(unit, way, wayCount, entry.wayPoint, onEscape, context, calledOut);
        if (calledOut && entities != nullptr)
            soldiers.Follow(*entities);
        if (step == ESiegeUnitStep::Gone)
        {
            // The two lists run in parallel by index, so an entry has to leave both at once;
            // otherwise later ids would be paired with the wrong kept soldiers.
            units.RemoveAt(u);
            soldiers.RemoveAt(u);
            continue;
        }
        ++u;
        walking = walking || step == ESiegeUnitStep::Walking;
    }
    return walking;
}

// One pass over the running wave: first the living units of a point are stepped, then its next
// slot is spawned if it is due. True means that the wave is over, with no unit left and no slot
// still to come. A wave without points is over at once.
bool LairSiegeWaveStep(SLairSiegeWaves& wave, int32_t currentWave, int32_t spawnInterval, LairSiegeEscapeFn onEscape,
                       void* context)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    const uint32_t now = ScriptGameTimeMs();
    bool someAlive = false;
    bool allSpawned = true;
    CPlayer* player = nullptr;
    bool playerFetched = false;
    for (int32_t i = 0; i < wave.points.GetCount(); ++i)
    {
        SLairSiegeWavePoint& point = wave.points[i];
        // A point whose dummies are missing has nowhere to spawn or go: it
        // spawns nothing and counts as exhausted, so that its wave can end.
        const bool placed = point.spawnPosition.x != 3.4028235e38f && point.targetPosition.x != 3.4028235e38f;
        if (entities != nullptr)
            point.unitSoldiers.Follow(*entities);
        for (int32_t u = 0; u < point.units.GetCount();)
        {
            // The way consists of the target alone, so the way point is 0 on each pass and
            // reaching the target means escaping at once.
            int32_t wayPoint = 0;
            CSoldier* unit = entities != nullptr ? point.unitSoldiers.AtFollowed(*entities, u, point.units[u]) : nullptr;
            bool calledOut = false;
            const ESiegeUnitStep step =
                LairSiegeStepOne(unit, &point.targetPosition, 1, wayPoint, onEscape, context, calledOut);
            if (calledOut && entities != nullptr)
                point.unitSoldiers.Follow(*entities);
            if (step == ESiegeUnitStep::Gone)
            {
                point.units.RemoveAt(u);
                point.unitSoldiers.RemoveAt(u);
                continue;
            }
            // Set for a unit that has just escaped as well, so the wave ends at the earliest on
            // the pass after, when the id has been dropped.
            someAlive = true;
            ++u;
        }
        // Placed after the walking loop on purpose: units that such a point already has still hold
        // the wave open.
        if (!placed)
            continue;
        if (point.spawnIndex >= 0 && point.spawnIndex < point.spawnSlots.GetCount())
        {
            // Also false on the pass that spawns the last slot. The new units were not part of the
            // count above, so without this the wave could end with them just placed.
            allSpawned = false;
            // The unsigned difference stays right when the millisecond clock wraps around. At most
            // one slot per point is spawned in a pass, even if several intervals have gone by.
            if (now - point.spawnTime > static_cast<uint32_t>(spawnInterval))
            {
                // The owning player is fetched when the first slot of this pass is due and then
                // shared by all points, so passes that spawn nothing skip the lookup.
                if (!playerFetched)
                {
                    player = FindOrCreateScriptPlayer(true);
                    playerFetched = true;
                }
                const A2Array<uint32_t>& slot = point.spawnSlots[point.spawnIndex];
                // The name is the unit's only link to its wave and point in a saved game: point 2
                // of wave 1 names its units "Wave_1_2", which LairSiegeParseUnitName takes apart
                // again. Changing the format here means changing it there.
                const C2String name = C2String::FromFormat(u"Wave_%d_%d", currentWave, i);
                for (int32_t j = 0; j < slot.GetCount(); ++j)
                {
                    CSoldier* unit = SpawnScriptSoldier(slot[j], name, point.spawnPosition, D3DXVECTOR2(1.0f, 0.0f),
                                                        player, false, 0, true);
                    // A failed spawn is skipped and not tried again, since the slot counts as done
                    // either way.
                    if (unit == nullptr)
                        continue;
                    // The hidden time grows by 0.6 seconds per place in the slot: 0 for the first
                    // unit, 0.6 for the second, 1.2 for the third.
                    LairSiegeMarkSpawned(*unit, 0.6f * static_cast<float>(j));
                    point.units.Add(unit->id);
                }
                ++point.spawnIndex;
                point.spawnTime = now;
            }
        }
    }
    return !someAlive && allSpawned;
}

// Saves the spawn progress of the current wave alone, under keys that carry the point's index but
// not the wave's. LairSiegeLoadWave must therefore know the current wave before it reads them.
// With no wave at the index, as after the last one, nothing is written.
void LairSiegeSaveWave(C2ScriptData& data, int32_t currentWave, const A2Array<SLairSiegeWaves>& waves)
{
    if (currentWave < 0 || currentWave >= waves.GetCount())
        return;
    const SLairSiegeWaves& wave = waves[currentWave];
    for (int32_t i = 0; i < wave.points.GetCount(); ++i)
    {
        data.ints.Set(C2String::FromFormat(u"Wave_%d_SpawnIndex", i), wave.points[i].spawnIndex);
        // The unsigned time is stored in an int32 and cast back on loading, which restores the
        // same value even above INT32_MAX.
        data.ints.Set(C2String::FromFormat(u"Wave_%d_SpawnTime", i), static_cast<int32_t>(wave.points[i].spawnTime));
    }
}

// Reads the wave and point back from a unit's name: "Wave_3_1" gives 3 and 1, and "wave_3" gives 3
// and point 0. True just means that the prefix was there, as missing digits read as 0. On false
// the outputs are left unchanged.
bool LairSiegeParseUnitName(const C2String& name, int32_t& wave, int32_t& point)
{
    if (!SiegeStartsWithWave(ViewOf(name)))
        return false;
    // Every "Wave_" goes, in any case, as the original's replace did.
    std::u16string rest;
    const std::u16string_view text = ViewOf(name);
    for (size_t i = 0; i < text.size();)
    {
        if (SiegeStartsWithWave(text.substr(i)))
        {
            i += 5;
            continue;
        }
        rest.push_back(text[i++]);
    }
    const size_t split = rest.find(u'_');
    const std::u16string_view all(rest);
    // Without a separator split is npos, and substr then takes the whole rest as the wave number.
    wave = SiegeReadNumber(all.substr(0, split));
    point = split == std::u16string::npos ? 0 : SiegeReadNumber(all.substr(split + 1));
    return true;
}

// Restores a siege in two steps: the current wave's spawn progress from the saved values, then the
// unit lists from the names of living enemies. False means that the second step could not run
// because the local player or the entity registry was not there; the progress is restored by then.
bool LairSiegeLoadWave(const C2ScriptData& data, A2Array<SLairSiegeWaves>& waves, int32_t state, int32_t currentWave)
{
    // False also for an index equal to the wave count, which is a valid saved value once the last
    // wave is done.
    const bool inside = currentWave >= 0 && currentWave < waves.GetCount();
    if (inside)
    {
        SLairSiegeWaves& current = waves[currentWave];
        for (int32_t i = 0; i < current.points.GetCount(); ++i)
        {
            SLairSiegeWavePoint& point = current.points[i];
            // A spawn step outside the point's slots would index outside them:
            // below 0 starts the point again, past the end leaves it exhausted.
            const int32_t index = data.GetInt(UnitsOf(C2String::FromFormat(u"Wave_%d_SpawnIndex", i)), 0);
            const int32_t slots = point.spawnSlots.GetCount();
            point.spawnIndex = index < 0 ? 0 : (index > slots ? slots : index);
            point.spawnTime =
                static_cast<uint32_t>(data.GetInt(UnitsOf(C2String::FromFormat(u"Wave_%d_SpawnTime", i)), 0));
            // Emptied first because the scan below adds the living units again; ids already in the
            // list would otherwise stand there twice.
            point.units.Clear();
            if (const C2DummyData* spawn = SiegeDummy(point.spawnDummy))
            {
                point.spawnPosition = spawn->position;
                if (const C2DummyData* target = SiegeDummy(point.targetDummy))
                    point.targetPosition = target->position;
            }
        }
    }
    // Units are on the field just in the wave state (2) and the countdown state (3), so elsewhere
    // there is nothing to collect.
    if (state != 2 && state != 3)
        return true;
    CGLBattleCore* battle = SiegeBattle();
    CPlayer* local = battle != nullptr ? battle->GetLocalPlayer() : nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (local == nullptr || entities == nullptr)
        return false;
    for (const auto& entry : entities->GetPlayers())
    {
        CPlayer* player = entry.second;
        if (player == nullptr || player == local || !local->IsEnemy(player))
            continue;
        for (CSoldier* unit : player->GetHeroes())
        {
            int32_t w = 0;
            int32_t p = 0;
            if (unit == nullptr || !unit->IsAlive() || !LairSiegeParseUnitName(unit->GetName(), w, p))
                continue;
            if (CSoldierAIBase* ai = unit->GetAIController())
                ai->SetLimitAttackers(true);
            if (w >= 0 && w < waves.GetCount())
            {
                if (p >= 0 && p < waves[w].points.GetCount())
                    waves[w].points[p].units.Add(unit->id);
            }
            else if (inside && waves[currentWave].points.GetCount() > 0)
            {
                // A unit whose wave number is not in the table is put with the first point of the
                // current wave, so that it is still sent on and the wave waits for it.
                waves[currentWave].points[0].units.Add(unit->id);
            }
        }
    }
    return true;
}

// Starts the gathering: cinematic mode goes on, the users' heroes are sent to the start dummy, and
// users without a hero here are asked to teleport there. LairSiegeGatheringStep has to follow,
// since it is what switches cinematic mode off again.
void LairSiegeBeginGathering()
{
    CGLBattleCore* battle = SiegeBattle();
    if (battle != nullptr)
        battle->SetCinematicMode(true, true, false);
    // Without the dummy nobody is moved; the gathering step then finds the
    // gathering complete.
    if (const C2DummyData* dummy = SiegeDummy(C2String(kLairSiegeStartDummy)))
        for (CHero* unit : SiegeUserUnits())
            if (unit != nullptr)
                SiegeMoveNear(*unit, dummy->position, SBattleCommand::KIND_MOVE);
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    for (const auto& entry : control->GetUsers())
    {
        // A hero id of 0 means that the user has no hero on this machine's map, so no move order
        // can reach them and a request is sent instead.
        if (entry.second.m_HeroId != 0)
            continue;
        C2Archive archive;
        // The order of the writes is the layout of the message, which is read back in the same
        // sequence: user id, map name, dummy name, then three numbers.
        archive.WriteInt32(entry.first);
        archive.WriteString(C2String(u"terep_lair"));
        archive.WriteString(C2String(kLairSiegeStartDummy));
        archive.WriteInt32(static_cast<int32_t>(30000));
        archive.WriteInt32(static_cast<int32_t>(2));
        archive.WriteInt32(static_cast<int32_t>(7));
        control->SendArchiveMessage(1, EGCM_REQUEST_TELEPORT, archive, true, 0);
    }
}

// Repeated until it returns true, which needs every hero within 50 units of the start dummy, the
// limit included. Missing heroes are passed over, and without the dummy or any hero the gathering
// is complete at once.
bool LairSiegeGatheringStep()
{
    bool complete = true;
    if (const C2DummyData* dummy = SiegeDummy(C2String(kLairSiegeStartDummy)))
    {
        for (CHero* unit : SiegeUserUnits())
        {
            if (unit == nullptr ||
                DistanceSq2D(GroundPoint(unit->GetPosition()), dummy->position) <= kLairSiegeReachSquared)
                continue;
            complete = false;
            // A hero that is already on the way keeps its order; just one that stopped short is
            // sent again.
            if (!unit->IsMoving())
                SiegeMoveNear(*unit, dummy->position, SBattleCommand::KIND_MOVE);
        }
    }
    if (complete)
        if (CGLBattleCore* battle = SiegeBattle())
            battle->SetCinematicMode(false, false, false);
    return complete;
}

// The counterpart of the walk for a machine's own hero: it is placed at the start dummy straight
// away. The companion gets a free position of its own near the same point, so the two need not
// share one.
void LairSiegeTeleportLocalHero()
{
    CGLBattleCore* battle = SiegeBattle();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    const C2DummyData* dummy = SiegeDummy(C2String(kLairSiegeStartDummy));
    if (hero == nullptr || dummy == nullptr)
        return;
    SiegeMoveNear(*hero, dummy->position, SBattleCommand::KIND_TELEPORT_MOVE);
    if (CHero* companion = hero->GetCompanion())
        SiegeMoveNear(*companion, dummy->position, SBattleCommand::KIND_TELEPORT_MOVE);
}

// Sets the animation, sound and obstacle of each gate together. With jump the animation call gets
// INT32_MAX in place of 0 and no sound is played, which suits gates that are merely put back into
// a known state.
void LairSiegeApplyGates(const A2Array<uint32_t>& gates, bool open, bool jump, bool obstaclesOn,
                         const C2String& gateSound)
{
    CGameObjectManager* objects = SiegeObjects();
    CMainCore* core = CMainCore::FindInstance();
    CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr;
    C2LevelPropertyContainer* level = core != nullptr ? core->GetLevelPropertyContainer() : nullptr;
    const C2String animation(open ? u"open" : u"close");
    for (uint32_t gate : gates)
    {
        if (CTerrainGameObject* prop = objects != nullptr ? objects->FindTerrainObject(gate) : nullptr)
        {
            const int32_t variant = prop->FindAnimation(kLairSiegeGateAnimation, animation);
            prop->PlayAnimationFrames(kLairSiegeGateAnimation, jump ? INT32_MAX : 0, -1, variant);
            if (!jump && audio != nullptr)
                audio->PlaySound3D(HashName(UnitsOf(gateSound)), false, prop->GetPosition(), kLairSiegeGateSoundNear,
                                   kLairSiegeGateSoundFar);
        }
        // The obstacles are addressed by the same name hash as the prop and are switched even when
        // the prop itself was not found.
        if (level != nullptr)
            level->SetObstaclesActive(static_cast<int32_t>(gate), obstaclesOn);
    }
}

// The instance tells whether the effect is running, with 0 for not running. The caller keeps it
// between calls, so repeating a call with the same wish neither starts a second effect nor stops
// one twice.
void LairSiegeGateEffect(bool wanted, uint32_t& instance, const C2String& effectFile)
{
    const uint32_t effect = HashName(UnitsOf(effectFile));
    if (wanted && instance == 0)
    {
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        instance = PlayEffectAtTransform(effect, identity, true);
    }
    else if (!wanted && instance != 0)
    {
        StopEffect(effect, instance, kLairSiegeEffectFade, true);
        instance = 0;
    }
}

// Shows the message for a lost siege and lists the generators that go with it. On the realm master
// this is not mere display, as building the list destroys them. Other machines just look at which
// ones their profile has. Without a profile the plain message appears.
void LairSiegeShowFailure()
{
    // Runs in parallel with kNames: the slot and the text at the same index belong together, and
    // the loop below counts on three of each.
    static constexpr int32_t kSlots[] = {2, 4, 7};
    static constexpr const char16_t* kNames[] = {
        u"battle.GUI.LairGeneratorWindow.Upgrade.generator_advanced.name",
        u"battle.GUI.LairGeneratorWindow.Upgrade.forge_enchant_count_slot.name",
        u"battle.GUI.LairGeneratorWindow.Upgrade.alchemy_item_dismantle_discount.name",
    };
    C2String text(GetText(u"scripting.lair_siege.siege_failed.msg"));
    C2String list;
    CCharacterProfile* profile = CMainCore::FindProfile();
    const bool master = ScriptIsRealmMaster();
    for (int32_t i = 0; i < 3; ++i)
    {
        bool lost = false;
        if (profile != nullptr)
            lost = master ? profile->DestroyGenerator(kSlots[i], false) : profile->HasGenerator(kSlots[i]);
        if (!lost)
            continue;
        list += u'\n';
        list += C2String(GetText(kNames[i]));
    }
    // The line about rebuilding is added just when at least one generator is on the list.
    if (list.GetLength() > 0)
    {
        text += u'\n';
        text += C2String(GetText(u"scripting.lair_siege.siege_failed.rebuild"));
        text += list;
    }
    CGLBattleCore* battle = SiegeBattle();
    if (C2UI* ui = battle != nullptr ? battle->GetUI() : nullptr)
        ui->ShowMessage(UnitsOf(text));
}

void LairSiegeAppendMusic(A2Array<C2String>& tracks)
{
    tracks.Add(C2String(u"ZK Gameplay Action01 loop"));
    tracks.Add(C2String(u"ZK Gameplay Action02 loop"));
}

// The numbers of the wave, countdown and end states come from the derived script, so the shared
// steps here work with its own numbering. They have to match the numbers its state functions use.
CSiegeScript::CSiegeScript(int32_t waveState, int32_t countdownState, int32_t endState)
    : m_nWaveState(waveState), m_nCountdownState(countdownState), m_nEndState(endState)
{
    m_AlarmSound = GetBaseDirectory() + u"Sounds\\Misc\\veszelyt_jelzo_hang_06.ogg";
    m_GateEffect = C2String(u"terepek\\Lair_gepezet\\attack_gate.QZE");
}

CSiegeScript::~CSiegeScript() = default;

bool CSiegeScript::SaveState(C2ScriptData& data)
{
    data.ints.Set(C2String(u"State"), m_nState);
    data.ints.Set(C2String(u"CurrentWave"), m_nCurrentWave);
    data.ints.Set(C2String(u"EscapedCount"), m_nEscapedCount);
    data.ints.Set(C2String(u"WaveFinishedTime"), static_cast<int32_t>(m_nWaveFinishedTime));
    SaveWave(data);
    return true;
}

void CSiegeScript::LoadState(const C2ScriptData& data)
{
    m_nState = data.GetInt(u"State", 0);
    // A wave index outside the list would index outside it later: it is
    // ignored and the current wave stays.
    const int32_t wave = data.GetInt(u"CurrentWave", 0);
    // An index equal to the wave count is accepted, as it stands for a siege whose waves are all
    // done.
    if (wave >= 0 && wave <= GetWaveCount())
        m_nCurrentWave = wave;
    m_nEscapedCount = data.GetInt(u"EscapedCount", 0);
    m_nWaveFinishedTime = static_cast<uint32_t>(data.GetInt(u"WaveFinishedTime", 0));
    // Comes last so that the derived script finds the state, wave and escaped total already
    // restored; loading a wave depends on the first two.
    OnLoaded(data);
}

// Applies a value announced by another machine through the same setters as a local change, so the
// window and the hooks follow as well. Blocks that cannot be read and unknown keys are ignored.
void CSiegeScript::OnScriptMessage(const uint8_t* block, uint32_t length)
{
    C2String key;
    int32_t value = 0;
    if (!ReadAnnouncedValue(block, length, key, value))
        return;
    if (key.EqualsNoCase(kScriptStateKey))
        SetState(value);
    else if (key.EqualsNoCase(u"CurrentWave"))
        SetCurrentWave(value);
    else if (key.EqualsNoCase(u"EscapedCount"))
        SetEscapedCount(value);
}

// Cuts the countdown short. The state test keeps a second call, or one during a wave, from
// starting a wave over.
void CSiegeScript::CallNextWave()
{
    if (ScriptIsRealmMaster() && m_nState == m_nCountdownState)
        SetState(m_nWaveState);
}

void CSiegeScript::SetCurrentWave(int32_t index)
{
    const int32_t count = GetWaveCount();
    if (index < 0 || index > count)
        return;
    m_nCurrentWave = index;
    // The index one past the last wave is stored, which is how FinishWave sees that all are done.
    // It goes no further, because no wave exists there to show or announce and the hook uses the
    // index on the wave list.
    if (index >= count)
        return;
    LairSiegeSetWindowWave(index, count);
    AnnounceValue(u"CurrentWave", index);
    OnCurrentWaveSet(index);
}

// Despite the name this is a sum of XP values, compared with m_nEscapeLimit. It is stored before
// the hook runs, so OnEscapedCountSet can already judge the new total.
void CSiegeScript::SetEscapedCount(int32_t value)
{
    m_nEscapedCount = value;
    LairSiegeSetWindowProgress(value, m_nEscapeLimit);
    OnEscapedCountSet();
    AnnounceValue(u"EscapedCount", value);
}

void CSiegeScript::UpdateSiegeWindow()
{
    SLairSiegeWindowState window;
    window.shown = m_nState == m_nWaveState || m_nState == m_nCountdownState;
    window.hostButtons = ScriptIsRealmMaster() && m_nState == m_nCountdownState;
    window.countdownRunning = m_nState == m_nCountdownState;
    window.countdown = m_nCountdown;
    window.waveFinishedTime = m_nWaveFinishedTime;
    window.wave = m_nCurrentWave;
    window.waveCount = GetWaveCount();
    window.escaped = m_nEscapedCount;
    window.escapeLimit = m_nEscapeLimit;
    LairSiegeUpdateWindow(window);
}

void CSiegeScript::EnterWaveState(int32_t previous)
{
    LairSiegeStopMusic();
    if (ScriptIsRealmMaster())
    {
        // Coming from the countdown means that the siege goes on, so the wave and the escaped
        // total stay. From any other state it starts afresh with wave 0 and nothing escaped.
        if (previous != m_nCountdownState)
        {
            m_nCurrentWave = 0;
            m_nEscapedCount = 0;
        }
        StartWave();
    }
    LairSiegeWindowWaveStarted();
    UpdateSiegeWindow();
}

void CSiegeScript::EnterCountdownState()
{
    LairSiegeStopMusic();
    // The start of the countdown that CountdownStep measures against, and also the value that the
    // window gets with it.
    m_nWaveFinishedTime = ScriptGameTimeMs();
    LairSiegeWindowCountdown(m_nCountdown);
}

void CSiegeScript::CountdownStep()
{
    if (ScriptGameTimeMs() - m_nWaveFinishedTime > static_cast<uint32_t>(m_nCountdown))
        SetState(m_nWaveState);
}

// Guards the use of m_nCurrentWave as an index. True means that the script has already changed to
// the end state, so the caller must leave its step.
bool CSiegeScript::EndIfWaveOutside()
{
    if (m_nCurrentWave >= 0 && m_nCurrentWave < GetWaveCount())
        return false;
    SetState(m_nEndState);
    return true;
}

void CSiegeScript::FinishWave()
{
    // The wave is advanced before the test. After the last of five waves the index goes from 4 to
    // 5, is no longer below the count and leads to the end state. Reaching the escape limit leads
    // there too, whichever wave it was.
    SetCurrentWave(m_nCurrentWave + 1);
    if (m_nEscapedCount < m_nEscapeLimit && m_nCurrentWave < GetWaveCount())
        SetState(m_nCountdownState);
    else
        SetState(m_nEndState);
}

// A static function so that it can be handed to the wave steps as a plain callback; the context
// must be the script itself. The saturating sum keeps the total from wrapping to a negative value,
// which would fall below the limit again.
void CSiegeScript::OnEscaped(void* context, int32_t xpValue)
{
    auto* self = static_cast<CSiegeScript*>(context);
    self->SetEscapedCount(LairSiegeSaturatingAdd(self->m_nEscapedCount, xpValue));
}

// Passes 2, 3 and 4 as the wave, countdown and end states, the numbers that the two switches below
// use. Just the table's address is kept, so the table has to exist for as long as BuildWaveTable
// may be called.
CLairSiegeScript::CLairSiegeScript(const SLairSiegeTableRow* table, int32_t tableRows)
    : CSiegeScript(2, 3, 4), m_pTable(table), m_nTableRows(tableRows)
{
    m_Gates.Add(HashName(u"Lairsewer_gate"));
    m_Gates.Add(HashName(u"Lairsewer_gate2"));
    m_Gates.Add(HashName(u"Lairsewer_gate3"));
    m_GateSound = GetBaseDirectory() + u"Sounds\\Misc\\vaskapu_nyit__01.ogg";
    BuildWaveTable();
}

CLairSiegeScript::~CLairSiegeScript() = default;

void CLairSiegeScript::BuildWaveTable()
{
    LairSiegeBuildWaves(m_Waves, m_pTable, m_nTableRows);
}

void CLairSiegeScript::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames)
{
    // From the end state on no more waves spawn, so their units are not requested. A type is added
    // once for each unit in the table, repeats included.
    if (m_nState < 4)
        for (const SWaves& wave : m_Waves)
            for (const SWaves::SWavePoint& point : wave.points)
                for (const A2Array<uint32_t>& slot : point.spawnSlots)
                    for (uint32_t type : slot)
                        unitTypes.Add(static_cast<int32_t>(type));
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
    {
        audio->LoadSound(m_GateSound);
        audio->LoadSound2D(m_AlarmSound);
    }
    effectNames.Add(m_GateEffect);
}

void CLairSiegeScript::StartWave()
{
    LairSiegePlayAlarm(m_AlarmSound);
    if (m_nCurrentWave >= 0 && m_nCurrentWave < m_Waves.GetCount())
        LairSiegeStartWave(m_Waves[m_nCurrentWave]);
}

void CLairSiegeScript::OnCurrentWaveSet(int32_t index)
{
    // The index needs no test here, as SetCurrentWave calls this hook just for one below the wave
    // count.
    LairSiegeSendGateLists(m_Waves[index]);
}

void CLairSiegeScript::SaveWave(C2ScriptData& data)
{
    LairSiegeSaveWave(data, m_nCurrentWave, m_Waves);
}

bool CLairSiegeScript::LoadWave(const C2ScriptData& data)
{
    // Asks for the gates to be brought up to date after a load; ApplyGates clears it again.
    m_bRefreshPending = true;
    return LairSiegeLoadWave(data, m_Waves, m_nState, m_nCurrentWave);
}

void CLairSiegeScript::WaveStep()
{
    if (EndIfWaveOutside())
        return;
    if (LairSiegeWaveStep(m_Waves[m_nCurrentWave], m_nCurrentWave, m_nSpawnInterval, &OnEscaped, this))
        FinishWave();
}

// Entry work of the states that the sieges share. False tells the derived script that the state is
// its own to handle. The previous state matters just for the wave, where it decides between going
// on and starting afresh.
bool CLairSiegeScript::EnterSharedState(int32_t state, int32_t previous)
{
    switch (state)
    {
    case 1:
        if (ScriptIsRealmMaster())
            LairSiegeBeginGathering();
        return true;
    case 2:
        EnterWaveState(previous);
        return true;
    case 3:
        EnterCountdownState();
        return true;
    default:
        return false;
    }
}

// The step that goes with EnterSharedState, with the same meaning of the result. State 1 leads to
// 2 when the gathering is complete, while 2 and 3 change the state from within their own steps.
bool CLairSiegeScript::SharedStateStep()
{
    switch (m_nState)
    {
    case 1:
        if (LairSiegeGatheringStep())
            SetState(2);
        return true;
    case 2:
        WaveStep();
        return true;
    case 3:
        CountdownStep();
        return true;
    default:
        return false;
    }
}

void CLairSiegeScript::ApplyGates(int32_t gateState, bool obstacles, bool effect)
{
    // Has to be worked out before m_nGateState is overwritten. Applying the same state again, or
    // the first one after -1, sets the gates without movement or sound; a real change plays both.
    const bool jump = gateState == m_nGateState || m_nGateState == -1;
    m_nGateState = gateState;
    LairSiegeApplyGates(m_Gates, gateState == 1, jump, obstacles, m_GateSound);
    LairSiegeGateEffect(effect, m_nGateEffectInstance, m_GateEffect);
    m_bRefreshPending = false;
}
