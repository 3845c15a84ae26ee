#pragma once
// The drill worm's cave fight, shared by the chapter fight and the scenario
// fight: spider waves, the worm's earthquakes, the four generators and the
// collector whose lightning knocks the worm down. Each script keeps its own
// fields and passes them in with its own values.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <cstdint>

class C2ScriptData;
class CInteractableObject;
class CSoldier;

// One power generator "aramfejleszto%d".
struct SWormCaveGenerator
{
    bool ready = true;
    uint32_t nameHash = 0;
    C2String readyStoryData;
    C2String effectFile;
};

// The four generators in the order 1 to 4, each ready.
A2Array<SWormCaveGenerator> MakeWormCaveGenerators();

// The fight's state, one value each script owns: the shared steps read and
// change it, and it saves and loads itself under the fights' common keys.
struct SWormCaveFight
{
    A2Array<SWormCaveGenerator> generators = MakeWormCaveGenerators();
    A2Array<uint32_t> spiderTypes;
    uint32_t nextSpawnTime = 0;
    uint32_t rechargeTime = 0;
    uint32_t earthquakeTime = 0;
    uint32_t earthquakeTickTime = 0;
    uint32_t earthquakeStartTime = 0;
    bool effectsDirty = true;
    // The object-effect switch of the generators: the three middle flags and
    // whether the switched-on effect sets the last one.
    int32_t effectFlags[3] = {1, 1, 1};

    // The timers by their saved keys; a load marks the effects dirty. The
    // generators' ready flags are not saved: a load takes each from its story
    // data, which the character's save keeps.
    void Load(const C2ScriptData& data);
    void Save(C2ScriptData& data) const;
    // Every generator spent and no recharge running: the collector takes a use.
    bool IsCollectorReady() const;
};

namespace wormcave
{
inline constexpr int32_t kWaveMin = 6;
inline constexpr int32_t kWaveMax = 9; // exclusive
inline constexpr int32_t kLivingCap = 32;
inline constexpr uint32_t kWaveIntervalMin = 8000;
inline constexpr uint32_t kWaveIntervalMax = 11000;
inline constexpr uint32_t kEarthquakeInterval = 29000;
inline constexpr uint32_t kEarthquakeTickInterval = 2000;
inline constexpr uint32_t kEarthquakeDuration = 8000;
inline constexpr uint32_t kRechargeDelay = 20000;

// A stored time has passed when it is set and below now.
inline bool Passed(uint32_t time, uint32_t now)
{
    return time != 0 && time < now;
}

// Living soldiers with an AI controller, of every player.
int32_t CountLivingAIUnits();

// The preloads of both fights: spiders, the three shared effects, the
// generators' object effects 0-2 and the collector's lightning spell.
void CollectPreloads(SWormCaveFight& fight, const C2String& pillarBefore, const C2String& pillarAfter,
                     const C2String& collectorEffect, A2Array<int32_t>& unitTypes, A2Array<C2String>& files);

// Every generator ready again with its story data added.
void MakeGeneratorsReady(SWormCaveFight& fight);

// The knocked-down animations while the worm has "noresistance".
void UpdateKnockDown(CSoldier& worm, bool& down, int32_t fallDownVariant, int32_t downVariant);

// The fight's frame on the realm master: a spider wave when due, the
// generators' recharge, the earthquake's start, strikes and end.
void FightStep(SWormCaveFight& fight, CSoldier& worm, uint32_t now);

// One earthquake strike: the worm's earthquake spell at a random hero and at
// count - 1 distinct "worm_earthqueake_area" points.
void EarthquakeStrike(CSoldier* worm, int32_t count);

// The collector's use: recharge starts, its lightning strikes the worm, its
// effect plays, the paralysis banter, and a running quake ends. False, and
// nothing done, unless the collector is ready (IsCollectorReady).
bool UseCollector(SWormCaveFight& fight, CSoldier* worm, const C2String& collectorEffect, uint32_t userId,
                  uint32_t now);

// A generator's use (a spent one takes none); then, with none ready and no
// recharge running, the collector is offered. Any other object runs the last
// test too.
void UseGenerator(SWormCaveFight& fight, uint32_t objectHash, uint32_t userId);

// The generators' object effects when they are dirty.
void RefreshGeneratorEffects(SWormCaveFight& fight);

// The hostile AI units of the local player die by the heroes' hands.
void KillRemainingEnemies();

// The interactable object of event 43's pointer (the owner actor), null unless it is a live one.
CInteractableObject* InteractedObject(void* pointer);
} // namespace wormcave
