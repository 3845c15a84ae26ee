#pragma once
// A chest, crate or corpse placed by the map: it holds its loot in a loot
// component, offers it through a loot interaction and opens either by playing
// its "open" clip (the loot comes out at the clip's first event frame) or, when
// its model has a physics object, by being struck and bursting into pieces.
#include "foundation/C2String.h"
#include "physics/C2PhysicsHolder.h"
#include "platform/D3DXMath.h"
#include "world/actors/CAnimActor.h"
#include "world/objects/SGroundMatrixKey.h"

#include <cstdint>

class C2ObjectData;
class CActor;

class CTreasureChest : public CAnimActor, public C2PhysicsHolder
{
public:
    enum EState : int32_t
    {
        STATE_CLOSED = 0,
        STATE_OPENING = 1,
        STATE_OPENED = 2,
    };

    // Empty type, no model, no sound, blocking, closed, with an effect component.
    CTreasureChest();
    explicit CTreasureChest(const C2ObjectData& record);
    CTreasureChest(const CTreasureChest&) = delete;
    CTreasureChest& operator=(const CTreasureChest&) = delete;
    ~CTreasureChest() override;

    // The manager's frame step, dt in milliseconds.
    void Update(float dt);
    // A hero uses the chest: a breakable one has the opener strike it, an
    // ordinary one plays its opening and hands out the loot at its first event.
    void Open(CActor* opener);
    // Mirrors another user's opening.
    void PlayOpen();
    // The final pose of a stored opened chest, once its model has arrived.
    void ShowOpened();
    // Bursts the chest into its physics pieces, pushed away from the hitter (may be null).
    void BreakApart(CActor* hitter);
    // The opening effect, sound and spells; the loot interaction calls it.
    void PlayOpenEffects();
    bool IsCorpse() const;
    bool IsFilthy() const;
    // Whether the main core knows a physics object for the model: the breakable test.
    bool HasPhysicsData() const;
    // Writes type, place, facing and the loot still held back into a map record.
    void StoreToData(C2ObjectData& record);

    void Serialize(C2Archive& archive) override;
    bool IsBlocking() override;
    float GetRadiusTowards(const CGameObject* other) override;
    bool HasPhysicsBody() override { return HasPhysicsData(); }
    bool IsAttackable() override { return HasPhysicsData(); }

    const C2String& GetTypeName() const { return m_TypeName; }
    // HashName of the model path: the model the chest is drawn with.
    uint32_t GetObjectModelId() const { return m_ObjectModelId; }
    const D3DXMATRIX& GetObjectWorldMatrix() const { return m_WorldMatrix; }
    uint32_t GetOpenSound() const { return m_OpenSound; }
    bool GetBlockingFlag() const { return m_Blocking != 0; }
    int32_t GetState() const { return m_State; }
    // 0 to 99, drawn once; the renderer varies the chest's look by it.
    int32_t GetVariation() const { return m_Variation; }
    bool IsAITarget() const { return m_AITarget != 0; }

private:
    void InitEmpty();
    void ApplyChestType();
    void RefreshSize();
    void RefreshWorldMatrix();
    // The open clip of type "Special" when the chest has one, else Idle.
    void PlayOpenAnimation(bool refuseIfHeld);
    // The last frame of the current clip (0 without one).
    float GetLastFrame() const;

    C2String m_TypeName;
    uint32_t m_ObjectModelId = 0;
    D3DXMATRIX m_WorldMatrix;
    SGroundMatrixKey m_WorldMatrixKey;
    uint32_t m_OpenSound = 0;
    uint8_t m_Blocking = 1;
    int32_t m_State = STATE_CLOSED;
    int32_t m_Variation = 0;
    uint8_t m_AITarget = 0;
};
