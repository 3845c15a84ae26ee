// A shop's stock under random sequences of uses at moving game times,
// restocks onto a full stock, purchases, deletions by id through the
// registry, level changes, and shops and gamblers replaced. After every step: each item of the stock is the entity
// manager's item under its own id, lies inside the 10 x 8 grid once, and
// every item that left the stock (cleared, not placed, bought) is gone from
// the entity manager. Destroying a shop leaves none of its items behind.
//
// Input: operations of three bytes (operation, two arguments).
#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/HostGamePath.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "world/CRandomLootLists.h"
#include "world/interactions/CInteraction_Gamble.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace
{
// Expands at the place of use, so __LINE__ gives the line of the rule that failed and not a line
// inside the helper.
#define ShopOpsRequire(condition) ShopOpsRequireAt((condition), __LINE__)

// A broken rule ends in abort, which libFuzzer reports as a crash and keeps the input for.
void ShopOpsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "shop_stock_ops: the rule at line %d is broken\n", line);
    std::abort();
}

// The clock given to the random generator stands still, so nothing it takes from the calendar can
// differ between two runs of one input.
int64_t ShopOpsCalendar()
{
    return 0;
}

// Width and height are in grid cells. ShopOpsCheck measures items by cells too, so a new kind
// needs both sizes set here.
void ShopOpsDefine(CArtifactPropertiesMap& definitions, const char16_t* name, EARTIFACT_TYPE type,
                   EArtifactSubType subType, int32_t width, int32_t height)
{
    SArtifactProperties* definition = definitions.CreateDefinition(C2String(name));
    definition->type = type;
    definition->subType = subType;
    definition->properties.Set(ARTIFACT_PROPERTY_SIZEX, width);
    definition->properties.Set(ARTIFACT_PROPERTY_SIZEY, height);
}

// Except for the specific(...) entries, the names are lists from the loot text below.
// specific(Nothing) names an item without a definition, and ";;" holds separators alone. The last
// text has seven Big entries, while a 10 x 8 grid has room for only two upright 4 x 5 Slabs (4 + 4
// columns fit, 5 + 5 rows do not), so it can ask for more than fits.
const char16_t* const kShopOpsParameters[] = {
    u"Mixed;Mixed;Mixed;Mixed", u"Big;Big;Big;specific(Slab);specific(Slab)", u"Potions;level=3;Coins",
    u"specific(Ring);specific(Nothing);Mixed", u";;", u"Mixed;Big;Potions;Coins;Mixed;Big;Big;Big;Big;Big;Big"};

// Checks the stock and notes its items; every noted item no longer stocked must be gone.
void ShopOpsCheck(CInteraction_Shop* shop, CEntityManager& entities, std::set<uint32_t>& seen)
{
    std::set<uint32_t> stocked;
    if (shop != nullptr)
    {
        CInventory& stock = shop->GetStock();
        for (const auto& [index, item] : stock.GetItems())
        {
            ShopOpsRequire(item != nullptr);
            ShopOpsRequire(index.page == 0 && index.cell >= 0 && index.cell < 80);
            // Compares pointers, so an id that now leads to a different artifact fails just like
            // an id that leads to none.
            ShopOpsRequire(entities.GetArtifact(item->id) == item);
            // The insert reports false for an id already met in this pass, which catches one item
            // listed under two cells.
            ShopOpsRequire(stocked.insert(item->id).second);
            int32_t width = 1;
            int32_t height = 1;
            item->GetCellSize(width, height);
            // A cell number is row * 10 + column. A 4 x 5 Slab at cell 26 has column 6 and row 2:
            // 6 + 4 = 10 and 2 + 5 = 7, so it fits. At cell 27 the columns reach 11 and the rule
            // breaks.
            ShopOpsRequire(index.cell % 10 + width <= 10 && index.cell / 10 + height <= 8);
        }
    }
    // Ids are never taken out of seen, so an item that has gone must stay gone at every later
    // step, unless its id is in the stock again.
    for (uint32_t id : seen)
        if (stocked.count(id) == 0)
            ShopOpsRequire(entities.GetArtifact(id) == nullptr);
    seen.insert(stocked.begin(), stocked.end());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattleForInput inputBattle;
    CBattleFixture& battle = inputBattle.Battle();
    battle.Core()->SetRandomGenerator(new C2RandomGenerator(&ShopOpsCalendar));
    auto* definitions = new CArtifactPropertiesMap();
    ShopOpsDefine(*definitions, u"HealingPotion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1);
    ShopOpsDefine(*definitions, u"ManaPotion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_MANAPOTION, 1, 1);
    ShopOpsDefine(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
    ShopOpsDefine(*definitions, u"Slab", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 4, 5);
    ShopOpsDefine(*definitions, u"Gem", ARTIFACT_TYPE_COMPONENT, ARTIFACT_SUBTYPE_NONE, 1, 1);
    battle.Core()->SetArtifactPropertiesMap(definitions);
    battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
    battle.UseProfile();
    // Big can give only a Slab, and Coins holds gold and no item, so the parameters reach both
    // large items and entries without one.
    const std::string lootText = "Mixed\n{\nItem\n{\nName=Ring\nChance=10\n}\nItem\n{\nName=Gem\nChance=5\n}\n"
                                      "Item\n{\nName=HealingPotion\nChance=5\n}\ngold\n{\nAmount=5\nChance=5\n}\n}\n"
                                      "Big\n{\nItem\n{\nName=Slab\nChance=10\n}\n}\n"
                                      "Potions\n{\nItem\n{\nName=ManaPotion\nChance=10\n}\n}\n"
                                      "Coins\n{\ngold\n{\nAmount=10\nChance=10\n}\n}\n";
    const std::string lootFile = FuzzTempFolder() + "/shop_stock_loottypes.cfg";
    // The lists load from a path, so the text has to be on disk before Load runs.
    FuzzPutFile(lootFile, reinterpret_cast<const uint8_t*>(lootText.data()), lootText.size());
    auto* lists = new CRandomLootLists(HostGamePath(lootFile));
    lists->Load();
    battle.Core()->SetRandomLootLists(lists);
    CPlayer* own = battle.AddPlayer();
    battle.SetLocalPlayer(own);
    CHero* hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
    CEntityManager& entities = *battle.Entities();

    // Null until the first operation of kind 0, so every other case that uses the shop tests it
    // first.
    std::unique_ptr<CInteraction_Shop> shop;
    // Lives across shop replacements, so the items of a replaced shop are still looked for after
    // it is destroyed.
    std::set<uint32_t> seen;
    int32_t now = 0;
    // One or two bytes left over at the end are ignored.
    for (size_t at = 0; at + 3 <= size; at += 3)
    {
        const uint8_t op = data[at];
        const uint8_t a = data[at + 1];
        const uint8_t b = data[at + 2];
        switch (op % 7)
        {
        case 0:
        {
            // The new shop is built before the assignment destroys the old one, so for a moment
            // both exist with their items in the same entity manager.
            const C2String parameter(kShopOpsParameters[a % std::size(kShopOpsParameters)]);
            if ((b & 1) != 0)
                shop = std::make_unique<CInteraction_Gamble>(parameter);
            else
                shop = std::make_unique<CInteraction_Shop>(parameter);
            break;
        }
        case 1:
            // Time never steps back here: a = 3 and b = 20 add 30020 ms. With both zero the shop
            // is used again at the same game time.
            now += static_cast<int32_t>(a) * 10000 + b;
            battle.Battle()->SetGameTimeMs(now);
            if (shop != nullptr)
                shop->Interact(hero);
            break;
        case 2:
            if (shop != nullptr)
                shop->Restock();
            break;
        case 3:
            // A purchase: the item leaves the stock whole, then the buyer's bag is not kept here.
            if (shop != nullptr)
            {
                // The remainder keeps the cell within 0-79. Where the lookup finds no item, the
                // step does nothing.
                CArtifact* item = shop->GetStock().GetItemAt(SInventoryIndex(0, a % 80));
                if (item != nullptr)
                {
                    shop->RemoveFromStock(item);
                    // The item is deleted only once the stock has let go of it. Deleting it while
                    // still stocked would leave the stock with a pointer the entity manager no
                    // longer knows.
                    if (!shop->GetStock().Contains(item))
                        entities.DeleteArtifact(item, false, false);
                }
            }
            break;
        case 4:
            // Page 0 is the only page ShopOpsCheck accepts, so this empties the whole stock, and
            // the check then wants each removed item gone from the entity manager.
            if (shop != nullptr)
                shop->GetStock().RemoveItemsOfPage(0, true);
            break;
        case 5:
            hero->LevelUp(a % 4);
            break;
        // This deletion goes round the shop. The check afterwards accepts the item kept or
        // deleted, as long as stock and entity manager agree.
        case 6:
            // An item deleted through the registry by its id, locked or not.
            if (shop != nullptr)
                if (CArtifact* item = shop->GetStock().GetItemAt(SInventoryIndex(0, a % 80)))
                    entities.DeleteArtifactById(item->id, (b & 1) != 0, false);
            break;
        }
        ShopOpsCheck(shop.get(), entities, seen);
    }
    // With the shop destroyed and null passed on, nothing counts as stocked, so every id seen
    // during the run must be gone.
    shop.reset();
    ShopOpsCheck(nullptr, entities, seen);
    return 0;
}
