#pragma once
// A step of a skill. The skill definition keeps one prototype of each action
// as read from its file; a live cast clones the prototypes and runs the clones.
// The classes of the single kinds (skills/actions/) derive from it; whoever
// holds an action deletes it through the virtual destructor.
#include "foundation/A2Array.h"
#include "foundation/CEventHandler.h"
#include "foundation/CIDHolder.h"
#include "gamedata/keywords/SkillEnums.h"
#include "skills/CParamObject.h"
#include "skills/SkillTextValueKind.h"

#include <cstdint>
#include <cstring>

class C2Magic;
class C2Spell;
class CSoldier;
class CWorld;
struct SActionContext;
struct SDamage;
class CIDHolder;

// Base of every runnable action. A copy is an object of its own, so it draws
// a fresh id of its kind instead of sharing the original's.
class CActionBase : public CIDHolder
{
public:
    explicit CActionBase(EID_HOLDER_TYPE holderKind) : CIDHolder(holderKind) {}
    CActionBase(const CActionBase& other) : CIDHolder(other.kind) {}
    CActionBase& operator=(const CActionBase&) = delete;
    ~CActionBase() override = default;

    // One run: the frame time in milliseconds, the objects to work on, the
    // update's context and the live cast's state (0 for timed copies).
    virtual void Update(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context,
                        int32_t magicState) = 0;
    // Ends what the action started; most actions start nothing lasting.
    virtual void OnStop(SActionContext& /*context*/) {}
};

// The parameters that send an action's update through the full cycle (a
// lock, delay, event, timed copies, period, chance or target rule), in one
// block: every update of every cast's actions asks whether all are unset,
// four words read at once instead of eight fields one by one.
struct SSkillActionGates
{
    EActionTarget actionTarget = ACTION_TARGET_CAST_TARGET;
    int32_t delay = 0;      // milliseconds before the first run
    int32_t periodTime = 0; // milliseconds between runs; 0 or below = not periodic
    int32_t duration = 0;   // seconds a timed copy lasts
    E2Event event = E2EVENT_NONE;
    int32_t chance = 0; // percent; 0 = always
    int32_t durationBonus = 0;
    int32_t lockId = 0;

    // True when every gate is unset (a negative period, not periodic either,
    // still takes the full cycle, which treats it so).
    bool GatesUnset() const
    {
        // Four scalar words: read through an array, the compiler went by the
        // stack, and its wide stores stalled the narrow loads after them.
        const auto* bytes = reinterpret_cast<const unsigned char*>(this);
        uint64_t w0, w1, w2, w3;
        std::memcpy(&w0, bytes, 8);
        std::memcpy(&w1, bytes + 8, 8);
        std::memcpy(&w2, bytes + 16, 8);
        std::memcpy(&w3, bytes + 24, 8);
        return (w0 | w1 | w2 | w3) == 0;
    }
};
static_assert(sizeof(SSkillActionGates) == 32 && ACTION_TARGET_CAST_TARGET == 0 && E2EVENT_NONE == 0,
              "unset gates are all-zero words");

// Starts on a cache line: the fields every update reads (the first 128 bytes)
// then fill exactly two lines instead of straddling a third. The gates follow
// the three bases' 32 bytes, in the first line.
class alignas(64) C2SkillAction : public CActionBase,
                                  public CEventHandler,
                                  public CParamObject,
                                  public SSkillActionGates
{
public:
    explicit C2SkillAction(EActionType type);
    // Copies the parameters, the run state and the attachments; the two
    // target lists start empty.
    C2SkillAction(const C2SkillAction& other);
    C2SkillAction& operator=(const C2SkillAction&) = delete;
    ~C2SkillAction() override = default;

    // A heap copy of the same class; the caller owns it.
    virtual C2SkillAction* Clone() const = 0;
    // Called once by the action factory after every key is read.
    virtual void AfterRead() {}
    // Asks the other threads to load what the action needs.
    virtual void PreloadAssets() {}
    // The level's value becomes the action's main amount; actions without one ignore it.
    virtual void SetLevelValue(float /*value*/) {}
    // The common action keys under the prefix; the kinds that read their own
    // keys read these first.
    virtual void ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix);
    // The amount a text placeholder of the given kind shows, for a powerup kind
    // and its level; false when the action has no amount of that kind. A
    // percentage sets `percent` and is reported times 100.
    virtual bool GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                                 int32_t level, int32_t extra, bool& percent) const;
    // Widens a text placeholder's amount range [min, max] by what the action
    // adds for the given caster; actions without a range add nothing.
    virtual void AddValueRange(ESkillTextValueKind /*valueKind*/, int32_t /*level*/, EPowerupType /*powerupKind*/,
                               int32_t /*extra*/, CSoldier* /*caster*/, int32_t /*attackKind*/, float& /*min*/,
                               float& /*max*/) const
    {
    }
    // Decides whether the action runs, when and on which objects.
    void Update(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context,
                int32_t magicState) override;
    // The same update reached without the virtual hop: a cast calls it for
    // the actions whose class keeps this update (`baseUpdate`), with the
    // battle's world (null without one). Inline, in skills/SkillActionCycle.h.
    void UpdateCycle(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context,
                     int32_t magicState, const CWorld* world);
    // True when the object's class keeps the update above instead of its own.
    bool KeepsBaseUpdate() const { return !HasOwnUpdate(); }
    // A class that overrides Update answers true here too, so that a cast
    // calls its Update instead of the cycle. Asked once, when a cast takes the
    // action; the game's kinds all keep the cycle.
    virtual bool HasOwnUpdate() const { return false; }

    // A level value of 0 leaves the action's own amount.
    void SetLevelValueIfSet(float value)
    {
        if (value != 0.0f)
            SetLevelValue(value);
    }

    // The common amount of the kinds: the amount, plus the level's bonus when
    // the powerup asked for is the action's own.
    float WithPowerup(float amount, EPowerupType powerupKind, int32_t level) const
    {
        if (powerupKind != POWERUP_NONE && powerupKind == powerup)
            amount += static_cast<float>(level) * powerupBonus;
        return amount;
    }

    // Gated actions collect their targets from the events they registered for,
    // which only the cast's update cycle does. The payload is two holders: the
    // object the event happened to, then the other one involved.
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // The spell's sum (and through it the caster's); 0 without a spell.
    float GetModifierValue(int32_t modifierKind, EProperty property, CIDHolder* other) override;
    // A copy made for one target, folding target-dependent values into it; the
    // caller owns it; null skips the target.
    virtual C2SkillAction* CloneForTarget(const SIDHolder& target, SActionContext& context);
    virtual bool IsNegativeAction() const { return false; }
    // Adds the values of GetDamages to the total.
    void SumDamage(float& total, SActionContext& context, int32_t mode);
    // The damage list of one run: mode 0 rolled, 1 the weapon range's minimum, 2 its maximum.
    virtual void GetDamages(A2Array<SDamage>& /*out*/, SActionContext& /*context*/, int32_t /*mode*/) {}
    virtual bool IsPowerupUnlocked() const;
    // The effect of one run on the resolved targets.
    virtual void Apply(float /*frameTimeMs*/, const A2Array<SIDHolder>& /*targets*/, SActionContext& /*context*/) {}
    // The property that lengthens or shortens this action's timed copies.
    virtual EProperty GetDurationProperty() const { return EProperty(0); }

    // The unit the action works for: the owner soldier, or the cast's caster.
    SIDHolder GetCaster() const;
    // The level of a powerup on the cast; 0 without one.
    int32_t GetPowerupLevel(EPowerupType type) const;
    // Binds the action to a live cast (or to none).
    void AttachToMagic(C2Magic* liveMagic);
    // The objects a target rule gives for the given list.
    void ResolveTargets(const A2Array<SIDHolder>& given, EActionTarget rule, SActionContext& context,
                        A2Array<SIDHolder>& out);
    // Leaves a timed copy of the action on each target, or restarts its copy.
    void CreateTimedActions(const A2Array<SIDHolder>& targets, SActionContext& context);
    bool HasNoEventTargets() const { return eventTargets.IsEmpty(); }

    // Recording steps of the kinds; each adds an object at most once.
    bool IsSkippedAsAffected(const SIDHolder& target) const;
    void MarkAffected(const SIDHolder& target);
    void Defer(const SIDHolder& target);
    void AddToCustomTargets(const SIDHolder& target, SActionContext& context);
    // Defer and to-custom-list.
    void RecordTarget(const SIDHolder& target, SActionContext& context);

    // What every update of every cast's actions reads comes first, within the
    // object's first two cache lines (its three bases take the first 32
    // bytes): a thousand casts a frame each cost a trip to memory per line
    // touched. The rest is read only when an action runs or records.
    EActionType actionType;
    int32_t refreshCount = 0; // runs until finished; 0 or below = no limit
    uint32_t stateFlags = 0;  // live-magic states in which the action runs; 0 = any
    float elapsed = 0.0f; // milliseconds toward the delay or the next period
    int32_t runCount = 0;
    bool finished = false;
    bool eventRegistered = false;
    // Set when a cast takes the action (AttachToMagic), from KeepsBaseUpdate:
    // the cast then calls UpdateCycle directly. Not copied.
    bool baseUpdate = false;
    A2Array<SIDHolder> eventTargets;
    bool oncePerTarget = false;
    bool deferTargets = false;
    bool stackable = false;
    int32_t toCustomTargets = -1;
    EPowerupType powerup = POWERUP_NONE;
    float powerupBonus = 0.0f;
    EPowerupType durationPowerup = POWERUP_NONE;
    uint32_t customTagId = 0;
    float leeching = 0.0f;
    SIDHolder owner;
    C2Magic* magic = nullptr;
    C2Spell* spell = nullptr;
    C2SkillAction* prototype = nullptr;
    A2Array<SIDHolder> affectedTargets;

private:
    // The update of actions with a lock, delay, event, timed copies, period,
    // chance or target rule.
    void UpdateGated(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context,
                     int32_t magicState);
    // An on/off cast's actions that run while time stands still pay for it
    // from the circle that stopped it.
    static void ChargeTimeStop(float frameTimeMs);
};

