#pragma once
// What a save body holds, read apart from the profile: the save-game code
// reads into one, checks it and only then hands it to the profile.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"

#include <cstdint>
#include <memory>

class C2Archive;

// Stored map descriptions by lower-cased map name, deleted with the holder.
class COwnedMapDescriptions : public A2Map<C2String, C2MapData*>
{
public:
    COwnedMapDescriptions() = default;
    COwnedMapDescriptions(const COwnedMapDescriptions&) = delete;
    COwnedMapDescriptions& operator=(const COwnedMapDescriptions&) = delete;
    ~COwnedMapDescriptions() override { DeleteAll(); }
};

struct SSaveBody
{
    std::unique_ptr<C2GameStateData> state;
    COwnedMapDescriptions maps;
    bool hasGameTime = false; // an old body's game time for the battle core
    int32_t gameTimeMs = 0;
};

// Reads a whole body at the archive's version; false (with the overrun flag
// raised) when any part is missing, damaged or newer than this program.
bool ReadSaveBody(C2Archive& archive, SSaveBody& body);
// The acceptance rule of a save: a version from 646 to 721, a whole body, and
// a cloud flag that matches where the archive was read from.
bool ReadAcceptedSave(C2Archive& archive, bool fromCloud, SSaveBody& body);
