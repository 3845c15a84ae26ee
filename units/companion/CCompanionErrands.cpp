// The companion's shopping errand: the banter before it, the time away, and
// the return beside the owner with the sale of the ordinary items and the
// purchase of the potions the player asked for.
#include "units/companion/CCompanion.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/CEventHandler.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/RandomShuffle.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamelogic/BattleChatMessage.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "skills/EffectPlayback.h"
#include "units/battleworld/CWorld.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Sub-events for the realm master: the first when the shopping banter has ended on a machine
// without the realm, the second for a recall by the owner.
constexpr int32_t kErrandEventStart = 12;
constexpr int32_t kErrandEventRecall = 13;
constexpr int32_t kErrandPreloadedEffect = 25;
constexpr int32_t kErrandPurchaseSound = 17;
constexpr int32_t kErrandCommandTeleport = 2;
constexpr float kErrandReturnDistance = 30.0f;
// Items of the types below Component are sold: Weapon, Armor, Trophy, Amulet, Ring and type 0.
constexpr int32_t kErrandFirstKeptType = 6;
constexpr uint32_t kErrandGoldColour = 0xffffd232u;

CGLBattleCore* ErrandBattle()
{
    return CMainCore::FindBattleCore();
}

// Reads 0 without a battle, which StartErrand must not store as it stands.
int32_t ErrandGameTime()
{
    CGLBattleCore* battle = ErrandBattle();
    return battle != nullptr ? battle->GetGameTimeMs() : 0;
}

// The test for 0 keeps a companion without an owner from matching a battle that has no local hero.
bool ErrandOwnerIsLocalHero(uint32_t ownerId)
{
    CGLBattleCore* battle = ErrandBattle();
    return battle != nullptr && ownerId != 0 && static_cast<uint32_t>(battle->GetLocalHeroId()) == ownerId;
}

// A 587 block of the companion for the realm master, from any machine.
void ErrandSendToRealm(const CCompanion& companion, int32_t subEvent, uint16_t value)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    // Without a game control the message is dropped, and the caller is not told.
    if (control == nullptr)
        return;
    const CGameMessageRecord<20> record =
        PackSoldierEventInt(subEvent, static_cast<uint16_t>(companion.id & 0xFFFF), value, 0, 0);
    control->SendGameMessage(0, record.Data(), record.Size(), true, 0);
}

void ErrandPlayBanter(uint32_t ownerId, uint32_t banterId, bool value)
{
    CGLBattleCore* battle = ErrandBattle();
    if (CSimplifiedConversationManager* banters = battle != nullptr ? battle->GetBanterManager() : nullptr)
        banters->PlayBanter(ownerId, banterId, false, value, true, 0.0f, SIDHolder());
}

int32_t ErrandClampToInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
} // namespace

uint32_t CCompanion::NextBanterEntry(A2Array<uint32_t>& list, int32_t& index)
{
    // An empty list gives 0, which StartNextBanter stores as no banter being current.
    const int32_t n = list.GetCount();
    if (n == 0)
        return 0;
    ++index;
    if (index >= n)
    {
        // The banter heard last never comes first (nor last) in the next pass.
        const uint32_t last = list[n - 1];
        // The last entry is taken out before the shuffle, so its new place can be chosen apart
        // from the others.
        list.RemoveAt(n - 1);
        RandomShuffle(list);
        CMainCore* core = CMainCore::FindInstance();
        C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
        const int32_t c = n - 2 > 0 && random != nullptr ? random->RandInt(RG_SOUNDS, n - 2) : 0;
        // With 9 entries 8 remain after the removal; a draw of 3 puts the old last one at index 4.
        // Without a generator, or with 2 entries, it goes to index 1. A list of one has nothing
        // left, so the minimum is 0 and the same entry returns.
        const int32_t at = std::min(c + 1, list.GetCount());
        A2Array<uint32_t> placed;
        for (int32_t i = 0; i < list.GetCount(); ++i)
        {
            if (i == at)
                placed.Add(last);
            placed.Add(list[i]);
        }
        // The loop above cannot insert behind the final entry, nor into an empty list.
        if (at >= list.GetCount())
            placed.Add(last);
        list = placed;
        index = 0;
    }
    if (index < 0)
        index = 0;
    return list[index];
}

void CCompanion::StartNextBanter()
{
    if (m_CurrentShoppingBanter != 0)
        return;
    // A value other than 0 is also the mark that CheckShoppingBanterEnd polls on every hero
    // update, so the errand itself begins only after the banter.
    m_CurrentShoppingBanter = static_cast<int32_t>(NextBanterEntry(m_ShoppingBanters, m_ShoppingBanterIndex));
    ErrandPlayBanter(m_OwnerId, static_cast<uint32_t>(m_CurrentShoppingBanter), true);
}

void CCompanion::CheckShoppingBanterEnd()
{
    if (m_CurrentShoppingBanter == 0)
        return;
    CGLBattleCore* battle = ErrandBattle();
    CSimplifiedConversationManager* banters = battle != nullptr ? battle->GetBanterManager() : nullptr;
    // Without a battle or a banter manager the banter counts as ended, and the errand starts at
    // once.
    if (banters != nullptr && banters->IsBanterRunning(static_cast<uint32_t>(m_CurrentShoppingBanter)))
        return;
    // Cleared before the errand starts, or the next update would start it again.
    m_CurrentShoppingBanter = 0;
    if (GetLocalRealmControl() == nullptr)
        ErrandSendToRealm(*this, kErrandEventStart, 0);
    // Runs on this machine even when the realm is elsewhere: it shows the effect and notes the
    // start time here, while the form and the flags are left to the realm.
    StartErrand();
}

void CCompanion::StartErrand()
{
    CGLBattleCore* battle = ErrandBattle();
    if (CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr)
    {
        D3DXMATRIX at;
        D3DXMatrixTranslation(&at, GetPosition().x, GetPosition().y, GetPosition().z);
        PlayEffectAtTransform(world->GetPreloadedEffect(kErrandPreloadedEffect), at, false);
    }
    // A start time of 0 means no errand: one started at the level's first moment keeps 1.
    const int32_t now = ErrandGameTime();
    m_ErrandStartTime = now != 0 ? now : 1;
    if (GetLocalRealmControl() == nullptr)
        return;
    // Back to the base form before vanishing; during a time stop SetForm leaves the form as it is.
    SetForm(0);
    SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, false, -1.0f, false);
    // The errand time is how long the companion stays invisible. Turning visible again is what
    // ends the errand, in OnBecameVisible.
    SetSoldierFlag(SOLDIERFLAG_INVISIBLE, true, C2ConstArray::GetFloat(ConstId::COMPANION_ERRAND_TIME_SEC), false);
}

void CCompanion::RecallFromErrand(bool silent, bool fromNetwork)
{
    // On the player's side only the machine of the owner hero may recall; a message from the
    // network passes without this test.
    if (!fromNetwork && !ErrandOwnerIsLocalHero(m_OwnerId))
        return;
    EndErrandHere(silent);
    // Told after the recall here: the realm's copy of the message, which comes back to
    // this machine too, then finds the errand over instead of ending it a second time.
    if (!fromNetwork)
        ErrandSendToRealm(*this, kErrandEventRecall, silent ? 1 : 0);
}

void CCompanion::EndErrandHere(bool silent)
{
    const float seconds = C2ConstArray::GetFloat(ConstId::COMPANION_ERRAND_TIME_SEC);
    // With a game time of 50000 and an errand time of 60 s this gives 110001. The added 1 keeps
    // the result from being 0 at game time 0, as OnBecameVisible would then see no errand to end.
    // The clamp to 2.0e6 seconds bounds the product, and a value that is not finite counts as no
    // time.
    const int64_t over = static_cast<int64_t>(ErrandGameTime()) +
                         (std::isfinite(seconds) ? static_cast<int64_t>(std::clamp(seconds, 0.0f, 2.0e6f) * 1000.0f) : 0) + 1;
    m_ErrandStartTime = ErrandClampToInt(over);
    // Both fields must be set before the flag is cleared, because turning visible runs the return,
    // which reads them.
    m_BackLineFlag = !silent;
    SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
}

void CCompanion::OnBecameVisible()
{
    // Turning visible has two meanings: without an errand it is the hero's ordinary case, with one
    // it is the return from shopping.
    if (m_ErrandStartTime == 0)
    {
        CHero::OnBecameVisible();
        return;
    }
    SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, true, -1.0f, false);
    if (GetLocalRealmControl() != nullptr)
    {
        CHero* owner = GetOwnerHero();
        if (owner == nullptr)
            return;
        const D3DXVECTOR3& from = owner->GetPosition();
        D3DXVECTOR2 d(GetPosition().x - from.x, GetPosition().y - from.y);
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // The companion returns 30 units from the owner, on the side where it stands. With the
        // owner at (100, 100) and the companion at (400, 500) the direction is (0.6, 0.8) and the
        // target (118, 124). If both stand on one spot the direction is zero, which avoids a
        // division by 0, and the target is the owner's position.
        d = length > 0.0f ? D3DXVECTOR2(d.x / length, d.y / length) : D3DXVECTOR2(0.0f, 0.0f);
        D3DXVECTOR2 target(from.x + kErrandReturnDistance * d.x, from.y + kErrandReturnDistance * d.y);
        if (CGLBattleCore* battle = ErrandBattle())
        {
            D3DXVECTOR2 hit(0.0f, 0.0f);
            SPlacementCheckerObstacleIndex index;
            CPlayer* player = GetPlayer();
            // An obstacle between the owner and the target shortens the way to the point where it
            // was hit.
            if (battle->GetNearestObstacle(D3DXVECTOR2(from.x, from.y), target, hit, index,
                                           static_cast<uint8_t>(GetObstacleType()),
                                           player != nullptr ? player->id : 0))
                target = hit;
        }
        SBattleCommand command(kErrandCommandTeleport, 1);
        command.Point = target;
        GiveCommand(command);
    }
    m_CurrentShoppingBanter = 0;
    // From here on the companion counts as back, and turning visible later is the ordinary case
    // again.
    m_ErrandStartTime = 0;
    // The trade below works on this machine's profile, so it may run only where the owner is the
    // local hero; elsewhere it would change another player's gold and bags.
    if (!ErrandOwnerIsLocalHero(m_OwnerId))
        return;
    if (m_BackLineFlag)
        ErrandPlayBanter(m_OwnerId, NextBanterEntry(m_ReturnBanters, m_ReturnBanterIndex), false);
    // A silent recall mutes one return only.
    m_BackLineFlag = true;
    // The sale comes first so that its gold can pay for the potions. The floating text shows the
    // sale alone, without what the potions cost.
    const int32_t earned = SellErrandItems();
    BuyErrandPotions();
    CGLBattleCore* battle = ErrandBattle();
    if (CFloatingTextManager* texts = battle != nullptr ? battle->GetFloatingTexts() : nullptr)
        texts->AddEventText(static_cast<int32_t>(id), CFloatingTextManager::EVENT_GOLD, earned, kErrandGoldColour, 0,
                            1.0f, static_cast<int32_t>(id));
}

int32_t CCompanion::SellErrandItems()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (profile == nullptr)
        return 0;
    // Collected first, because deleting an item while walking the inventory would change the
    // container under the loop. An item listed under several entries is sold once.
    A2Array<CArtifact*> sold;
    for (const auto& entry : profile->CompanionInventory.GetItems())
        if (entry.second != nullptr && entry.second->GetType() < kErrandFirstKeptType && !sold.Contains(entry.second))
            sold.Add(entry.second);
    // In 64 bits: a saved inventory of large stacks would overflow 32.
    int64_t sum = 0;
    for (CArtifact* item : sold)
    {
        sum += static_cast<int64_t>(item->stackCount) * item->GetSellPrice(false);
        // The entity manager deletes the item itself; without one it is only taken out of the
        // inventory.
        if (entities != nullptr)
            entities->DeleteArtifact(item, false, true);
        else
            profile->CompanionInventory.RemoveItem(item, -1, true);
    }
    // The modifier works on the whole sum, so the fraction is cut once: two items of 5 at 0.7
    // bring 7, not 3 + 3.
    const float modifier = C2ConstArray::GetFloat(ConstId::COMPANION_ERRAND_PRICE_MODIFIER);
    // In float, as the price rule has always computed it (0.7 x 1000 gives 700).
    const float scaled = modifier * static_cast<float>(ErrandClampToInt(sum));
    // The limits keep the cast within 32 bits, and a result that is not finite pays nothing.
    int32_t total = std::isfinite(scaled) ? static_cast<int32_t>(std::clamp(scaled, -2.0e9f, 2.0e9f)) : 0;
    ApplyModifiers(PROPERTY_SELLING_PRICE, total);
    CEventHandler::RaiseEvent(E2EVENT_INVENTORY_CHANGED, 0);
    profile->AddGold(total);
    return total;
}

void CCompanion::BuyErrandPotions()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return;
    struct SKind
    {
        // A pointer, so that the loop can switch off the member itself: an order is tried once,
        // while the number asked for stays for the next time.
        bool* flag;
        int32_t count;
        const char16_t* item;
        const char16_t* key;
    } kinds[] = {
        {&m_BuyHealthPotions, m_HealthPotionsToBuy, u"HealingPotion", u"battle.gui.companion.hppotionstobuy.bought"},
        {&m_BuyManaPotions, m_ManaPotionsToBuy, u"ManaPotion", u"battle.gui.companion.manapotionstobuy.bought"},
    };
    for (SKind& kind : kinds)
    {
        if (!*kind.flag || kind.count < 1)
            continue;
        *kind.flag = false;
        const uint32_t itemId = HashName(kind.item);
        // This potion is made to learn the price and then serves as the first stack.
        CArtifact* first = CArtifact::Create(itemId);
        if (first == nullptr)
            continue;
        // Read for each kind, so mana potions are bought with what the health potions left over.
        const int32_t gold = profile->GetGold();
        float buyPrice = static_cast<float>(first->GetBuyPrice(true));
        ApplyModifiers(PROPERTY_BUYING_PRICE, buyPrice);
        const int32_t price =
            std::isfinite(buyPrice) ? static_cast<int32_t>(std::clamp(buyPrice, -2.0e9f, 2.0e9f)) : 0;
        // A price below 0 buys nothing; affordable never goes below 0.
        int32_t affordable = 0;
        if (price == 0)
            affordable = kind.count;
        else if (price > 0)
            affordable = std::max(0, std::min(gold / price, kind.count));
        int32_t remaining = affordable;
        int32_t bought = 0;
        int64_t cost = 0;
        CArtifact* potion = first;
        CEntityManager* entities = CMainCore::FindEntityManager();
        while (remaining > 0)
        {
            if (potion == nullptr)
                potion = CArtifact::Create(itemId);
            if (potion == nullptr)
                break;
            // With stacks of 5, 8 potions go in as 5 and then 3.
            const int32_t stack = std::min(remaining, potion->GetStackSize());
            potion->stackCount = stack;
            if (!profile->HeroInventory.AddItem(potion, SInventoryIndex(), false, false, true, true))
            {
                // The refusal may come after stacks in the bag took some of
                // the potions: those are bought. What is left is neither
                // charged nor lost: it goes, and so does the rest.
                const int32_t merged = std::clamp(stack - potion->stackCount, 0, stack);
                bought += merged;
                cost += static_cast<int64_t>(merged) * price;
                if (entities != nullptr)
                    entities->DeleteArtifact(potion, false, false);
                potion = nullptr;
                break;
            }
            remaining -= stack;
            bought += stack;
            cost += static_cast<int64_t>(stack) * price;
            // The inventory holds this potion now; clearing the pointer keeps the cleanup below
            // from deleting it and makes the next round create a new one.
            potion = nullptr;
        }
        // Still set only if the loop never ran because nothing was affordable; the potion made for
        // its price then has to go.
        if (potion != nullptr && entities != nullptr)
            entities->DeleteArtifact(potion, false, false);
        // Charged from what really reached the bag, not from what was affordable. The message and
        // the sound follow even when that is 0 potions for 0 gold.
        const int32_t paid = ErrandClampToInt(cost);
        const C2String text = FormatText(C2String(GetText(kind.key)), bought, paid);
        profile->AddGold(-paid);
        AddBattleChatMessage(text, true);
        CMainCore* core = CMainCore::FindInstance();
        if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
            audio->PlayPreloadedSound(kErrandPurchaseSound);
    }
}
