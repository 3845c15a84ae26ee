#pragma once
// What the crafting windows (alchemy, forge, enchant, ink monster) share: the
// items they take are held by id and looked up at each use, and count only
// while they lie with the local hero or its companion.
#include "items/CInventory.h"

#include <cstdint>

class C2UI;
class C2Window;
class CArtifact;
class CCharacterProfile;
class CHero;

namespace crafting
{
CCharacterProfile* Profile();
CHero* LocalHero();
CHero* LocalCompanion();

// In the hero's or the companion's inventory, or worn by either.
bool IsHeld(const CArtifact* artifact);
// The listed artifact of the id when it is held; null otherwise (0 included).
CArtifact* FindHeld(uint32_t id);
inline uint32_t IdOf(const CArtifact* artifact)
{
    return artifact != nullptr ? artifact->id : 0;
}

int64_t Gold();
void PlaySound(int32_t preloaded);
// Heroic-deed statistic event; skipped without a tracker.
void ReportDeed(int32_t type, int32_t count);
void CompleteTutorial(int32_t type);
void ShowTutorial(int32_t type);

// The open inventory window (19) redraws, so its dimming follows the window.
void RefreshInventoryWindow(C2UI* manager);
// The close icon of a crafting window: it closes, and the open inventory
// redraws without the window's dimming.
void CloseWindow(C2Window& window);
// Opens the inventory (19) and the companion sheet (26) beside the window and
// names each other as partners; the sheet turns to its first tab.
void ShowPartnerWindows(C2Window& window, bool modal);

// Any free place of the inventory, else the ground; not put on; the pages
// may be re-sorted; an autosave is asked for. Registers a preview first.
bool GiveTo(CInventory& inventory, CArtifact* artifact);
// A free cell of the inventory, or nothing: no sorting, no drop, no event
// (for destructors, when the battle may already be going).
bool PlaceQuietly(CInventory& inventory, CArtifact* artifact);
} // namespace crafting

class C2UIElement;
class C2Point;

namespace crafting
{
// Hides the item popups (61-63) this window filled; with an item, shows
// popup 61 again and fills it only when the key differs from the stored one
// (the same item hovered rebuilds nothing). The stored key follows.
void ShowItemTooltip(C2Window& window, CArtifact* item, CHero* viewer, const C2Point& position, bool placeLeft,
                     uint32_t key, uint32_t& storedKey);
// Shift held at the last mouse command (a right click's other target).
bool ShiftHeld();
// The unit an item's tooltip is seen by: its wearer, its owner, the local hero.
CHero* ViewerOf(CArtifact* item);
} // namespace crafting
