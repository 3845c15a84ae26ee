#pragma once
// The map logic shared by the corner minimap and the full-screen map: which
// units and world objects show as points of interest. A second base of both
// windows, not a window itself.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <vector>

class C2LevelPropertyContainer;
class C2UIMinimap;
class CActor;
class CCharacterProfile;
class CGLBattleCore;
class CMainCore;
class CPoiData;
class CSoldier;

class CBattleMapBase
{
public:
    CBattleMapBase() = default;
    CBattleMapBase(const CBattleMapBase&) = delete;
    CBattleMapBase& operator=(const CBattleMapBase&) = delete;
    virtual ~CBattleMapBase() = default;

    // The animated icon both maps draw on quest places (point type 13).
    static constexpr uint32_t kQuestPlaceType = 13;
    static constexpr const char16_t* kQuestPlaceIcon = u"UI\\Map\\POI\\quest_location\\quest_location_00.tga";

    // The point type of an object that offers services through a menu of
    // interactions; 0 for none. A storage names itself when a name is asked for.
    static uint32_t GetPoiTypeForObject(CActor* object, uint32_t defaultType, C2String* name = nullptr);
    // Refills the minimap's points and sets its view: followHero keeps the
    // controlled hero in the centre (the minimap), else the current centre stays.
    void UpdatePois(C2UIMinimap& minimap, bool followHero);

protected:
    bool m_bFullMap = true; // markers are never pulled to the edge of the view

private:
    class CPoiFiller;
    // Steps up to the world objects; false when the level has no properties.
    bool FillPois(CPoiFiller& filler, CMainCore& core, CGLBattleCore& battle, CCharacterProfile& profile,
                  C2UIMinimap& minimap, bool followHero, D3DXVECTOR2& centre);
    // Drops unexplored quest marks, pulls markers to the edge, turns the map.
    void PlacePois(A2Array<CPoiData>& points, CCharacterProfile& profile, C2UIMinimap& minimap,
                   const D3DXVECTOR2& centre, const C2LevelPropertyContainer& level);

    // What a point slot holds from the last frame. A name changes only with
    // what it was made from (a unit's own name, records and quality; an
    // exit's target; a shrine's spell; the texts), so while that holds the
    // slot keeps its name and the frame skips the text look-ups. The filler
    // hands out every slot and forgets a slot that another writer takes, so
    // a slot whose key holds still has the name written into it.
    struct SPointSlot
    {
        const void* source = nullptr; // the unit, exit or shrine named; null: nothing kept
        uint32_t sourceKind = 0;       // the point type the name was made for
        uint32_t unitId = 0;
        const void* properties = nullptr;        // the unit's records; the shrine's skill
        const void* soldierProperties = nullptr; // the soldier's records; the shrine's spell
        int32_t quality = 0;                     // the soldier's quality; the spell's level
        uint64_t textRevision = 0;
        C2String keyText;           // the unit's name override; the exit's target
        uint32_t iconType = ~0u;    // the type whose own icon the slot holds; ~0u: not known
    };
    // A soldier's name into the point of the slot, with what it offers when asked.
    void WriteSoldierName(CSoldier& soldier, SPointSlot& kept, C2String& out, bool withOffer);
    // The slot's point was removed: the later slots move down with their points.
    void DropUnitNameSlot(int32_t slot);

    C2String m_PoiText; // reused for names and text keys, so a frame makes no new one
    std::vector<SPointSlot> m_Slots; // by point slot; grows only with the point count
    // The points the slots describe: another array, or a count changed from
    // elsewhere, starts the slots afresh.
    const A2Array<CPoiData>* m_pSlotPoints = nullptr;
    int32_t m_nSlotPointCount = 0;
    uint64_t m_nFrameTextRevision = 0; // the texts' revision, read once a frame
};
