#pragma once
// What the two chapter sieges of the lair and the scenario siege share: the
// wave records of the compiled-in wave tables, the wave step that spawns,
// steers and judges the monsters of a wave, the gate refresh, the siege
// window, the script messages and the failure message. Each siege calls these
// with its own values; the state machines stay in the script classes.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2ScriptData;
class CSoldier;

// One spawn point of a wave: where its monsters appear, where they walk to,
// which spawn at which step, and which of them are still in play.
struct SLairSiegeWavePoint
{
    C2String spawnDummy;
    C2String targetDummy;
    // One entry per spawn step, each the lower-cased unit type name hashes in
    // spawn order; an entry may be empty (a pause of one interval).
    A2Array<A2Array<uint32_t>> spawnSlots;
    D3DXVECTOR2 spawnPosition{3.4028235e38f, 3.4028235e38f};
    D3DXVECTOR2 targetPosition{3.4028235e38f, 3.4028235e38f};
    uint32_t spawnTime = 0;  // battle clock of the last spawn step
    int32_t spawnIndex = 0;  // the next spawn step; exhausted at the slot count
    A2Array<uint32_t> units; // ids of its monsters still in play

    // Slot -1 is a new slot after the last; skipped indexes become empty
    // slots; count copies of the type's hash go after what the slot holds.
    void AddSpawns(const C2String& unitType, int32_t count, int32_t slot);
    bool IsExhausted() const { return spawnIndex >= spawnSlots.GetCount(); }
};

struct SLairSiegeWaves
{
    using SWavePoint = SLairSiegeWavePoint;
    A2Array<SWavePoint> points;
};

// One row of a compiled-in wave table: the wave (from 1), the dummies and the
// entries "slot:count type" as parallel lists.
struct SLairSiegeTableEntry
{
    int32_t slot;
    int32_t count;
    const char16_t* type;
};
struct SLairSiegeTableRow
{
    int32_t wave;
    const char16_t* spawnDummy;
    const char16_t* targetDummy;
    const SLairSiegeTableEntry* entries;
    int32_t entryCount;
};
// Empties the list and fills it from the rows, in order; a wave is appended
// after its last row.
void LairSiegeBuildWaves(A2Array<SLairSiegeWaves>& waves, const SLairSiegeTableRow* rows, int32_t rowCount);

// The siege's own values that the shared steps need.
struct SLairSiegeSettings
{
    int32_t typeId = 0;
    int32_t escapeLimit = 1000;
    int32_t spawnInterval = 10000;
    int32_t countdown = 120000;
};

// SCRIPT_MESSAGE {type id, key, int32 value} to every other realm user, on a
// realm master of two or more users only.
void LairSiegeSendValue(int32_t typeId, const char16_t* key, int32_t value);
// SCRIPT_MESSAGE {type id, key} without a value, to the same users.
void LairSiegeSendValueless(int32_t typeId, const char16_t* key);
// Reads {type id, key, int32 value}; false for a short or overrunning block
// (nothing is then applied).
bool LairSiegeReadValue(const uint8_t* block, uint32_t length, C2String& key, int32_t& value);
// a + b kept inside int32: the escaped count never wraps.
int32_t LairSiegeSaturatingAdd(int32_t a, int32_t b);

// Takes the dummy positions of the wave's points and resets their spawn
// steps; a point whose dummies are missing keeps its old values.
void LairSiegeStartWave(SLairSiegeWaves& wave);
// The wave's entrance and target numbers to the trap slots window (42).
void LairSiegeSendGateLists(const SLairSiegeWaves& wave);

// The siege window (12) and the quest tracker (9), for the window state given.
struct SLairSiegeWindowState
{
    bool shown = false;
    bool hostButtons = false;
    bool countdownRunning = false;
    int32_t countdown = 0;
    uint32_t waveFinishedTime = 0;
    int32_t wave = 0;
    int32_t waveCount = 0;
    int32_t escaped = 0;
    int32_t escapeLimit = 0;
};
void LairSiegeUpdateWindow(const SLairSiegeWindowState& state);
// Entry of a wave state: host buttons off, no countdown, the start banner,
// trap slots window hidden.
void LairSiegeWindowWaveStarted();
// Entry of a countdown state: host buttons on, a countdown from now, the
// clear banner.
void LairSiegeWindowCountdown(int32_t countdown);
void LairSiegeSetWindowWave(int32_t index, int32_t count);
void LairSiegeSetWindowProgress(int32_t value, int32_t limit);
void LairSiegeStopMusic();
void LairSiegePlayAlarm(const C2String& alarmSound);

// Receives each unit that reached its target: the siege adds its value.
using LairSiegeEscapeFn = void (*)(void* context, int32_t xpValue);
// One pass of the wave step of a chapter siege over the current wave (which
// the caller has checked to lie inside the list). True when the wave is over:
// no unit of it is left and every point is exhausted.
bool LairSiegeWaveStep(SLairSiegeWaves& wave, int32_t currentWave, const SLairSiegeSettings& settings,
                       LairSiegeEscapeFn onEscape, void* context);
// The "xpvalue" of the unit's type; 0 without one.
int32_t LairSiegeXpValue(const CSoldier& unit);
// The newly spawned unit of a wave: hidden for the delay, on the map for good,
// removed after death, its AI keeping to the attacker limit.
void LairSiegeMarkSpawned(CSoldier& unit, float hiddenSeconds);
// Sends an idle unit toward the point with the path finder's full search.
void LairSiegeSendOn(CSoldier& unit, const D3DXVECTOR2& point);

// The saved record of a chapter siege, "Wave_%d_SpawnIndex"/"Wave_%d_SpawnTime"
// for each point of the current wave when it lies inside the list.
void LairSiegeSave(C2ScriptData& data, int32_t state, int32_t currentWave, int32_t escaped, uint32_t finishedTime,
                   const A2Array<SLairSiegeWaves>& waves);
struct SLairSiegeLoaded
{
    int32_t state = 0;
    int32_t currentWave = 0;
    int32_t escaped = 0;
    uint32_t finishedTime = 0;
};
// Reads the record into the waves and the values; a wave index outside the
// list keeps the current one. Units named "Wave_" of the enemies of the local
// player join their points when the state is 2 or 3. False when that attach
// was wanted but there is no local player.
bool LairSiegeLoad(const C2ScriptData& data, A2Array<SLairSiegeWaves>& waves, SLairSiegeLoaded& inOut);
// Splits a unit name "Wave_w_p" (every "Wave_" removed, any case) into its
// numbers; false when the name does not begin so.
bool LairSiegeParseUnitName(const C2String& name, int32_t& wave, int32_t& point);

// Gathering at "Siege_start_position": cinematic mode, Move commands and the
// teleport requests of users without a hero (on entering), the step that
// leaves cinematic mode once everyone stands within 50 units (true).
void LairSiegeBeginGathering();
bool LairSiegeGatheringStep();
// The local hero and its companion back at "Siege_start_position".
void LairSiegeTeleportLocalHero();

// The gate props (terrain objects) and their obstacle lists. Jumping shows
// the end pose without sound; otherwise the animation plays from its start
// with the gate sound at each prop.
void LairSiegeApplyGates(const A2Array<uint32_t>& gates, bool open, bool jump, bool obstaclesOn,
                         const C2String& gateSound);
// Plays the gate effect locally when wanted and none runs; stops it (1000 ms
// fade, locally) when not wanted and one runs.
void LairSiegeGateEffect(bool wanted, uint32_t& instance, const C2String& effectFile);

// The failure text of a lost siege. Only the realm master destroys the
// generators of slots 2, 4 and 7; another machine lists those the profile
// still shows built, since the master's destruction messages follow the
// state message that brought it here.
void LairSiegeShowFailure();

// The music of a running siege.
void LairSiegeAppendMusic(A2Array<C2String>& tracks);
