#pragma once
// An item or a pile of gold lying on the ground: it flies in an arc from where
// it was dropped to a free spot, then waits for a hero to pick it up through
// its pick-up interaction. Loot that belongs to one hero is seen and taken by
// that hero's player only.
#include "foundation/C2String.h"
#include "world/SLootItem.h"
#include "world/actors/CAnimActor.h"
#include "world/objects/SGroundMatrixKey.h"

#include <cstdint>

class C2LootData;

class CLootObject : public CAnimActor
{
public:
    // Live loot ids stay within 16 bits: the messages carry them as uint16.
    static constexpr uint32_t kMaxLootId = 65535;
    // The flight lasts this long (ms); a loot can be picked up once it is over.
    static constexpr float kFlightTime = 500.0f;

    // A loot of a map description: already lying at its place, it makes no
    // landing sound.
    explicit CLootObject(const C2LootData& record);
    // A dropped loot: flies 10 units along the direction; owner 0 (the
    // manager sets it).
    CLootObject(const SLootItem& entry, const D3DXVECTOR2& position, const D3DXVECTOR2& direction);
    ~CLootObject() override;

    // One game frame, dt in milliseconds.
    void Update(float dt);
    bool IsPickupReady() const;
    // Flies again from where it lies.
    void Reset();
    // The point when free, else the first free candidate on the rings around
    // it, else the point itself.
    D3DXVECTOR2 FindDropPosition(const D3DXVECTOR2& point);
    bool IsDropPositionFree(const D3DXVECTOR2& point);
    void StoreToData(C2LootData& record);

    // The hero the loot belongs to; 0: everybody.
    uint32_t GetOwner() const { return owner; }
    void SetOwner(uint32_t hero) { owner = hero; }
    // On the realm master: the user whose pick of everybody's loot it let
    // run and waits for; 0 for nobody.
    uint32_t GetPickupReservedFor() const { return pickupReservedFor; }
    void SetPickupReservedFor(uint32_t user) { pickupReservedFor = user; }
    const SLootItem& GetEntry() const { return entry; }
    const C2String& GetModelPath() const { return modelPath; }
    uint32_t GetModelType() const { return modelType; }
    float GetFlightTimer() const { return flightTimer; }
    const D3DXVECTOR2& GetStart() const { return start; }
    const D3DXVECTOR2& GetTarget() const { return target; }
    float GetGroundHeight() const { return groundHeight; }
    bool IsLanded() const { return landed != 0; }
    bool IsVisible() const { return visible != 0; }
    // Set while the mouse rests on the loot's label: the loot is drawn highlighted.
    bool IsLabelHovered() const { return labelHovered; }
    void SetLabelHovered(bool on) { labelHovered = on; }
    // The drawn matrix (ground tilt, turn, move) the manager made last; it
    // stays good while the loot's position, facing, size and the net do.
    bool HasDrawMatrixFor(const C2QuadNet* net)
    {
        return drawMatrixKey.Matches(net, GetPosition(), GetDirection(), GetSize());
    }
    const D3DXMATRIX& GetDrawMatrix() const { return drawMatrix; }
    void StoreDrawMatrix(const C2QuadNet* net, const D3DXMATRIX& matrix)
    {
        drawMatrixKey.Set(net, GetPosition(), GetDirection(), GetSize());
        drawMatrix = matrix;
    }

private:
    // Sets the kind-14 counter so that the next id is below 65536 and held by
    // no live loot; answers the kind for the base's construction.
    static EID_HOLDER_TYPE ChooseLootId();
    void SetUpModelAndEffect();

    SLootItem entry;
    C2String modelPath;
    uint32_t modelType = 0;
    float flightTimer = 0.0f; // ms, 0 to 500
    D3DXVECTOR2 start{0.0f, 0.0f};
    D3DXVECTOR2 target{0.0f, 0.0f};
    float groundHeight = 3.4028235e38f; // FLT_MAX: unknown
    uint8_t landed = 0;
    uint8_t visible = 0;
    uint32_t owner = 0;
    uint32_t pickupReservedFor = 0;
    bool labelHovered = false;
    SGroundMatrixKey drawMatrixKey;
    D3DXMATRIX drawMatrix;
};
