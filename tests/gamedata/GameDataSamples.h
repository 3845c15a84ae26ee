#pragma once
// Records with every field away from its default, for archive round trips
// (shared by the tests and the benchmarks). The bodies live in
// GameDataSamples.cpp: they fill every nested list and are compiled once.
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"

#include <cstdint>

namespace samples
{
C2ArtifactData MakeItem(uint32_t seed, int32_t insertedDepth = 1);
void FillCharacter(C2CharacterData& c, uint32_t seed);
C2GameStateData MakeFullState();
C2InteractionData MakeInteraction();
C2MapData MakeFullMap(bool withState);
} // namespace samples
