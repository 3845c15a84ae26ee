#pragma once
// Archive versions at which the campaign state form changed. Readers compare
// the archive's version (unsigned) against these: if (version >= kVersion...).
#include <cstdint>

namespace gamedata
{
inline constexpr uint32_t kVersionCurrent = 721;
// The oldest save archive the profile accepts.
inline constexpr uint32_t kVersionOldestSave = 646;

inline constexpr uint32_t kVersionFinishedBossfights = 647;
inline constexpr uint32_t kVersionMarkerTaskAndText = 648;
inline constexpr uint32_t kVersionGlory = 649;
inline constexpr uint32_t kVersionDeedRewardLists = 651;
inline constexpr uint32_t kVersionPlayTimeInState = 662; // play time, return point, save time
inline constexpr uint32_t kVersionChapter = 665;
inline constexpr uint32_t kVersionInkMonsterItems = 670;
inline constexpr uint32_t kVersionInkMonster = 671;
inline constexpr uint32_t kVersionKnownTraps = 672;
inline constexpr uint32_t kVersionLairTraps = 675;
inline constexpr uint32_t kVersionLairGenerators = 677;
inline constexpr uint32_t kVersionBuffValue = 683;
inline constexpr uint32_t kVersionQuestTracked = 689; // also: the obsolete list is gone
inline constexpr uint32_t kVersionLairTrapsByIdPoints = 693;
inline constexpr uint32_t kVersionEnchantmentValues = 694;
inline constexpr uint32_t kVersionLairTrapCells = 695;
inline constexpr uint32_t kVersionQuestStageList = 697;
inline constexpr uint32_t kVersionDataVersion = 701;
inline constexpr uint32_t kVersionPlayedBanters = 704;
inline constexpr uint32_t kVersionCloudSave = 705;
inline constexpr uint32_t kVersionCharacterOptions = 706;
inline constexpr uint32_t kVersionPreviousBehaviour = 708;
inline constexpr uint32_t kVersionVisitedMaps = 710;
inline constexpr uint32_t kVersionDeedProgress = 711;
inline constexpr uint32_t kVersionLook = 713; // look variant and option; the second map string is gone
inline constexpr uint32_t kVersionLookValue = 714;
inline constexpr uint32_t kVersionMultiplayerBackup = 718;
inline constexpr uint32_t kVersionCompletedQuests = 721;

// Saves up to this version made on the lair map load without the hero's and companion's positions.
inline constexpr uint32_t kVersionLastLairPositionReset = 715;

// One lair trap cell is 33 world units; old archives stored world points.
inline constexpr float kTrapCellsPerUnit = 0.030303031f;
inline constexpr float kTrapCellSize = 33.0f;

// Items inserted into items inserted into items...: deeper nesting is refused.
inline constexpr int32_t kMaxArtifactNesting = 8;
} // namespace gamedata
