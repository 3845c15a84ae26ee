#include "scripts/chapters/CScript_Ch1_SoldiersVsWolves.h"

const SWolvesSceneSetup CScript_Ch1_SoldiersVsWolves::kSetup = {
    {u"Olomkatona_sortuz_1", u"Olomkatona_sortuz_2"},
    u"Vrikolak_atacker_1",
    false, // names compared with case
    true,  // a hit sets it off
    false,
    2,
    {1000, 2000},
    4000,
    u"sorfalharc",
    true,
};
