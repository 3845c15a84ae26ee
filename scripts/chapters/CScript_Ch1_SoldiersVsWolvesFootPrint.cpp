#include "scripts/chapters/CScript_Ch1_SoldiersVsWolvesFootPrint.h"

const SWolvesSceneSetup CScript_Ch1_SoldiersVsWolvesFootPrint::kSetup = {
    {u"Olomkatona_lovos_labnyom", u""},
    u"Vrikolak_kiront",
    true,  // names compared without case
    false, // only the story data sets it off
    true,
    0,
    {0, 0},
    3000,
    u"labnyomharc",
    false,
};
