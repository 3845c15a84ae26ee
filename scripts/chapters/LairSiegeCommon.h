#pragma once
// What the two chapter sieges of the lair and the scenario siege share: the
// siege script base (state values, saved record, script messages, the wave
// and escaped counts, the siege window, the call-wave button), the chapter
// sieges' base with the wave records of their compiled-in tables and their
// wave step, the unit step both wave steps use, the gate refresh and the
// failure message. The state machines stay in the script classes.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptTrackedSoldiers.h"

#include <cstdint>

class C2ScriptData;
class CEntityManager;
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
    CScriptTrackedSoldiers unitSoldiers; // the soldiers behind units, for the wave step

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

// Receives each unit that reached the end of its way: the siege adds its value.
using LairSiegeEscapeFn = void (*)(void* context, int32_t xpValue);
enum class ESiegeUnitStep
{
    Gone,    // missing or dead: its id leaves the list
    Escaped, // reached the last point: counted, taken out of the game; its id leaves on the next pass
    Walking,
};
// A unit of a wave walking along a way of points.
struct SSiegeWayUnit
{
    int32_t unitId = 0;
    int32_t wayPoint = 0; // the way point the unit walks to
};
// One pass over the units of a group on one way, their soldiers kept in
// soldiers beside the list. Within 50 units of an inner point a unit heads
// for the next, at the last it has broken through (counted through onEscape
// and taken out of the game); an idle unit is sent on toward its point; units
// missing or dead leave the list. True when any of them walks on.
bool LairSiegeWalkWay(A2Array<SSiegeWayUnit>& units, CScriptTrackedSoldiers& soldiers, const D3DXVECTOR2* way,
                      int32_t wayCount, LairSiegeEscapeFn onEscape, void* context);
// One pass of the wave step of a chapter siege over the current wave (which
// the caller has checked to lie inside the list). True when the wave is over:
// no unit of it is left and every point is exhausted.
bool LairSiegeWaveStep(SLairSiegeWaves& wave, int32_t currentWave, int32_t spawnInterval, LairSiegeEscapeFn onEscape,
                       void* context);
// The "xpvalue" of the unit's type; 0 without one.
int32_t LairSiegeXpValue(const CSoldier& unit);
// The newly spawned unit of a wave: hidden for the delay, on the map for good,
// removed after death, its AI keeping to the attacker limit.
void LairSiegeMarkSpawned(CSoldier& unit, float hiddenSeconds);
// Sends an idle unit toward the point with the path finder's full search.
void LairSiegeSendOn(CSoldier& unit, const D3DXVECTOR2& point);

// The spawn steps of the current wave's points, "Wave_%d_SpawnIndex" and
// "Wave_%d_SpawnTime", when the wave lies inside the list.
void LairSiegeSaveWave(C2ScriptData& data, int32_t currentWave, const A2Array<SLairSiegeWaves>& waves);
// Reads them back into the current wave's points, with the dummy positions.
// Units named "Wave_" of the enemies of the local player join their points
// when the state is 2 or 3. False when that attach was wanted but there is no
// local player.
bool LairSiegeLoadWave(const C2ScriptData& data, A2Array<SLairSiegeWaves>& waves, int32_t state, int32_t currentWave);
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

// The base of the three sieges: the state, wave and escaped values with their
// saved record and script messages, the wave and countdown states' entries,
// the siege window and the call-wave button. A siege names the states of its
// machine that these steps need: the wave, the pause between waves, the end.
class CSiegeScript : public CScriptBase
{
public:
    ~CSiegeScript() override;

    void LoadState(const C2ScriptData& data) final;
    bool SaveState(C2ScriptData& data) final;
    void OnScriptMessage(const uint8_t* block, uint32_t length) final;

    // On the realm master during the pause between waves, starts the next
    // wave at once; otherwise nothing.
    void CallNextWave();

    virtual void SetState(int32_t state) = 0;
    // An index outside the list (the count itself, the end, is allowed) would
    // later index outside it: such a value is ignored.
    void SetCurrentWave(int32_t index);
    void SetEscapedCount(int32_t value);
    void UpdateSiegeWindow();

    int32_t GetState() const { return m_nState; }
    int32_t GetCurrentWave() const { return m_nCurrentWave; }
    int32_t GetEscapedCount() const { return m_nEscapedCount; }
    uint32_t GetWaveFinishedTime() const { return m_nWaveFinishedTime; }
    virtual int32_t GetWaveCount() const = 0;

protected:
    CSiegeScript(int32_t waveState, int32_t countdownState, int32_t endState);

    // Entry of the wave state: music stops; on the realm master the counts
    // start again unless the pause between waves led here, and the wave
    // starts; the siege window shows the running wave.
    void EnterWaveState(int32_t previous);
    // Entry of the pause between waves: music stops, the countdown runs.
    void EnterCountdownState();
    // The realm master's step of the pause: the next wave after the countdown.
    void CountdownStep();
    // A wave index outside the list (a corrupt record or message) has no
    // wave to run: true, and the siege ends.
    bool EndIfWaveOutside();
    // The current wave is over: the next one after a pause, or the end when
    // none is left or too many monsters escaped.
    void FinishWave();
    // Adds a unit's worth to the escaped count (a LairSiegeEscapeFn).
    static void OnEscaped(void* context, int32_t xpValue);

    // What the sieges add to the shared steps.
    virtual void StartWave() {}
    virtual void OnCurrentWaveSet(int32_t /*index*/) {}
    virtual void OnEscapedCountSet() {}
    virtual void SaveWave(C2ScriptData& /*data*/) {}
    virtual void OnLoaded(const C2ScriptData& /*data*/) {}

    int32_t m_nState = 0;
    int32_t m_nCurrentWave = 0;
    int32_t m_nEscapedCount = 0;
    uint32_t m_nWaveFinishedTime = 0;
    int32_t m_nCountdown = 120000;
    int32_t m_nEscapeLimit = 1000;
    C2String m_AlarmSound;
    C2String m_GateEffect;
    bool m_bFirstUpdatePending = true;

private:
    const int32_t m_nWaveState;
    const int32_t m_nCountdownState;
    const int32_t m_nEndState;
};

// The base of the two chapter sieges of the lair: the compiled-in wave
// table, the three sewer gates with their sound and effect, and the wave step
// over the table's points. Their machines share the state numbers: 2 the
// wave, 3 the pause, 4 the end of the waves.
class CLairSiegeScript : public CSiegeScript
{
public:
    // The wave records.
    using SWaves = SLairSiegeWaves;

    ~CLairSiegeScript() override;

    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void StartWave() override;
    // Fills the wave list with the compiled-in table.
    void BuildWaveTable();

    int32_t GetWaveCount() const override { return m_Waves.GetCount(); }
    A2Array<SWaves>& GetWaves() { return m_Waves; }
    int32_t GetGateState() const { return m_nGateState; }

protected:
    CLairSiegeScript(const SLairSiegeTableRow* table, int32_t tableRows);

    void OnCurrentWaveSet(int32_t index) override;
    void SaveWave(C2ScriptData& data) override;
    // Reads the points of the current wave and attaches its units; false
    // when that attach was wanted but there is no local player.
    bool LoadWave(const C2ScriptData& data);
    // The realm master's wave step.
    void WaveStep();
    // The entries of the states both chapter sieges have: 1 the gathering
    // (the realm master's), 2 the wave, 3 the pause. False for another state.
    bool EnterSharedState(int32_t state, int32_t previous);
    // The realm master's step of those states. False for another state.
    bool SharedStateStep();
    // The gates open or closed (jumping to the end pose at the first refresh
    // and when the state did not change), their obstacle lists, the gate effect.
    void ApplyGates(int32_t gateState, bool obstacles, bool effect);

    A2Array<SWaves> m_Waves;
    A2Array<uint32_t> m_Gates;
    C2String m_GateSound;
    int32_t m_nSpawnInterval = 10000;
    int32_t m_nGateState = -1;
    uint32_t m_nGateEffectInstance = 0;
    bool m_bRefreshPending = true;

private:
    const SLairSiegeTableRow* m_pTable;
    int32_t m_nTableRows;
};
