/*
 * Gives the crafting windows null-tolerant access to the local hero, profile, gold, sounds,
 * tutorials and items. The profile, battle and hero are looked up anew on each call and nothing is
 * cached, so a missing battle ends in null, zero or no action. Windows keep item ids and turn them
 * back into artifacts through FindHeld, which trusts an id only while IsHeld agrees. GiveTo and
 * PlaceQuietly hand items back to an inventory, one with a drop as fallback and one without.
 * ShowItemTooltip keeps its state in a key owned by the calling window.
 */
#include "ui/windows/battle/CraftingItems.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CTutorialManager.h"
#include "ui/C2UI.h"
#include "ui/C2Window.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/CBattleCompanionWindow.h"
#include "ui/windows/battle/CBattleInventoryWindow.h"
#include "ui/windows/mouse/CBattleCompanionWindow_Win.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

namespace crafting
{
CCharacterProfile* Profile()
{
    return CMainCore::FindProfile();
}

CHero* LocalHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

CHero* LocalCompanion()
{
    CHero* hero = LocalHero();
    return hero != nullptr ? hero->GetCompanion() : nullptr;
}

// The inventories are asked first and worn items apart, through the wearer and the equipped flag.
bool IsHeld(const CArtifact* artifact)
{
    if (artifact == nullptr)
        return false;
    if (CCharacterProfile* profile = Profile())
        if (profile->HeroInventory.Contains(artifact) || profile->CompanionInventory.Contains(artifact))
            return true;
    // The null wearer must be turned away here: below, the wearer is compared with GetCompanion(),
    // which may be null, and two nulls would count as a match.
    if (artifact->wearer == nullptr || !artifact->equipped)
        return false;
    CHero* hero = LocalHero();
    return artifact->wearer == hero || (hero != nullptr && artifact->wearer == hero->GetCompanion());
}

// The id is resolved and checked again at each call, so an item that was sold, dropped or moved
// away since the last one comes back as null. Callers need to handle that even for an id that
// worked before.
CArtifact* FindHeld(uint32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CArtifact* artifact = id != 0 && entities != nullptr ? entities->GetArtifact(id) : nullptr;
    return IsHeld(artifact) ? artifact : nullptr;
}

// Without a profile the answer is 0, the same as for an empty purse.
int64_t Gold()
{
    CCharacterProfile* profile = Profile();
    return profile != nullptr ? profile->GetGold() : 0;
}

void PlaySound(int32_t preloaded)
{
    CAudioManager* audio = CMainCore::HasInstance() ? CMainCore::GetInstance()->GetAudioManager() : nullptr;
    if (audio != nullptr)
        audio->PlayPreloadedSound(preloaded, false);
}

// With no battle or no tracker the count is lost, not stored for later.
void ReportDeed(int32_t type, int32_t count)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (CBadassManager* deeds = battle != nullptr ? battle->GetBadassManager() : nullptr)
        deeds->OnBadassEvent(0, type, 0, count);
}

void CompleteTutorial(int32_t type)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (CTutorialManager* tutorials = battle != nullptr ? battle->GetTutorialManager() : nullptr)
        tutorials->Complete(type);
}

void ShowTutorial(int32_t type)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (CTutorialManager* tutorials = battle != nullptr ? battle->GetTutorialManager() : nullptr)
        tutorials->Show(type);
}

void RefreshInventoryWindow(C2UI* manager)
{
    // A dynamic_cast of null gives null, so the one test below covers a missing manager, a missing
    // window and a handler of another class.
    auto* inventory = dynamic_cast<CBattleInventoryWindow*>(
        manager != nullptr ? manager->GetHandler(WindowId::BattleInventory) : nullptr);
    if (inventory != nullptr && inventory->IsVisible())
        inventory->Refresh();
}

void CloseWindow(C2Window& window)
{
    // Hiding comes first because the inventory's redraw must already find this window closed; in
    // the other order its dimming would be drawn once more and stay.
    window.Hide();
    RefreshInventoryWindow(window.GetManager());
}

void ShowPartnerWindows(C2Window& window, bool modal)
{
    C2UI* manager = window.GetManager();
    if (manager == nullptr)
        return;
    auto* inventory = dynamic_cast<C2Window*>(manager->GetHandler(WindowId::BattleInventory));
    // Only a window opened here is tied to this one. An inventory that is already visible keeps
    // its modal state and its partner.
    if (inventory != nullptr && !inventory->IsVisible())
    {
        inventory->Show(modal);
        inventory->SetPartnerWindowId(window.GetWindowId());
        window.SetPartnerWindowId(inventory->GetWindowId());
    }
    auto* companion = dynamic_cast<CBattleCompanionWindow*>(manager->GetHandler(WindowId::BattleCompanion));
    if (companion != nullptr && !companion->IsVisible())
    {
        companion->Show(modal);
        // The link runs one way: the sheet names this window, while this window names the
        // inventory as its partner.
        companion->SetPartnerWindowId(window.GetWindowId());
        // Tabs exist only on this subclass, and the tab is set before Refresh so that the refresh
        // works on the first tab.
        if (auto* mouse = dynamic_cast<CBattleCompanionWindow_Win*>(companion))
            mouse->SetTab(0);
        companion->Refresh(false);
    }
}

bool GiveTo(CInventory& inventory, CArtifact* artifact)
{
    if (artifact == nullptr)
        return false;
    // Id 0 marks an item that is not registered yet. If registering fails, nothing has been moved
    // and the item stays with the caller.
    if (artifact->id == 0 && !artifact->Register())
        return false;
    // The add answers false for a full bag also when it dropped the item, so
    // the drop is asked apart: its answer says whether the item left.
    if (inventory.AddItem(artifact, SInventoryIndex(), false, false, true, true))
        return true;
    // Full bag, item put on the ground: AddItem gives false, DropItem gives true, and the caller
    // hears true. A false result means the item is still the caller's to look after.
    return inventory.DropItem(artifact, false, true);
}

bool PlaceQuietly(CInventory& inventory, CArtifact* artifact)
{
    SInventoryIndex place;
    // Cell 0 is a valid place, so a null artifact and a failed search are both told by a negative
    // cell, and AddItem is then not reached. On false the artifact remains with the caller.
    place.cell = artifact != nullptr ? inventory.FindPlace(artifact, place, 0) : -1;
    return place.cell >= 0 && inventory.AddItem(artifact, place, false, false, false, false);
}
} // namespace crafting

#include "foundation/C2Point.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"

namespace crafting
{
void ShowItemTooltip(C2Window& window, CArtifact* item, CHero* viewer, const C2Point& position, bool placeLeft,
                     uint32_t key, uint32_t& storedKey)
{
    C2UI* manager = window.GetManager();
    if (manager == nullptr)
        return;
    // The owner key is either a plain window id or one with the id in the upper 16 bits. For
    // window 38 both 38 and 2490373 (38 * 65536 + 5) match. Popups filled by other windows do not
    // match and are left alone.
    const auto ownedHere = [&](const CBattlePropertyPopup* popup) {
        const uint32_t owner = popup->GetOwnerKey();
        return popup->IsVisible() && (owner > 0xFFFFu ? owner >> 16 : owner) == window.GetWindowId();
    };
    auto* popup = dynamic_cast<CBattlePropertyPopup*>(manager->GetHandler(61));
    // The same item still shown in our popup: it stays as it is (hiding and
    // showing it again each frame cost the manager's state notices).
    const bool keep = item != nullptr && popup != nullptr && key == storedKey && ownedHere(popup);
    for (uint32_t id = 61; id <= 63; ++id)
    {
        auto* other = dynamic_cast<CBattlePropertyPopup*>(manager->GetHandler(id));
        // Keeping spares popup 61 alone; 62 and 63 are hidden even while the same item stays
        // hovered.
        if (other != nullptr && !(keep && id == 61) && ownedHere(other))
            other->Hide();
    }
    if (item == nullptr)
    {
        // Forgetting the key makes the next hover fill the popup again, even for the same item.
        storedKey = 0;
        return;
    }
    if (popup == nullptr || keep)
        return;
    popup->Show(false);
    // Only the key decides about filling: with 7 stored, key 7 leaves the content and key 9
    // replaces it. The viewer, the position and the side are not compared, so a change in them
    // alone shows nothing new.
    if (key != storedKey)
        popup->ShowArtifact(viewer, item, position, window.GetWindowId(), 4, placeLeft, false, false);
    storedKey = key;
}

// The wearer goes before the owner, and a null item falls through to the local hero. The result is
// null when there is no battle.
CHero* ViewerOf(CArtifact* item)
{
    if (item != nullptr && item->wearer != nullptr)
        return item->wearer;
    if (CHero* owner = item != nullptr ? item->GetOwnerHero() : nullptr)
        return owner;
    return LocalHero();
}
} // namespace crafting

#include "app/core/C2Mouse.h"

namespace crafting
{
bool ShiftHeld()
{
    C2Mouse* mouse = CMainCore::HasInstance() ? CMainCore::GetInstance()->GetMouse() : nullptr;
    return mouse != nullptr && mouse->m_current.bShift;
}
} // namespace crafting
