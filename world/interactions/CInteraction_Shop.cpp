/*
 * Keeps a vendor's stock on page 0 of an inventory and shows it in the vendor window. The
 * constructor turns the parameter into a shop level and a list of stock entries but creates no
 * items; the first use does that through Restock. A use first drops a stock that has grown too
 * old, then refills an empty page, then opens the window. RollAndPlace makes the items from the
 * entries, sorts them and puts them into free cells; items that are filtered out or find no room
 * are deleted.
 */
#include "world/interactions/CInteraction_Shop.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamelogic/GameWindows.h"
#include "platform/TextNumbers.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "ui/C2Window.h"
#include "units/actors/CUnitActor.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/CRandomLootLists.h"
#include "world/actors/CActor.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
constexpr uint32_t kShopVendorWindowId = 28;
constexpr int32_t kShopVendorAnimation = 45;
constexpr int32_t kShopHealingPotionCell = 79;
constexpr int32_t kShopManaPotionCell = 78;

// chance + chance x find chance / 100 in integers, held inside int32.
int32_t ShopBoostedChance(int32_t chance, int32_t findChance)
{
    // Chance 50 with find chance 30 gives 50 + 1500 / 100 = 65; the division drops the fraction,
    // so 3 with 50 gives 3 + 1 = 4. The product is taken in 64 bits because two int32 factors can
    // overflow 32.
    const int64_t boosted = static_cast<int64_t>(chance) + static_cast<int64_t>(chance) * findChance / 100;
    return static_cast<int32_t>(std::clamp<int64_t>(boosted, INT32_MIN, INT32_MAX));
}

void ShopDeleteArtifact(CArtifact* item)
{
    if (CEntityManager* entities = CMainCore::FindEntityManager())
        entities->DeleteArtifact(item, false, false);
}

// Game time in ms, or 0 without a battle core, so a shop built without one counts its stock's age
// from 0.
uint32_t ShopNow()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? static_cast<uint32_t>(battle->GetGameTimeMs()) : 0u;
}
} // namespace

CInteraction_Shop::CInteraction_Shop(const C2String& parameter) : CInteraction_Shop(INTERACTION_SHOP, parameter) {}

CInteraction_Shop::CInteraction_Shop(EINTERACTION_TYPE kind, const C2String& parameter)
    : CInteraction_Shop(kind, parameter, 10, 8)
{
}

CInteraction_Shop::CInteraction_Shop(EINTERACTION_TYPE kind, const C2String& parameter, int32_t columns, int32_t rows)
    : CInteraction(kind, GetTalkRange()), m_Stock(INVENTORY_SHOP, columns, rows)
{
    m_LastRestockTime = static_cast<int32_t>(ShopNow());
    A2Array<C2String> parts;
    parameter.Split(parts, u';', false);
    for (int32_t i = 0; i < parts.GetCount(); ++i)
    {
        const C2String& part = parts[i];
        const int32_t level = part.Find(u"level=");
        if (level >= 0)
        {
            // The 6 skips the length of "level=", so "level=12" yields 12. Such a part adds no
            // stock entry.
            m_ShopLevel = platform::ParseLong(part.GetBuffer() + level + 6);
            continue;
        }
        SLootItem entry;
        entry.rarity = 0;
        const int32_t specific = part.Find(u"specific(");
        if (specific >= 0)
        {
            // "specific(Sword)" first becomes "Sword)" and then, with the last character cut,
            // "Sword"; only its hash is kept.
            C2String name = part;
            name.Replace(u"specific(", u"");
            if (name.GetLength() > 0)
                name = name.Left(name.GetLength() - 1);
            entry.kind = LOOT_ARTIFACT_NEW;
            entry.value = static_cast<int32_t>(HashName(name.GetBuffer()));
        }
        else
        {
            entry.kind = LOOT_RANDOM_LIST;
            entry.value = static_cast<int32_t>(HashName(part.GetBuffer()));
        }
        m_StockDefinition.Add(entry);
    }
}

CInteraction_Shop::~CInteraction_Shop()
{
    m_Stock.Clear(true);
}

void CInteraction_Shop::Interact(CSoldier* user)
{
    const uint32_t now = ShopNow();
    const auto restockMs = static_cast<uint32_t>(C2ConstArray::GetInt(ConstId::SHOP_RESTOCK_TIME_IN_SEC)) * 1000u;
    // Both times are unsigned, so the difference stays right when the clock wraps around. The age
    // must exceed the limit: with a restock time of 600 seconds, 600000 ms keeps the stock and
    // 600001 ms clears it.
    if (restockMs < now - static_cast<uint32_t>(m_LastRestockTime))
    {
        m_Stock.RemoveItemsOfPage(0, true);
        m_LastRestockTime = static_cast<int32_t>(now);
    }

    auto* hero = dynamic_cast<CHero*>(user);
    if (auto* companion = hero != nullptr ? dynamic_cast<CCompanion*>(hero->GetCompanion()) : nullptr)
    {
        // A visit also brings the companion back: a dead one gets a respawn timer of 0, a living
        // one on an errand is recalled.
        if (!companion->IsAlive())
            companion->SetRespawnTimer(0.0f);
        else if (companion->IsOnErrand())
            companion->RecallFromErrand(true, false);
    }

    m_VendorUnit = dynamic_cast<CUnitActor*>(m_Owner);
    if (m_VendorUnit != nullptr)
        m_VendorUnit->PlayAnimation(static_cast<E2AnimationType>(kShopVendorAnimation), 0, -1, false);

    // The page is read after the age check, so a stock just cleared is refilled in the same visit.
    // Refilling a page that was empty for another reason leaves the restock time as it was.
    A2Map<int32_t, CArtifact*> items;
    m_Stock.GetPageItems(0, items);
    if (items.GetCount() == 0)
        Restock();

    if (auto* window = FindServiceWindowAs<IVendorWindow>(kShopVendorWindowId))
    {
        window->Open(false, this);
        if (hero != nullptr)
            RecordInteractionSource(*hero, m_Owner);
    }
}

void CInteraction_Shop::Restock()
{
    // The potions go in before the rolled goods, so the search in RollAndPlace finds their cells
    // taken. On 10 columns, cell 79 is column 9 of row 7 and cell 78 is column 8, the last two of
    // 80.
    static const char16_t* const kPotions[2] = {u"HealingPotion", u"ManaPotion"};
    static const int32_t kCells[2] = {kShopHealingPotionCell, kShopManaPotionCell};
    for (int32_t i = 0; i < 2; ++i)
    {
        CArtifact* potion = CreateArtifactFromName(C2String(kPotions[i]));
        if (potion == nullptr)
            continue;
        // Stack 0 marks the vendor's endless supply; the inventory takes no
        // empty stack, so the count is set once the potion lies in its cell.
        if (!m_Stock.AddItem(potion, SInventoryIndex(0, kCells[i]), false, false, false, true))
        {
            ShopDeleteArtifact(potion);
            continue;
        }
        potion->stackCount = 0;
        potion->locked = true;
    }
    RollAndPlace(false, -1, -1);
}

void CInteraction_Shop::RollAndPlace(bool gambler, int32_t minimumPrice, int32_t maximumPrice)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    const bool priced = battle != nullptr && battle->GetLocalHero() != nullptr;
    CMainCore* core = CMainCore::FindInstance();
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;

    std::vector<CArtifact*> rolled;
    for (int32_t i = 0; i < m_StockDefinition.GetCount(); ++i)
    {
        const SLootItem& entry = m_StockDefinition[i];
        CArtifact* item = nullptr;
        if (entry.kind == LOOT_RANDOM_LIST)
        {
            item = RollStockItem(static_cast<uint32_t>(entry.value));
            // Only list picks pass this filter; an item named by "specific(...)" stays whatever
            // its type.
            if (item != nullptr &&
                (item->GetType() == ARTIFACT_TYPE_POTION || (gambler && item->GetType() == ARTIFACT_TYPE_COMPONENT)))
            {
                ShopDeleteArtifact(item);
                item = nullptr;
            }
        }
        else if (entry.kind == LOOT_ARTIFACT_NEW)
        {
            item = CArtifact::Create(static_cast<uint32_t>(entry.value));
        }
        if (item == nullptr)
            continue;
        if (gambler)
        {
            item->identified = false;
            item->fixedPrice = priced && random != nullptr
                                   ? random->RandIntRange(RG_BATTLE_SYSTEM, minimumPrice, maximumPrice)
                                   : -1;
        }
        rolled.push_back(item);
    }

    std::sort(rolled.begin(), rolled.end(), CompareStockItems);

    const int32_t columns = m_Stock.GetColumns();
    const int32_t cells = columns * m_Stock.GetRows();
    int32_t cursor = 0;
    for (CArtifact* item : rolled)
    {
        int32_t width = 1;
        int32_t height = 1;
        item->GetCellSize(width, height);
        int32_t found = -1;
        // The search runs row by row from the cursor and never returns to cells before it. On 10
        // columns a 2-wide item placed at cell 0 moves the cursor to 2. An item that does not fit
        // is deleted and leaves the cursor in place, so a smaller one after it may still fit.
        for (int32_t j = cursor; j < cells && found < 0; ++j)
            if (m_Stock.IsBlockFree(0, j % columns, j / columns, width, height, nullptr))
                found = j;
        if (found < 0)
        {
            ShopDeleteArtifact(item);
            continue;
        }
        m_Stock.AddItem(item, SInventoryIndex(0, found), true, false, true, true);
        cursor = found + width;
    }
}

void CInteraction_Shop::RemoveFromStock(CArtifact* artifact)
{
    if (artifact != nullptr)
        m_Stock.RemoveItem(artifact, -1, false);
}

CArtifact* CInteraction_Shop::RollStockItem(uint32_t listId)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    CMainCore* core = CMainCore::FindInstance();
    CRandomLootLists* lists = core != nullptr ? core->GetRandomLootLists() : nullptr;
    const SRandomLootList* list = lists != nullptr && hero != nullptr ? lists->Find(listId) : nullptr;
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    if (list == nullptr || random == nullptr)
        return nullptr;

    A2Array<int32_t> weights;
    // Weights are added in the order of the entries, one for each, so the drawn index fits both
    // lists. Item find chance raises only artifact entries with a rarity other than 0.
    for (const auto& [entry, chance] : list->entries)
        weights.Add(entry.kind == LOOT_ARTIFACT_NEW && entry.rarity != 0
                        ? ShopBoostedChance(chance, hero->GetItemFindChance(true))
                        : chance);
    const int32_t index = random->RandWeightedIndex(RG_CAMPAIGN, weights);
    if (index < 0 || index >= list->entries.GetCount())
        return nullptr;
    const SLootItem& entry = list->entries[index].first;
    if (entry.kind != LOOT_ARTIFACT_NEW)
        return nullptr;
    // A value other than 0 names a fixed artifact; 0 asks for a random one at the local hero's
    // level. The type word holds two 16-bit halves: 0x00030002 is passed on as 3 and 2.
    if (entry.value != 0)
        return CArtifact::Create(static_cast<uint32_t>(entry.value));
    const auto word = static_cast<uint32_t>(entry.typeWord);
    return CArtifact::CreateRandom(hero->GetLevel(), entry.rarity, static_cast<int32_t>(word >> 16),
                                   static_cast<int32_t>(word & 0xFFFFu), static_cast<uint32_t>(entry.category));
}

// std::sort needs a strict order, so two items equal in every compared field give false both ways.
// Neither pointer may be null; RollAndPlace leaves out null items before it sorts.
bool CompareStockItems(const CArtifact* a, const CArtifact* b)
{
    int32_t aw = 1, ah = 1, bw = 1, bh = 1;
    a->GetCellSize(aw, ah);
    b->GetCellSize(bw, bh);
    if (ah != bh)
        return ah > bh;
    if (aw != bw)
        return aw > bw;
    if (a->GetSubType() != b->GetSubType())
        return a->GetSubType() > b->GetSubType();
    if (a->definitionId != b->definitionId)
        return a->definitionId > b->definitionId;
    if (a->stackCount != b->stackCount)
        return a->stackCount > b->stackCount;
    return a->strength > b->strength;
}
