#pragma once
// Effects that join two ends, each following the caster, the target or a
// point: the general form and its impact, looping and lightning kinds, which
// differ only in the defaults of their ends and times.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "platform/D3DXMath.h"
#include "skills/C2SkillAction.h"

#include <cfloat>

struct SEffectLinkDesc
{
    EActionTarget target = ACTION_TARGET_CAST_TARGET;
    EEffectLinkType linkType = EEffectLinkType(0);
    A2Array<int32_t> bones; // E2BodyPart candidates of a body-part link
    bool linkOnGfxThread = true;
    bool rotate = true;
    bool scale = true;
    D3DXVECTOR3 translation{FLT_MAX, 0.0f, 0.0f};
    D3DXVECTOR3 rotation{FLT_MAX, 0.0f, 0.0f}; // radians after reading
    D3DXVECTOR3 scaling{FLT_MAX, 0.0f, 0.0f};
};

class CComponent_Effect;
class CIDHolder;
struct SEffectLink;

// Block sizes of the two announcements, id included.
inline constexpr uint32_t kEffectActionAttachBlockSize = 40;
inline constexpr uint32_t kEffectActionDetachBlockSize = 12;

// The network ids of the host's announced effect actions: 16 bits on the
// wire, so an id is lent to one live action at a time (never 0) instead of
// being cut from the object id, which repeats every 65536 objects and made a
// receiver attach another skill's copy. Game thread only.
namespace EffectActionNetIds
{
// A free id, 0 when all 65535 are lent.
uint16_t Acquire();
void Release(uint16_t id);
bool IsHeld(uint16_t id);
int32_t GetHeldCount();
// Forgets every loan and starts the search at 1 again (a new battle).
void Reset();
} // namespace EffectActionNetIds

class CUberEffectAction : public C2SkillAction
{
public:
    CUberEffectAction() : C2SkillAction(ACTION_TYPE_UBER_EFFECT) {}
    // The copy places its own effects and announces them under its own id.
    CUberEffectAction(const CUberEffectAction& other);
    // Removes no effects; gives the network id back.
    ~CUberEffectAction() override;
    C2SkillAction* Clone() const override;
    void ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix) override;
    void AfterRead() override;
    void PreloadAssets() override;
    void Apply(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context) override;
    void OnStop(SActionContext& context) override;

    // One end of the effect for a target: the description resolved against
    // the target object and the caster actor.
    static void BuildEffectLink(SEffectLink& out, const SEffectLinkDesc& desc, CIDHolder* target,
                                CIDHolder* caster, EOrientType orientType);
    // The receiver's halves of the two announcements.
    void AttachOnClient(const SIDHolder& attach, const SIDHolder& target, const SIDHolder& caster, float scale);
    void DetachOnClient(const SIDHolder& holder);

    static CGameMessageRecord<kEffectActionAttachBlockSize>
    PackEffectActionAttach(uint16_t actionId, int32_t skillId, int32_t actionIndex, const SIDHolder& attach,
                           const SIDHolder& target, const SIDHolder& caster, float scale);
    static CGameMessageRecord<kEffectActionDetachBlockSize> PackEffectActionDetach(uint16_t actionId,
                                                                                    const SIDHolder& holder);

    // 0 until the first announced attachment.
    uint16_t GetNetworkId() const { return networkId; }

    A2Array<EPowerupType> disablingPowerups;
    C2String fileName;
    EActionTarget attachTo = ACTION_TARGET_CAST_TARGET;
    SEffectLinkDesc link0;
    SEffectLinkDesc link1;
    float detachTime = 0.0f; // seconds; negative: a one-shot that is not remembered
    float fadeInTime = 0.0f;
    float fadeOutTime = 0.0f;
    EOrientType orientType = EOrientType(0);
    bool scaleByArea = false;
    uint32_t effectId = 0xFFFFFFFFu; // set after reading
    A2Map<SIDHolder, A2Array<uint32_t>> placedEffects; // attach holder -> effect instance ids

protected:
    explicit CUberEffectAction(EActionType type) : C2SkillAction(type) {}

private:
    // The attach holder's effect component after placing one record; the new instance id.
    uint32_t PlaceRecord(CComponent_Effect* component, CIDHolder* target, CIDHolder* caster, bool localOnly);
    void RemovePlaced(const SIDHolder& holder, CComponent_Effect* component);
    void SendDetach(const SIDHolder& holder);

    uint16_t networkId = 0;
};

class CImpactEffectAction : public CUberEffectAction
{
public:
    CImpactEffectAction();
    C2SkillAction* Clone() const override;
};

class CLoopingEffectAction : public CUberEffectAction
{
public:
    CLoopingEffectAction();
    C2SkillAction* Clone() const override;
};

class CLightningEffectAction : public CUberEffectAction
{
public:
    CLightningEffectAction();
    C2SkillAction* Clone() const override;
};
