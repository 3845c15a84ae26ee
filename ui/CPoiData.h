#pragma once
// A point of interest of the maps: its type, where it is, its name and icon.
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CPoiData
{
public:
    CPoiData() = default;
    // Without an icon path the type's own icon is taken; a new point is visible.
    CPoiData(uint32_t type, const D3DXVECTOR2& position, const C2String& name, const C2String& iconPath);

    // The icon a type shows when none is given.
    static const char16_t* GetDefaultIcon(uint32_t type);

    // Points of the map description carry the hash of their lower-cased icon path.
    uint32_t Type = 0;
    D3DXVECTOR2 Position{0.0f, 0.0f};
    C2String Name;
    C2String IconPath;
    bool Visible = false; // the minimap draws only visible points
};
