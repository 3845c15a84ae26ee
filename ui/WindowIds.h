/*
 * Gives compile-time names to the numbers by which windows are made and looked up, in a block for
 * every core, one for the menu and one for the battle. An id identifies a window only together
 * with its manager or window set: 11 is the game list in the menu but the minimap in the battle.
 * Within one set the ids must stay distinct, since a lookup such as CreateWindowById stops at the
 * first match. The numbers have gaps, and none is derived from another.
 */
#pragma once
// The fixed window ids. The menu core and the battle core each have their
// own manager, so the two sets overlap; 1 and 2 are in every manager. No
// window has id 0: 0 means "no window".
#include <cstdint>

namespace WindowId
{
// Zero is also what SWindowMaker::windowId holds before it is filled in, so an entry left blank
// names no window.
inline constexpr uint32_t None = 0;
// Every game-logic core.
inline constexpr uint32_t MessageBox = 1;
inline constexpr uint32_t Console = 2;

// The menu core.
inline constexpr uint32_t MenuMain = 4;
// 4, 6 and 9 to 12 are battle ids too, so a bare number must never be carried from one core's
// manager to the other.
inline constexpr uint32_t MenuOptions = 6;
inline constexpr uint32_t MenuProfileList = 9;
inline constexpr uint32_t MenuDownloadableContent = 10;
inline constexpr uint32_t MenuGameList = 11;
inline constexpr uint32_t MenuServerCreator = 12;
inline constexpr uint32_t MenuLobby = 13;
inline constexpr uint32_t MenuConnecting = 14;
inline constexpr uint32_t MenuInput = 15;
inline constexpr uint32_t MenuNews = 16;
inline constexpr uint32_t MenuMessageQueue = 17;

// The battle core.
inline constexpr uint32_t BattleMain = 4;
inline constexpr uint32_t BattleActiveSpells = 5;
inline constexpr uint32_t BattleLowerLeft = 6;
inline constexpr uint32_t BattleUpperLeft = 7;
inline constexpr uint32_t BattleLowerRight = 8;
inline constexpr uint32_t BattleActiveQuest = 9;
inline constexpr uint32_t BattleSoldierInfo = 10;
inline constexpr uint32_t BattleMinimap = 11;
inline constexpr uint32_t BattleLairSiege = 12;
// The battle's names skip 13 to 17, but 14 is not free: IDebugOptionsWindow is described as window
// 14 of this core.
inline constexpr uint32_t BattleCharacterSheet = 18;
inline constexpr uint32_t BattleInventory = 19;
// An id marked for one layout belongs in that layout's table alone; asking CreateWindowById for it
// in the other battle set gives null, which the caller has to handle.
inline constexpr uint32_t BattleCompanionInventory = 20; // gamepad layout only
inline constexpr uint32_t BattleJournal = 21;
inline constexpr uint32_t BattleSkills = 22;
inline constexpr uint32_t BattleHeroicDeeds = 23;
inline constexpr uint32_t BattleMap = 24;
inline constexpr uint32_t BattlePerk = 25;
inline constexpr uint32_t BattleCompanion = 26;
inline constexpr uint32_t BattleVendor = 28;
inline constexpr uint32_t BattleStorage = 29;
inline constexpr uint32_t BattleTrainer = 30;
inline constexpr uint32_t BattleAlchemy = 31;
inline constexpr uint32_t BattleTrophyDisplay = 32;
inline constexpr uint32_t BattleEnchant = 33;
inline constexpr uint32_t BattleResetSkill = 34;
inline constexpr uint32_t BattleResetAbility = 35;
inline constexpr uint32_t BattleResetCompanionAbility = 36;
inline constexpr uint32_t BattleInteractionSelector = 37;
inline constexpr uint32_t BattleWaypoint = 38;
inline constexpr uint32_t BattleInkMonster = 39;      // mouse layout only
inline constexpr uint32_t BattleArtifactForge = 40;   // mouse layout only
inline constexpr uint32_t BattleLairGenerator = 41;   // mouse layout only
inline constexpr uint32_t BattleTrapSlots = 42;
inline constexpr uint32_t BattleTrapLearn = 43;
inline constexpr uint32_t BattleMultiEntrance = 44;
inline constexpr uint32_t BattleLootLabel = 46;
inline constexpr uint32_t BattleMenu = 47;
inline constexpr uint32_t BattleChat = 48;
// Not the common MessageBox, id 1, which the battle's manager holds as well.
inline constexpr uint32_t BattleMessageBox = 49;
inline constexpr uint32_t BattleActionSelector = 50;
inline constexpr uint32_t BattleQuestReward = 51;
inline constexpr uint32_t BattlePowerupSetup = 52; // mouse layout only
inline constexpr uint32_t BattlePause = 53;
inline constexpr uint32_t BattleDeath = 54;
inline constexpr uint32_t BattleOptions = 55;
inline constexpr uint32_t BattleWindowManager = 56;         // gamepad layout only
inline constexpr uint32_t BattleCombinedWindowManager = 57; // gamepad layout only
inline constexpr uint32_t BattleVictory = 58;
inline constexpr uint32_t BattleProgress = 59;
inline constexpr uint32_t BattleRespawn = 60;
inline constexpr uint32_t BattleItemTooltip1 = 61;
inline constexpr uint32_t BattleItemTooltip2 = 62;
inline constexpr uint32_t BattleItemTooltip3 = 63;
inline constexpr uint32_t BattleSkillTooltip = 64;
inline constexpr uint32_t BattleSplit = 65;
inline constexpr uint32_t BattleTutorial = 66;
inline constexpr uint32_t BattleCenterEvent = 67;
inline constexpr uint32_t BattleSaving = 68;
inline constexpr uint32_t BattleCutscene = 69;
} // namespace WindowId
