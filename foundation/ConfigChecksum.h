#pragma once
// The checksum of the game data that networked peers compare.
#include <cstdint>

// Over the .cfg files of Cfg\Artifact, Cfg\ConstArray, Cfg\Soldier, Cfg\Skills
// and Cfg\SkillTree (disk and packages): the sum of each listed name's hash and
// of each opened file's CRC register.
int32_t ComputeConfigChecksum();
