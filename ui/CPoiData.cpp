#include "ui/CPoiData.h"

CPoiData::CPoiData(int32_t type, const D3DXVECTOR2& position, const C2String& name, const C2String& iconPath)
    : Type(type), Position(position), Name(name), IconPath(iconPath.GetLength() != 0 ? iconPath : GetDefaultIcon(type))
{
}

C2String CPoiData::GetDefaultIcon(int32_t type)
{
    switch (type)
    {
    case 9:
        return u"UI\\Map\\POI\\Quest_kep.tga";
    case 10:
        return u"UI\\Map\\POI\\Quest_kep_zold.tga";
    case 11:
        return u"UI\\Map\\POI\\Quest_kerdojel.tga";
    case 12:
        return u"UI\\Map\\POI\\Quest_kerdojel_zold.tga";
    default:
        return u"UI\\Map\\POI\\MapPin.tga";
    }
}
