#pragma once
// Routes between maps: the search itself comes with the quest commands that
// travel between maps; until then no route is known.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

class CCharacterProfile;

class CPathFinderBetweenMaps
{
public:
    // True when a route from `from` to `to` exists: outPosition is then the
    // position of the route's first exit (on `from`), and outMaps (when
    // given) receives the maps after `from`, the target first.
    static bool FindRouteBetweenMaps(const C2String& from, const C2String& to, D3DXVECTOR2& outPosition,
                                     CCharacterProfile* profile, A2Array<C2String>* outMaps = nullptr);
};
