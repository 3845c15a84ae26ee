// Seeded random play over the four crafting windows at once: puts, takes,
// drags out, applies, forges, enchants, clears, feeds, candle moves, sales
// and gold changes on nearly full inventories. After each call every item
// lies in exactly one place, no listed stack is empty, gold never goes below
// zero, and building a preview takes no entity id.
#include "ui/windows/lair/CBattleArtifactForgeWindow.h"
#include "ui/windows/lair/CBattleEnchantWindow.h"
#include "ui/windows/lair/CBattleInkMonsterWindow.h"
#include "ui/windows/mouse/CBattleAlchemyWindow_Win.h"

#include "tests/ui/windows/lair/CraftingTestWorld.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
// Plays 2000 random steps on the four crafting windows, which share one set of bags, and checks
// the bookkeeping after each. Next turns a fixed seed into choices, AnyHeld uses it to pick an
// item, and the switch in the test hands that item to a window or changes the world around it.
// CheckPlaces then counts where items lie, and the queued deletions are carried out last, before
// the next step.
class CraftingConservation : public CraftingTestWorld
{
protected:
    // Steps a linear congruential generator and returns a number from 0 to n - 1, or 0 when n is
    // 0, which avoids a division by zero. The product wraps at 32 bits by design. From 12345 the
    // state becomes 2644521496, whose bits above the low 16 give 40352, masked 7584; modulo 20
    // that is 4, so the first step is the preview check.
    uint32_t Next(uint32_t n)
    {
        state = state * 214013u + 2531011u;
        return n != 0 ? ((state >> 16) & 0x7FFFu) % n : 0;
    }

    // Gathers the items in both bags and those worn by both units, then draws one. Storage, the
    // ink monster's candles and the forge's result are left out. With nothing held it returns null
    // without drawing a number, and most callers pass that null straight to a window.
    CArtifact* AnyHeld()
    {
        std::vector<CArtifact*> items;
        for (CInventory* bag : {&profile->HeroInventory, &profile->CompanionInventory})
            for (const auto& entry : bag->GetItems())
                items.push_back(entry.second);
        for (CHero* unit : {static_cast<CHero*>(hero), static_cast<CHero*>(companion)})
            for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
                if (CArtifact* worn = unit->GetEquippedItem(slot, false))
                    items.push_back(worn);
        return items.empty() ? nullptr : items[Next(static_cast<uint32_t>(items.size()))];
    }

    // Every place that holds an item, counted per item.
    void CheckPlaces(int32_t step)
    {
        // An item in a window's input slot is not counted here, since it may still lie in a bag.
        // An item that was put on but not taken out of its bag would reach 2 and fail.
        std::map<const CArtifact*, int32_t> places;
        for (CInventory* bag : {&profile->HeroInventory, &profile->CompanionInventory, &profile->StorageInventory})
            for (const auto& entry : bag->GetItems())
            {
                ++places[entry.second];
                ASSERT_GE(entry.second->stackCount, 1) << "step " << step;
                ASSERT_TRUE(Alive(entry.second)) << "step " << step;
            }
        for (CHero* unit : {static_cast<CHero*>(hero), static_cast<CHero*>(companion)})
            for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
                if (CArtifact* worn = unit->GetEquippedItem(slot, false))
                    ++places[worn];
        for (CArtifact* candle : profile->InkMonsterItems)
            if (candle != nullptr)
                ++places[candle];
        // A forged item waits in the result slot, which therefore counts as a place of its own.
        if (CArtifact* made = forge->GetSlotArtifact(CBattleArtifactForgeWindow::kResultSlot))
            ++places[made];
        for (const auto& [item, count] : places)
            ASSERT_EQ(count, 1) << "step " << step << ": an item in " << count << " places";
        ASSERT_GE(Gold(), 0);
    }

    // The fixed seed makes a failing step repeatable. Adding, removing or reordering a call to
    // Next changes the play that follows it.
    uint32_t state = 12345;
    CBattleAlchemyWindow_Win* alchemy = nullptr;
    CBattleArtifactForgeWindow* forge = nullptr;
    CBattleEnchantWindow* enchant = nullptr;
    CBattleInkMonsterWindow* ink = nullptr;
};
} // namespace

TEST_F(CraftingConservation, RandomPlayKeepsEveryItemInOnePlace)
{
    alchemy = new CBattleAlchemyWindow_Win(battle.UseUI(), 31);
    forge = new CBattleArtifactForgeWindow(battle.UseUI(), 40);
    enchant = new CBattleEnchantWindow(battle.UseUI(), 33);
    ink = new CBattleInkMonsterWindow(battle.UseUI(), 39);
    enchant->SetMaxEnchantCount(2);
    alchemy->Open(C2String(u""));
    forge->Show(false);
    enchant->Show(false);
    ink->Show(false);
    static const char16_t* const kNames[] = {u"Sword", u"Loop", u"Moss", u"Salt", u"Band", u"Hoop", u"Candle", u"Taper"};
    for (int32_t step = 0; step < 2000; ++step)
    {
        // Values 0 and 1 both create an item, so that has two chances in twenty; 19 is the one
        // that reaches the default branch.
        const uint32_t op = Next(20);
        SCOPED_TRACE(testing::Message() << "operation " << op);
        switch (op)
        {
        case 0:
        case 1: {
            const char16_t* name = kNames[Next(8)];
            // Moss and Candle come in stacks of 1 to 3, the rest singly. Comparing pointers is
            // enough because `name` was taken from this same array.
            CArtifact* item = Make(name, name == kNames[2] || name == kNames[6] ? 1 + static_cast<int32_t>(Next(3)) : 1);
            item->rarity = static_cast<int32_t>(Next(3));
            if (name == kNames[2])
                item->strength = 100 + static_cast<int32_t>(Next(300));
            item->locked = Next(10) == 0;
            CInventory& bag = Next(4) == 0 ? profile->CompanionInventory : profile->HeroInventory;
            SInventoryIndex place;
            place.cell = bag.FindPlace(item, place, 0);
            // An item that finds no room is deleted at once, as no bag holds it.
            if (place.cell < 0 || !bag.AddItem(item, place, false, false, false, false))
                battle.Entities()->DeleteArtifact(item, false, false);
            break;
        }
        case 2:
            // The slot runs from -1 to 1, so negative slots are played too; the forge and ink
            // monster calls below do the same.
            alchemy->PutInput(AnyHeld(), static_cast<int32_t>(Next(3)) - 1);
            break;
        case 3:
            // The high 16 bits carry the window id and the low 16 the control, here 4 to 7. The
            // ids must match those given to the constructors above.
            alchemy->OnTabClick((31u << 16) | (4u + Next(4)), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
            break;
        case 4: {
            // A preview that took an id would move this counter even if its item were deleted
            // again.
            const uint32_t before = NextArtifactId();
            alchemy->UpdatePreview();
            ASSERT_EQ(NextArtifactId(), before) << "step " << step;
            break;
        }
        case 5:
            alchemy->ApplyOperation(0, Next(4) != 0);
            break;
        case 6:
            forge->PutArtifact(AnyHeld(), static_cast<int32_t>(Next(6)) - 1);
            break;
        case 7:
            forge->Forge();
            break;
        case 8:
            forge->OnSlotRightClick((40u << 16) | (15u + Next(6)), UIMSG_RIGHT_CLICK, 0.0f, nullptr, 0);
            break;
        case 9:
            enchant->SetArtifact(AnyHeld());
            break;
        case 10:
            enchant->Enchant();
            break;
        case 11:
            enchant->ClearEnchantments();
            break;
        case 12:
            ink->PutArtifact(AnyHeld(), static_cast<int32_t>(Next(5)) - 1);
            break;
        case 13:
            ink->Feed();
            break;
        case 14:
            ink->OnSlotRightClick((39u << 16) | (38u + Next(3)), UIMSG_RIGHT_CLICK, 0.0f, nullptr, 0);
            break;
        case 15:
            // Sold or destroyed elsewhere; its event arrives afterwards.
            if (CArtifact* item = AnyHeld(); item != nullptr && !item->equipped)
            {
                // Read before the deletion, because the windows are told by id once the item is
                // gone.
                const uint32_t id = item->id;
                battle.Entities()->DeleteArtifact(item, false, false);
                for (CEventHandler* window :
                     {static_cast<CEventHandler*>(alchemy), static_cast<CEventHandler*>(forge),
                      static_cast<CEventHandler*>(enchant), static_cast<CEventHandler*>(ink)})
                    window->OnEvent(static_cast<E2Event>(25), id, nullptr);
            }
            break;
        case 16:
            SetGold(static_cast<int32_t>(Next(8000)));
            break;
        case 17:
            // The hero puts on what lies in its own bag.
            if (CArtifact* item = AnyHeld(); item != nullptr && profile->HeroInventory.Contains(item))
                hero->EquipItem(item, -1);
            break;
        case 18:
            forge->Hide();
            forge->Show(false);
            break;
        default:
            alchemy->ReturnInputs(true);
            break;
        }
        CheckPlaces(step);
        // A failed ASSERT inside CheckPlaces leaves just that function, so the loop has to stop
        // itself.
        if (HasFatalFailure())
            return;
        // Comes after the check, so CheckPlaces sees the state before the queue is emptied.
        battle.Entities()->DeleteQueuedArtifacts();
    }
}
