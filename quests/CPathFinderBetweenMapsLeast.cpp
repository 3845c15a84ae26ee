// The least form of the route search between maps: no route is known until
// the search itself lands (it replaces this file).
#include "quests/CPathFinderBetweenMaps.h"

#include "foundation/GameUnbuilt.h"

bool CPathFinderBetweenMaps::FindRouteBetweenMaps(const C2String&, const C2String&, D3DXVECTOR2&, CCharacterProfile*,
                                                  A2Array<C2String>*)
{
    GameLeastForm("CPathFinderBetweenMaps::FindRouteBetweenMaps");
    return false;
}
