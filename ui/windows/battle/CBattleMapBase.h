#pragma once
// The map logic shared by the corner minimap and the full-screen map: which
// units and world objects show as points of interest. A second base of both
// windows, not a window itself.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2LevelPropertyContainer;
class C2UIMinimap;
class CActor;
class CCharacterProfile;
class CGLBattleCore;
class CMainCore;
class CPoiData;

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

    C2String m_PoiText; // reused for names and text keys, so a frame makes no new one
};
