/*
 * Holds the list of loot an actor carries and turns it into loot objects in the world when
 * DropItems runs. Entries arrive through SetItems, AddItems or a loaded archive and stay in one
 * list until a drop, a clear, the loss of the owner or a trip through the pool empties it.
 * DropItems walks that list once per receiving hero, and announces through the realm control the
 * objects that do not belong to the local hero.
 */
#include "units/components/CComponent_Loot.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "units/components/CComponentOwner.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"
#include "world/actors/CActor.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"

#include <cmath>

namespace
{
// The fewest bytes one entry takes in the archive form of this version.
uint64_t LootEntryMinimumBytes(uint32_t version)
{
    // Newest form is tested first, since a later version also passes the older checks. The result
    // is a lower bound used to judge a stored count: at 12 bytes an entry, a count of 5 needs at
    // least 60 bytes.
    if (version >= kVersionLootItemDetailFields)
        return 20;
    if (version >= kVersionLootItemDetailArray)
        return 12; // kind, value and the array's count
    return 8;
}
} // namespace

void CComponent_Loot::OnTakenFromPool()
{
    items.Clear();
}

void CComponent_Loot::OnOwnerChanged(CComponentOwner*, CComponentOwner* newOwner)
{
    // Moving straight to another owner keeps the list; only detaching empties it.
    if (newOwner == nullptr)
        items.Clear();
}

void CComponent_Loot::OnReturnedToPool()
{
    items.Clear();
}

void CComponent_Loot::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(items.GetCount());
        for (SLootItem& entry : items)
            entry.Serialize(archive);
        return;
    }

    // An overrun from earlier reads is set aside so that the checks below see only failures of
    // this list. It is put back at the end, so the caller still learns of it.
    const bool overrunBefore = archive.HasOverrun();
    archive.ClearOverrun();
    int32_t count = 0;
    archive.ReadInt32(count);
    // Entries are read into a temporary list and moved over only on success, so a short or damaged
    // archive leaves the current items as they were.
    A2Array<SLootItem> read;
    if (!archive.HasOverrun() && archive.CanRead(count, LootEntryMinimumBytes(archive.GetVersion())))
    {
        for (int32_t i = 0; i < count && !archive.HasOverrun(); ++i)
        {
            SLootItem entry;
            entry.Serialize(archive);
            read.Add(entry);
        }
    }
    else
        archive.SetOverrun(); // a count the archive cannot hold is refused before anything is read for it
    if (!archive.HasOverrun())
        items = std::move(read);
    if (overrunBefore)
        archive.SetOverrun();
}

void CComponent_Loot::SetItems(const A2Array<SLootItem>& list)
{
    items = list;
}

void CComponent_Loot::AddItems(const A2Array<SLootItem>& list)
{
    // Existing entries stay and duplicates are not merged, unlike SetItems, which replaces the
    // list.
    items.Append(list);
}

void CComponent_Loot::Clear()
{
    items.Clear();
}

void CComponent_Loot::DropItems(CHero* hero)
{
    // Without an owning actor there is no place to drop at, so the call ends with the list
    // untouched.
    auto* actor = dynamic_cast<CActor*>(owner != nullptr ? owner->GetOwningObject() : nullptr);
    if (actor == nullptr)
        return;

    const D3DXVECTOR3& position = actor->GetPosition();
    const D3DXVECTOR2 at(position.x, position.y);
    D3DXVECTOR2 direction(0.0f, 0.0f);
    if (hero != nullptr)
    {
        const D3DXVECTOR3& heroPosition = hero->GetPosition();
        const D3DXVECTOR2 toHero(heroPosition.x - position.x, heroPosition.y - position.y);
        // Loot flies towards the hero if one is given, otherwise the way the actor faces. A hero
        // at exactly the same spot gives a zero vector, for which atan2 yields angle 0, the
        // positive x direction.
        D3DXVec2Normalize(&direction, &toHero);
    }
    else
        actor->GetDirection2D(direction);
    const double baseAngle = std::atan2(static_cast<double>(direction.y), static_cast<double>(direction.x));

    CMainCore* core = CMainCore::FindInstance();
    CClientGameControl* control = core != nullptr ? core->GetGameControl() : nullptr;
    CGLBattleCore* battle = core != nullptr ? core->GetBattleCore() : nullptr;
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    CHero* localHero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    const A2Array<CHero*> receivers = control != nullptr ? control->GetUserHeroes(true) : A2Array<CHero*>();

    if (actor->kind == EID_SOLDIER)
    {
        C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
        const int32_t draw = random != nullptr ? random->RandInt(RG_CAMPAIGN, 100) : 0;
        // The comparison is strict: with a chance of 15, a draw of 14 adds a potion and 15 does
        // not. It joins the list before the loop, so it is dropped like the other items.
        if (draw < C2ConstArray::GetInt(ConstId::ARTIFACT_RND_CHANCE_POTION))
        {
            // Any potion, rolled for the receiver.
            SLootItem potion{LOOT_ARTIFACT_NEW, 0, 0, 0, static_cast<int32_t>(static_cast<uint32_t>(ARTIFACT_TYPE_POTION) << 16)};
            items.Add(potion);
        }
    }

    for (int32_t i = 0; i < items.GetCount(); ++i)
    {
        // 0, -0.2, +0.4, -0.6, ... radians from the base direction.
        const double offset = 0.2 * i;
        const double angle = (i % 2 != 0) ? baseAngle - offset : baseAngle + offset;
        const D3DXVECTOR2 dropDirection(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
        if (objects == nullptr)
            continue;
        // Each receiver gets an own object for the same item, all thrown in the same direction.
        for (CHero* receiver : receivers)
        {
            CLootObject* loot = objects->CreateLoot(items[i], at, dropDirection, receiver, lootLevel);
            // Loot owned by the local hero is not announced. Without a local hero, every created
            // object goes on to the announcement.
            if (loot == nullptr || (localHero != nullptr && loot->GetOwner() == localHero->id))
                continue;
            if (CRealmControl* realm = GetLocalRealmControl())
                realm->SendAddLoot(loot);
            if (loot->GetOwner() == 0)
                break; // loot for everybody is dropped once
        }
    }
    // Emptied even if nothing could be created, so a second call does not drop the same items
    // again.
    items.Clear();

    // The kind check is what justifies the static_cast. The chest breaks only after its loot has
    // been created from its position.
    if (actor->kind == EID_TREASURE_CHEST)
    {
        auto* chest = static_cast<CTreasureChest*>(actor);
        if (chest->HasPhysicsData())
            chest->BreakApart(hero);
    }
}
