#pragma once
// Routes between maps: the shortest chain of exits (entrances, multi-entrance
// destinations, change-map triggers) from one map to another. Each search
// builds the graph from the live objects of the map being played and from the
// descriptions of the other maps as it reaches them; what the profile's stored
// descriptions give is kept for the next search until any of them is stored,
// replaced, dropped or handed out for a change.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CCharacterProfile;

class CPathFinderBetweenMaps
{
public:
    // One exit, owned by the search's exit list.
    struct SExitPoint
    {
        D3DXVECTOR2 position{0.0f, 0.0f}; // known on the map being played, (0, 0) from a description
        C2String map;                     // the map the exit lies on
        C2String targetMap;
        C2String targetEntrance;          // read, not used by the search
        // HashName of the lower-cased map and target map: a search compares
        // these many times, and the visited maps are kept by the same hash.
        uint32_t mapHash = 0;
        uint32_t targetMapHash = 0;
    };

    // One search node.
    struct SMapNode
    {
        int32_t exit = -1;     // index into the exit list
        int32_t previous = -1; // the exit before it on the route, -1 on the start map
        int32_t cost = 0;      // exits taken before this one
    };

    // True when a route from `from` to `to` exists: outPosition is then the
    // position of the route's first exit (on `from`), and outMaps (when
    // given) receives the maps after `from`, the target first. False when
    // `from` has no description or no route exists; the outputs stay untouched.
    static bool FindRouteBetweenMaps(const C2String& from, const C2String& to, D3DXVECTOR2& outPosition,
                                     CCharacterProfile* profile, A2Array<C2String>* outMaps = nullptr);

    // Puts the exits of `map` into `exits` the first time it is reached and
    // answers the indices of that map's exits.
    static void GatherExits(A2Array<int32_t>& outIndices, const C2String& map, A2Array<uint32_t>& visitedMaps,
                            A2Array<SExitPoint*>& exits, CCharacterProfile* profile);

    // Where a node of `cost` goes in the open list (ordered by cost): never
    // ahead of a first node of equal cost, ahead of the others of its cost.
    static int32_t FindInsertPosition(const A2Array<SMapNode>& open, int32_t cost);
};
