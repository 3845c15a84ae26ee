/*
 * Builds a map point and chooses its icon: the constructor keeps a non-empty icon path as given
 * and turns to the type table in GetDefaultIcon only for an empty one.
 */
#include "ui/CPoiData.h"

CPoiData::CPoiData(uint32_t type, const D3DXVECTOR2& position, const C2String& name, const C2String& iconPath)
    : Type(type), Position(position), Name(name), IconPath(iconPath.GetLength() != 0 ? iconPath : C2String(GetDefaultIcon(type))),
      Visible(true)
{
}

// The result points to a string literal, so it stays valid for the whole run and must not be
// freed.
const char16_t* CPoiData::GetDefaultIcon(uint32_t type)
{
    // No type yields null, so the constructor needs no check: type 5 with an empty path gets
    // Enemy.tga, type 6 has no case and gets MapPin.tga.
    switch (type)
    {
    case 1:
        return u"UI\\Map\\POI\\PlayerSelected.tga";
    case 2:
        return u"UI\\Map\\POI\\PartyMember.tga";
    case 3:
        return u"UI\\Map\\POI\\PartyMemberOutOfRange.tga";
    case 4:
        return u"UI\\Map\\POI\\Ally.tga";
    case 5:
        return u"UI\\Map\\POI\\Enemy.tga";
    case 7:
        return u"UI\\Map\\POI\\Store.tga";
    case 8:
        return u"UI\\Map\\POI\\Exit.tga";
    case 9:
        return u"UI\\Map\\POI\\Quest_kep.tga";
    case 10:
        return u"UI\\Map\\POI\\Quest_kep_zold.tga";
    case 11:
        return u"UI\\Map\\POI\\Quest_kerdojel.tga";
    case 12:
        return u"UI\\Map\\POI\\Quest_kerdojel_zold.tga";
    case 14:
        return u"UI\\Map\\POI\\Alchemy.tga";
    case 15:
        return u"UI\\Map\\POI\\Waypoint.tga";
    case 16:
        return u"UI\\Map\\POI\\Stash.tga";
    case 17:
        return u"UI\\Map\\POI\\Shrine.tga";
    case 18:
        return u"UI\\Map\\POI\\Enchant.tga";
    case 19:
        return u"UI\\Map\\POI\\Trainer.tga";
    case 20:
        return u"UI\\Map\\POI\\Gambler.tga";
    case 21:
        return u"UI\\Map\\POI\\Reset.tga";
    case 22:
        return u"UI\\Map\\POI\\Forging.tga";
    default:
        // 0, 6, 13 and every other value.
        return u"UI\\Map\\POI\\MapPin.tga";
    }
}
