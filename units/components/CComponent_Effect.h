#pragma once
// Visual effects attached to the owner: a record per effect under an effect
// instance id, counted down once per frame and drawn through render commands;
// and a small table of named object effects, one of which is shown at a time.
// On the realm master additions, removals and scale changes are announced to
// the other users; every machine runs the records itself.
#include "foundation/A2Map.h"
#include "foundation/SIDHolder.h"
#include "gamedata/keywords/SkillEnums.h"
#include "platform/D3DXMath.h"
#include "units/components/CComponent.h"

#include <cstdint>

class C2Archive;
class C2String;
class CIDHolder;
struct SEffectPlacement;


// One end of an effect. The default is the "no second end" link: kind none,
// bone -1, every switch on, every vector unset, no actor.
struct SEffectLink
{
    int32_t kind = EFFECT_LINK_NONE;
    int32_t boneIndex = -1;
    bool linkOnGfxThread = true;
    bool withRotation = true;
    bool withScale = true;
    D3DXVECTOR3 offset{3.4028235e38f, 0.0f, 0.0f};
    D3DXVECTOR3 rotation{3.4028235e38f, 0.0f, 0.0f}; // only z counts
    D3DXVECTOR3 scale{3.4028235e38f, 0.0f, 0.0f};
    CIDHolder* actor = nullptr; // not owned; null: the component's owner

    // Kind, bone, the three switches and the three vectors; never the actor.
    void Serialize(C2Archive& archive);
};

// The ATTACH_EFFECT payload as a receiver reads it.
struct SAttachEffectMessage
{
    SIDHolder owner;
    uint32_t instanceId = 0;
    D3DXVECTOR3 ownerPosition{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 targetPosition{0.0f, 0.0f, 0.0f};
    int32_t effectId = 0;
    SEffectLink sourceLink;
    SIDHolder sourceActor;
    SEffectLink targetLink;
    SIDHolder targetActor;
    bool follow = false;
    float delay = 0.0f;
    float timeLeft = 0.0f;
    int32_t fadeInTime = 0;
    int32_t fadeOutTime = 0;
    bool playFlag1 = false;
    bool playFlag2 = false;
    bool removeOnClear = false;
};

// Reads an ATTACH_EFFECT payload; false (and the archive's overrun set) when
// it is short, or longer than the form.
bool ReadAttachEffectMessage(C2Archive& archive, SAttachEffectMessage& out);

// The link kind for a caller's bone or body part when it gives none.
int32_t ChooseEffectLinkKind(int32_t boneOrBodyPart);

class CComponent_Effect : public CComponent
{
public:
    struct SEffect
    {
        int32_t effectId = 0;
        SEffectLink sourceLink;
        SEffectLink targetLink;
        bool follow = false;
        float delay = 0.0f;       // ms
        float timeLeft = 0.0f;    // ms; 0 unlimited, negative a one-shot
        int32_t fadeInTime = 0;   // ms
        int32_t fadeOutTime = 0;  // ms
        bool playFlag1 = false;
        bool playFlag2 = false;
        bool removeOnClear = false;
        bool playing = false;
        bool fadingOut = false;
        bool localOnly = false;
        // Played through PlayObjectEffect: the object's own state, which a
        // game slice neither carries nor replaces.
        bool objectEffect = false;
        // A record the realm master added here (ATTACH_EFFECT or a snapshot):
        // its user id and its instance id. 0, 0 for this machine's own.
        uint32_t origin = 0;
        uint32_t hostInstanceId = 0;
        // The scale last announced; small steps add up until they differ enough.
        float sentScale = 1.0f;
    };

    CComponent_Effect() { type = COMPONENT_EFFECT; }
    int32_t Update(float dt) override;
    void OnOwnerChanged(CComponentOwner* oldOwner, CComponentOwner* newOwner) override;
    void OnReturnedToPool() override;

    uint32_t AddEffect(int32_t effectId, int32_t linkKind, int32_t boneOrBodyPart, bool linkOnGfxThread,
                       bool withRotation, bool withScale, const D3DXVECTOR3& offset, const D3DXVECTOR3& rotation,
                       float scale, bool follow, float delay, float timeLeft, int32_t fadeInTime, int32_t fadeOutTime,
                       bool playFlag1, bool playFlag2, bool removeOnClear, bool localOnly);
    uint32_t AddEffectRecord(int32_t effectId, const SEffectLink& sourceLink, const SEffectLink& targetLink,
                             bool follow, float delay, float timeLeft, int32_t fadeInTime, int32_t fadeOutTime,
                             bool playFlag1, bool playFlag2, bool removeOnClear, bool localOnly);
    // Keeps a finished record under a new instance id; a one-shot is played at once instead.
    uint32_t AddEffectLocal(const SEffect& record);
    // A record the realm master added (origin: its user id), kept under a new
    // local instance id and matched later by (origin, host instance id).
    uint32_t AddEffectFromHost(uint32_t origin, uint32_t hostInstanceId, const SEffect& record);
    // Starts the visual without keeping a record; the instance id.
    uint32_t PlayOnce(int32_t effectId, int32_t linkKind, int32_t boneOrBodyPart, bool withRotation, bool withScale,
                      bool playFlag1, bool localOnly);
    // fadeTime -2: erase without stopping; negative: the record's fade-out; 0 or less: stop at once.
    void RemoveEffect(uint32_t instanceId, int32_t fadeTime);
    void SetEffectScale(uint32_t instanceId, float scale);
    // Removes every record and the object effects.
    void Clear();
    void RemoveMarkedEffects();
    bool RegisterObjectEffect(uint32_t key, const C2String& name);
    void RequestObjectEffect(uint32_t key, const C2String& name);
    bool PlayObjectEffect(uint32_t key, bool clearFirst, bool keep, bool withRotation, bool withScale, bool atOwner);
    // Makes the records those of the map (instance id to record), object
    // effects aside: a record whose id the map lacks is stopped and removed, one
    // whose id it holds runs on untouched, the rest are kept under the map's ids
    // without being announced. Records for effect 0 are not kept.
    void ReplaceEffects(const A2Map<uint32_t, SEffect>& wanted);
    // Reconciles with the realm master's snapshot (its instance id to record).
    void SyncEffects(uint32_t origin, const A2Map<uint32_t, SEffect>& snapshot);
    int32_t ResolveBoneIndex(int32_t linkKind, int32_t boneOrBodyPart) const;
    void ComputePlacement(const SEffectLink& link, SEffectPlacement& placement) const;

    const A2Map<uint32_t, SEffect>& GetEffects() const { return effects; }
    const SEffect* FindEffect(uint32_t instanceId) const
    {
        return effects.Contains(instanceId) ? &effects.Get(instanceId) : nullptr;
    }
    int32_t GetEffectCount() const { return effects.GetCount(); }
    const A2Map<uint32_t, int32_t>& GetObjectEffects() const { return objectEffects; }
    int32_t GetCurrentObjectEffect() const { return currentObjectEffect; }

private:
    uint32_t StoreRecord(SEffect record, bool followRequested);
    void PlayVisual(uint32_t instanceId, SEffect& record, bool localOnly);
    // Stops (fade 0 or less) or fades the visual, on this machine only.
    void StopVisual(uint32_t instanceId, SEffect& record);
    void ReleaseMagicLink(const SEffect& record);
    CIDHolder* GetOwningObject() const;
    void SendAttach(uint32_t instanceId, const SEffect& record, bool followRequested);
    void SendOwnerBlock(int32_t messageId, uint32_t instanceId, const float* scale);

    A2Map<uint32_t, SEffect> effects;
    A2Map<uint32_t, int32_t> objectEffects;
    int32_t currentObjectEffect = -1;
};
