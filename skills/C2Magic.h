#pragma once
// One live cast of a learned spell: its caster, target and aim point, its own
// copy of the skill's area, its action context and clones of the skill's
// actions. The magic pool creates, owns, updates and deletes it.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/CIDHolder.h"
#include "foundation/SIDHolder.h"
#include "gamedata/keywords/SkillEnums.h"
#include "platform/D3DXMath.h"
#include "skills/SActionContext.h"
#include "units/components/CComponentOwner.h"

#include <cstdint>

struct C2Skill;
class C2Spell;
class C2SkillAction;
class CSkillArea;
class CSoldier;
class CAnimActor;
class CWorld;

// Single bits, so that an action's "stateflags" can name several.
enum EMagicState : int32_t
{
    MAGIC_PREPARING = 1,
    MAGIC_TRAVELING = 2,
    MAGIC_ARRIVED = 4,
    MAGIC_ACTIVE = 8,
    MAGIC_STOPPED = 16,
};

// Starts on a cache line, so that the per-frame fields (kFrameFieldsBegin to
// kFrameFieldsEnd) take four whole lines.
class alignas(64) C2Magic : public CIDHolder, public CComponentOwner
{
public:
    // A null spell leaves the cast empty and inert; its first update ends it.
    C2Magic(C2Spell* spell, const SIDHolder& target, const D3DXVECTOR3& targetPosition, const D3DXVECTOR3& direction,
            const SActionContext* parent);
    C2Magic(const C2Magic&) = delete;
    C2Magic& operator=(const C2Magic&) = delete;
    ~C2Magic() override;

    // A live cast is never archived.
    void Serialize(C2Archive&) override {}
    const D3DXVECTOR3& GetPosition() override;
    const D3DXVECTOR3& GetDirection() override;
    const D3DXVECTOR3& GetPoint() override;
    int32_t GetTransform(D3DXMATRIX* out, bool rotate, bool scale, int32_t bone) override;
    int32_t GetWorldMatrix(D3DXMATRIX* out, bool rotate, bool scale, int32_t bone) override
    {
        return GetTransform(out, rotate, scale, bone);
    }

    // The bytes of the per-frame fields: the walk over the live casts asks for
    // them ahead of each update.
    static constexpr size_t kFrameFieldsBegin = 128;
    static constexpr size_t kFrameFieldsEnd = 384;

    // False once the cast has ended and may be deleted.
    bool Update(float frameTimeMs);
    // The same, with the battle's world (null without one) found by the caller
    // once for a walk over many casts.
    bool Update(float frameTimeMs, const CWorld* world);
    void Stop() { SetState(MAGIC_STOPPED, nullptr); }
    void SetState(EMagicState newState, CSoldier* casterSoldier);
    // Ends the preparation: the cast travels or becomes active.
    void StartTravel();

    float GetRemainingSeconds() const;
    float GetProgress() const;
    bool IsInterruptible() const;
    int32_t GetPowerupLevel(EPowerupType type) const;
    C2SkillAction* GetAction(int32_t index) const;
    CIDHolder* GetFollowedSoldier();
    void ChangeEffectCount(bool raise);
    void SetAreaOwner(const SIDHolder& areaOwner);
    void DetachSpellFromActions();
    // The developer view: the skill's name (with an ink rift's phase and seconds left) at the area, then the area.
    void DrawDebug();

    // The fields of a start, a stop or a look-up fill the rest of the bases'
    // second cache line: the action list's own first word closes it, and what
    // every frame's update reads begins on the next line (the list's element
    // pointers) and ends with the context's single values at byte 384. The
    // pool walks a thousand casts a frame and each line of a cast that the
    // walk touches is a trip to memory: four, not five.
    uint32_t spellId = 0;
    // The moment a stop was first seen (a stopped cast ends at the latest 10 s later).
    float stoppedMs = -1.0f;
    D3DXVECTOR3 startPos{3.4028235e38f, 0.0f, 0.0f};
    float areaLengthFactor = 0.0f;
    int32_t savedAnimationType = 77;
    int32_t effectCount = 0;
    bool hasOwnEffect = false;
    A2Array<C2SkillAction*> actions; // owned
    CSkillArea* area = nullptr;      // owned
    C2Skill* skill = nullptr;        // not owned
    EMagicState state = MAGIC_ACTIVE;
    float durationMs = 0.0f;
    float elapsedMs = 0.0f;
    uint32_t createdAtMs = 0;
    // The pool's mark for a cast it erases after the running walk.
    bool erasePending = false;
    bool firstPlacementPending = true;
    // The context's lists are fixed once the cast is made (actions write only
    // into each update's copy): while they are empty, the copy is built from
    // the single values alone.
    bool contextValuesOnly = false;
    SIDHolder caster;
    SIDHolder target;
    SIDHolder totem;
    D3DXVECTOR3 targetPos{3.4028235e38f, 0.0f, 0.0f};
    D3DXVECTOR3 direction{3.4028235e38f, 0.0f, 0.0f};
    SActionContext context;
    A2Array<SIDHolder> deferredTargets;
    A2Map<EPowerupType, int32_t> powerups;

private:
    void RaiseTotem();
    void HandCastEvent(CAnimActor* actor);
    void UpdateCastStart(CIDHolder* object);
    bool UpdatePosition(float frameTimeMs);
    void PlaceStill(const D3DXVECTOR3& aim, CIDHolder* followed);
    void CollectTargets(A2Array<SIDHolder>& out);
    void PlayMaintainAnimation();
    void StopMaintainAnimation();
    void FirstPlacement(bool pending);
    void UpdatePreparing(float frameTimeMs, CSoldier* casterSoldier);
    bool UpdateStopped(float frameTimeMs, SActionContext& pass);
    bool TotemStands();
    bool ActionsIdleWhileStopped() const;
    void RunActions(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& pass, const CWorld* world);
};
