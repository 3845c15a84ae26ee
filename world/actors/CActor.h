#pragma once
// A game object that owns components, may carry one interaction a hero can
// use, and is entered in the process-wide actor registry under its identity
// while it lives, so that any actor is found by kind and id.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "units/components/CComponentOwner.h"
#include "world/actors/CGameObject.h"

#include <cstdint>

class CInteraction;
class CSoldier;

class CActor : public CGameObject, public CComponentOwner
{
public:
    explicit CActor(EID_HOLDER_TYPE holderType);
    // Takes the copied actor's place in the registry; no interaction, no idle names.
    CActor(const CActor& other);
    CActor& operator=(const CActor&) = delete;
    ~CActor() override;

    void Serialize(C2Archive& archive) override;
    int32_t GetTransform(D3DXMATRIX* out, bool rotate, bool scale, int32_t bone) override;
    float GetRadiusTowards(const CGameObject* other) override;

    virtual bool HasPhysicsBody() { return false; }
    virtual bool IsAttackable() { return false; }
    virtual A2Array<C2String>& GetIdleVariantNames() { return m_IdleVariantNames; }
    virtual void GetDisplayName(C2String& out) { out = C2String(); }
    virtual D3DXVECTOR3 GetScale() { return m_Scale; }
    virtual const D3DXVECTOR3& GetDisplayPosition() { return m_DisplayPosition; }
    virtual bool UsesRandomIdleVariants() { return false; }

    // The component owner's slots answered by the actor.
    void InitComponents() override;
    int32_t GetWorldMatrix(D3DXMATRIX* out, bool rotate, bool scale, int32_t bone) override;

    int32_t GetInteractionType();
    float GetInteractionRange();
    bool IsInteractionEnabled();
    void SetInteraction(CInteraction* interaction);
    void DetachInteraction(bool keepAside);
    void SetInteractionEnabled(bool enabled);
    void Interact(CSoldier* user);
    int32_t PlayEffect(uint32_t effectId, int32_t linkKind, int32_t boneOrPart, int32_t a, int32_t b, int32_t c,
                       int32_t d);
    // A lasting or timed effect on the actor, placed without offsets (timeLeft
    // in ms, 0 without end); removed by ClearObjectEffects. 0 without an
    // effect component.
    int32_t AddEffect(uint32_t effectId, int32_t linkKind, int32_t boneOrPart, bool withRotation, bool withScale,
                      bool follow, float timeLeft, int32_t fadeInTime, int32_t fadeOutTime, bool localOnly);
    void RemoveEffect(uint32_t effectId, int32_t stacks);
    int32_t GetEffectCount();
    // The effect component carries an effect; false without the component.
    bool HasEffect();
    void SetObjectEffectName(int32_t slot, const C2String& name);
    void LoadObjectEffect(int32_t slot, const C2String& name);
    void PlayObjectEffect(int32_t slot, int32_t flag1, int32_t flag2, int32_t flag3, int32_t flag4, int32_t flag5);
    void ClearObjectEffects();
    bool IsInAttackRange(CSoldier* attacker);
    static float GetPushOverlap(CActor* a, CActor* b, D3DXVECTOR3& away, float& distance);
    void DropToGround();
    void UpdatePlacement(bool remove);
    void TrackDistanceWalked();
    void MoveBy(const D3DXVECTOR2& offset);
    void MoveBy3D(const D3DXVECTOR3& offset);

    CInteraction* GetInteraction() const { return m_Interaction; }
    void SetScale(const D3DXVECTOR3& scale) { m_Scale = scale; }
    void SetDisplayPosition(const D3DXVECTOR3& position) { m_DisplayPosition = position; }

    // The level prop an actor with an instance name is linked to (null when the
    // level has no such prop), else the actor itself: scripts and interactions
    // act on the picture through it.
    static CActor* ResolveLinkedObject(CActor* actor);
    // The live actor of an identity, null when none.
    static CActor* FindActor(const SIDHolder& holder);
    // Every live actor by identity, in kind order, then id; the actors are not owned.
    static A2Map<SIDHolder, CActor*>& GetActorRegistry();

protected:
    D3DXVECTOR3 m_Scale{3.4028235e38f, 0.0f, 0.0f};           // x = FLT_MAX: no scaling
    D3DXVECTOR3 m_DisplayPosition{3.4028235e38f, 0.0f, 0.0f}; // x = FLT_MAX: the position is used
    CInteraction* m_Interaction = nullptr;                      // owned
    CInteraction* m_SetAsideInteraction = nullptr;              // owned; kept alive until the next use
    A2Array<C2String> m_IdleVariantNames;

private:
    // Enters the actor under its key when the key is free or already its own;
    // false when another live actor holds it.
    bool EnterRegistry();
    // Erases the actor's key only when the entry is this actor.
    void LeaveRegistry();
    // Deletes an interaction this actor gave up, or keeps it until the outermost
    // use returns when a use is running: the interaction may be the one running.
    void DropInteraction(CInteraction* interaction);
    void DeleteDroppedInteractions();

    int32_t m_InteractDepth = 0;                 // uses of this actor's interactions now running
    // The innermost running use's flag, set when the actor is deleted while it
    // runs (a trap's use deletes the trap): the uses then touch nothing of it.
    bool* m_DeletedDuringUse = nullptr;
    A2Array<CInteraction*> m_DroppedInteractions; // owned; given up while a use ran
};
