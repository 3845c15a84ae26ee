#pragma once
// A step of a skill: the kind of action and the keys every action kind has.
// The classes of the single kinds derive from it; whoever holds an action
// deletes it through the virtual destructor.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/keywords/SkillEnums.h"

#include <cstdint>

class C2SkillAction
{
public:
    explicit C2SkillAction(EActionType type) : actionType(type) {}
    C2SkillAction(const C2SkillAction&) = default;
    C2SkillAction& operator=(const C2SkillAction&) = default;
    virtual ~C2SkillAction() = default;

    // A copy of the same kind; the caller owns it.
    virtual C2SkillAction* Clone() const { return new C2SkillAction(*this); }

    // The common action keys under the prefix.
    virtual void ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix);
    // Called once by the factory after every key is read.
    virtual void AfterRead() {}

    EActionType actionType;
    EActionTarget actionTarget = ACTION_TARGET_CAST_TARGET;
    int32_t delay = 0;        // milliseconds before the first run
    int32_t periodTime = 0;   // milliseconds between runs; 0 = not periodic
    int32_t refreshCount = 0; // runs until finished; 0 or below = no limit
    uint32_t stateFlags = 0;  // live-magic states in which the action runs; 0 = any
    bool oncePerTarget = false;
    bool deferTargets = false;
    int32_t toCustomTargets = -1;
    int32_t duration = 0; // seconds a timed copy lasts
    bool stackable = false;
    E2Event event = E2EVENT_NONE;
    int32_t chance = 0; // percent; 0 = always
    EPowerupType powerup = POWERUP_NONE;
    float powerupBonus = 0.0f;
    EPowerupType durationPowerup = POWERUP_NONE;
    int32_t durationBonus = 0;
    int32_t lockId = 0;
    uint32_t customTagId = 0;
    float leeching = 0.0f;
};
