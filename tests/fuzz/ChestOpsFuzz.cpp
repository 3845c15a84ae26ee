// Treasure chests and interactable objects held by the level's object manager
// under random sequences of creation, deletion, opening, frames, breaking
// apart, uses (which drop loot into the manager), store-and-restore, archive
// loads of random bytes, visibility changes and clears of the manager. After
// every step: each object of the manager's lists is the registry's actor for
// its identity; the registry names no chest, interactable or loot the manager
// does not hold; a chest's state is one of its three and its interaction, when
// it has one, is the loot interaction owned by it. A use after free or a
// double free stops the run under the sanitizers.
//
// Input: operations of four bytes (operation, slot, two arguments); the bytes
// after the operations' part feed the archive loads.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2RandomGenerator.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/map/C2MapUnitData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/S2PhysicsActorLink.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "world/CGameObjectManager.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
#define ChestOpsRequire(condition) ChestOpsRequireAt((condition), __LINE__)

void ChestOpsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "chest_ops: the rule at line %d is broken\n", line);
    std::abort();
}

template <class T> bool ChestOpsHolds(A2Array<T*>& list, const CActor* actor)
{
    for (T* held : list)
        if (held == actor)
            return true;
    return false;
}

void ChestOpsCheck(CGameObjectManager& manager)
{
    for (CTreasureChest* chest : manager.GetChests())
    {
        ChestOpsRequire(CActor::FindActor(SIDHolder(*chest)) == chest);
        ChestOpsRequire(chest->GetState() >= CTreasureChest::STATE_CLOSED &&
                        chest->GetState() <= CTreasureChest::STATE_OPENED);
        if (CInteraction* interaction = chest->GetInteraction())
            ChestOpsRequire(interaction->GetOwner() == chest);
    }
    for (CInteractableObject* object : manager.GetInteractables())
        ChestOpsRequire(CActor::FindActor(SIDHolder(*object)) == object);
    for (CLootObject* loot : manager.GetLoot())
        ChestOpsRequire(CActor::FindActor(SIDHolder(*loot)) == loot);
    for (const auto& entry : CActor::GetActorRegistry())
    {
        if (entry.first.kind == EID_TREASURE_CHEST)
            ChestOpsRequire(ChestOpsHolds(manager.GetChests(), entry.second));
        else if (entry.first.kind == EID_INTERACTABLE)
            ChestOpsRequire(ChestOpsHolds(manager.GetInteractables(), entry.second));
        else if (entry.first.kind == EID_LOOT)
            ChestOpsRequire(ChestOpsHolds(manager.GetLoot(), entry.second));
    }
}

C2ObjectData ChestOpsRecord(uint8_t a, uint8_t b)
{
    C2ObjectData record;
    record.model = C2String((a & 1) != 0 ? u"Crate" : u"Barrel");
    record.position = D3DXVECTOR2(100.0f + static_cast<float>(b), 100.0f + static_cast<float>(a));
    record.orient = D3DXVECTOR2(static_cast<float>(a % 3) - 1.0f, static_cast<float>(b % 3) - 1.0f);
    record.gold = (a & 2) != 0 ? b : 0;
    if ((a & 4) != 0)
        record.specificartifact.Add(0x1234u + b);
    record.level = (a & 8) != 0 ? b % 30 : -1;
    return record;
}

C2InteractableObjectData ChestOpsInteractable(uint8_t a)
{
    C2InteractableObjectData record;
    record.model = C2String((a & 1) != 0 ? u"Well" : u"");
    record.instanceid = C2String((a & 2) != 0 ? u"lever" : u"");
    record.position = D3DXVECTOR2(50.0f, static_cast<float>(a));
    record.visible = (a & 4) == 0;
    C2InteractionData entry;
    entry.type = a % 35;
    record.interaction.Add(entry);
    return record;
}

template <class T> void ChestOpsErase(A2Array<T*>& list, int32_t index)
{
    T* object = list[index];
    list.RemoveAt(index);
    delete object;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattleForInput inputBattle;
    CBattleFixture& fixture = inputBattle.Battle();
    fixture.Core()->SetRandomGenerator(new C2RandomGenerator());
    CPlayer* own = fixture.AddPlayer();
    fixture.SetLocalPlayer(own);
    CHero* hero = fixture.AddHero(own, D3DXVECTOR3(120.0f, 120.0f, 0.0f));
    fixture.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
    fixture.BecomeRealmMaster({1, 2});
    fixture.Control()->GetUsers()[1].m_HeroId = static_cast<int32_t>(hero->id);
    CGameObjectManager* manager = fixture.Battle()->GetGameObjectManager();
    if (manager == nullptr)
        return 0;

    // Chests of the breakable kind are those whose model has a physics template.
    C2PhysicsObjectBase pieces;
    {
        CTreasureChest probe(ChestOpsRecord(1, 0));
        S2PhysicsData physics;
        physics.pObject = &pieces;
        physics.nKind = 2;
        physics.nObjectId = static_cast<int32_t>(probe.GetObjectModelId());
        fixture.Core()->SetPhysicsData(physics);
    }

    const size_t opsEnd = size < 4 * 128 ? size - size % 4 : 4 * 128;
    const uint8_t* tail = data + opsEnd;
    const size_t tailSize = size - opsEnd;
    for (size_t at = 0; at + 4 <= opsEnd; at += 4)
    {
        const uint8_t op = data[at] % 12;
        const uint8_t slot = data[at + 1];
        const uint8_t a = data[at + 2];
        const uint8_t b = data[at + 3];
        A2Array<CTreasureChest*>& chests = manager->GetChests();
        A2Array<CInteractableObject*>& objects = manager->GetInteractables();
        CTreasureChest* chest = chests.IsEmpty() ? nullptr : chests[slot % chests.GetCount()];
        const int32_t chestIndex = chests.IsEmpty() ? -1 : slot % chests.GetCount();
        switch (op)
        {
        case 0:
            if (chests.GetCount() < 6)
                chests.Add(new CTreasureChest(ChestOpsRecord(a, b)));
            break;
        case 1:
            if (chest != nullptr)
                ChestOpsErase(chests, chestIndex);
            break;
        case 2:
            if (chest != nullptr)
                chest->Open((a & 1) != 0 ? static_cast<CActor*>(hero) : nullptr);
            break;
        case 3:
            if (chest != nullptr)
                chest->Update(static_cast<float>(a) * 2.0f);
            break;
        case 4:
            if (chest != nullptr)
                chest->BreakApart((a & 1) != 0 ? hero : nullptr);
            break;
        case 5:
            if (chest != nullptr)
                chest->Interact(hero);
            break;
        case 6:
            if (chest != nullptr)
            {
                // The map's capture and a later visit: the chest comes back from its record.
                C2ObjectData record;
                record.id = static_cast<int32_t>(chest->id);
                chest->StoreToData(record);
                ChestOpsErase(chests, chestIndex);
                chests.Add(new CTreasureChest(record));
            }
            break;
        case 7:
            if (chest != nullptr && tailSize > 0)
            {
                // A save's or a peer's bytes: a refused load leaves the chest as it was.
                C2Archive archive;
                archive.Write(tail, static_cast<uint32_t>(tailSize));
                archive.RewindForLoad();
                chest->Serialize(archive);
            }
            break;
        case 8:
            if (objects.GetCount() < 4)
                objects.Add(new CInteractableObject(ChestOpsInteractable(a)));
            break;
        case 9:
            if (!objects.IsEmpty())
            {
                CInteractableObject* object = objects[slot % objects.GetCount()];
                if ((a & 1) != 0)
                    object->SetVisible((b & 1) != 0);
                else
                {
                    C2InteractableObjectData record;
                    object->StoreToData(record);
                    ChestOpsErase(objects, slot % objects.GetCount());
                    objects.Add(new CInteractableObject(record));
                }
            }
            break;
        case 10:
            if (!objects.IsEmpty())
            {
                CInteractableObject* object = objects[slot % objects.GetCount()];
                object->Update(static_cast<float>(a));
                object->PlaceOnQuadNet();
            }
            break;
        default:
            manager->Clear((a & 1) != 0);
            break;
        }
        ChestOpsCheck(*manager);
    }
    manager->Clear(true);
    ChestOpsCheck(*manager);
    return 0;
}
