#pragma once
// The base of every unit of a battle: heroes, companions, soldiers and critters
// derive from it through CMovingUnitActor; a plain unit actor is a unit that
// never moves. It adds the unit type's record, the unit's name, the matrix it
// was last drawn with, its permanent effects, service markers and sounds.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/SkillEnums.h"
#include "world/actors/CAnimActor.h"

#include <cstdint>

class C2InteractionData;
class CUnitProperties;

class CUnitActor : public CAnimActor
{
public:
    explicit CUnitActor(int32_t kind);
    CUnitActor(CUnitProperties* unitProperties, int32_t kind);
    CUnitActor(const CUnitActor& other);
    ~CUnitActor() override;

    int32_t GetTransform(D3DXMATRIX* out, bool rotate, bool scale, int32_t bone) override;
    float GetModifierValue(int32_t modifierKind, EProperty property, CIDHolder* other) override;
    void Init() override;
    void GetDisplayName(C2String& out) override;
    D3DXVECTOR3 GetScale() override;
    // The component owner's initialisation runs the unit's.
    void InitComponents() override { Init(); }

    // Creates the effect and modifier components, identity render matrix, not on the ground.
    virtual void ResetState();
    // One game frame, dt in milliseconds.
    virtual void Update(float dt);
    virtual void PlaceAt(const D3DXVECTOR3& position, const D3DXVECTOR3& direction);
    virtual void InitEffects();
    virtual C2String GetNameKey();
    virtual void GetBodyPartMatrix(E2BodyPart part, D3DXMATRIX& out);
    // Starts the unit when the level's units are activated.
    virtual void Activate();

    D3DXVECTOR3 GetAnimBoxCentre();
    void GetAnimBox(D3DXVECTOR3& centre, D3DXVECTOR3& halfExtents);
    uint32_t PlaySound(uint32_t eventKey, bool loop, bool fadeIn, int32_t variantKey, bool local);
    void AddPropertyEffects();
    C2String GetInteractionDisplayName();
    void StoreInteractionData(A2Array<C2InteractionData>& out);
    void UpdateServiceMarkers();

    void SetRenderMatrix(const D3DXMATRIX& matrix) { renderMatrix = matrix; }
    const D3DXMATRIX& GetRenderMatrix() const { return renderMatrix; }
    CUnitProperties* GetUnitProperties() const { return properties; }
    // The model override, else the forced model type, else the type itself; 0 without properties.
    uint32_t GetUnitModelId() const;
    // The forced sound type, else the forced model type, else the type itself; 0 without properties.
    uint32_t GetSoundType() const;
    void SetUnitProperties(CUnitProperties* unitProperties) { properties = unitProperties; }
    const C2String& GetName() const { return name; }
    void SetName(const C2String& text)
    {
        name = text;
        lowerNameHash = HashNameLower(name.GetBuffer());
        ++s_nNameRevision;
    }
    // Moves with every unit's change of name, for lists of name hashes kept
    // apart from the units.
    static uint64_t GetNameRevision() { return s_nNameRevision; }
    // HashName of the lower-cased name, kept with the name: scripts look units
    // up by it across every soldier of the map.
    uint32_t GetLowerNameHash() const { return lowerNameHash; }
    bool IsPlacedOnGround() const { return placedOnGround; }
    // Whether the unit is drawn; scripts hide units.
    bool IsShown() const { return shown; }
    void SetShown(bool on) { shown = on; }

protected:
    CUnitProperties* properties = nullptr; // not owned; null for a unit made without one
    bool placedOnGround = false;
    bool shown = true;
    C2String name; // set through SetName, which keeps lowerNameHash
    uint32_t lowerNameHash = 0;
    inline static uint64_t s_nNameRevision = 0;
    D3DXMATRIX renderMatrix;
    A2Map<int32_t, uint32_t> serviceMarkers; // preloaded effect index to effect handle
};
