// The object manager's containers under random sequences of creation, loot
// picked up or cleared, obstacles finished, props and effects answered
// again, Clear with and without props, and frame updates (also into a record
// of another type). After every step: every registered object is a live actor
// of its kind that no other container holds, the maps hold each object under
// its own key, each prop shows an animation set the manager still owns, and
// the actor registry holds no object of these kinds that the manager has lost.
// A double free or a use after free stops the run under the sanitizers.
//
// Input: operations of three bytes (operation, two arguments).
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/device/MainCoreReplies.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/S2ModelInstance.h"
#include "tests/support/BattleFixture.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CAreaEffectObject.h"
#include "world/objects/CEffectGameObject.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CObstacleObject.h"
#include "world/objects/CTerrainGameObject.h"
#include "world/objects/CTreasureChest.h"
#include "world/objects/CTrigger.h"
#include "world/objects/CTrophyDisplayObject.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace
{
// The condition expands exactly once, which matters because several rules insert into a set as
// they test. The number passed is that of the line using the macro; a rule inside
// ObjectManagerOpsCheckList therefore reports the same line for whichever list broke it.
#define ObjectManagerOpsRequire(condition) ObjectManagerOpsRequireAt((condition), __LINE__)

void ObjectManagerOpsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "object_manager_ops: the rule at line %d is broken\n", line);
    std::abort();
}

// The first two names differ only in case, so name lookups and name hashes meet that case as well
// as plain repeats.
const char16_t* const kObjectManagerOpsNames[] = {u"Alpha", u"alpha", u"Beta"};

// Checks one list of actors. The caller passes the same set for every container, so an object
// listed twice here or already met in another container fails the insert. The count goes straight
// into the caller's slot for this kind.
template <class T>
void ObjectManagerOpsCheckList(A2Array<T*>& list, EID_HOLDER_TYPE kind, std::set<const void*>& seen,
                               int32_t& count)
{
    for (T* object : list)
    {
        ObjectManagerOpsRequire(object != nullptr);
        ObjectManagerOpsRequire(seen.insert(object).second);
        // The insert above compares addresses only; this is the first read through the pointer, so
        // an object freed but still listed is touched here.
        ObjectManagerOpsRequire(object->kind == kind);
        // One kind and id lead to one registered actor, so two objects sharing an id cannot both
        // pass.
        ObjectManagerOpsRequire(CActor::FindActor(SIDHolder(object->kind, object->id)) == object);
        ++count;
    }
}

// Works in two passes: the containers are walked first, filling the set and the counts per kind,
// and the registry is counted afterwards and compared with them.
void ObjectManagerOpsCheck(CGameObjectManager& objects)
{
    std::set<const void*> seen;
    // Indexed directly by kind, so the kinds counted here must stay below 32.
    int32_t managed[32] = {};
    ObjectManagerOpsCheckList(objects.GetChests(), EID_TREASURE_CHEST, seen, managed[EID_TREASURE_CHEST]);
    ObjectManagerOpsCheckList(objects.GetLoot(), EID_LOOT, seen, managed[EID_LOOT]);
    ObjectManagerOpsCheckList(objects.GetTrophyDisplays(), EID_TROPHY_DISPLAY, seen, managed[EID_TROPHY_DISPLAY]);
    ObjectManagerOpsCheckList(objects.GetAreaEffects(), EID_AREA_EFFECT, seen, managed[EID_AREA_EFFECT]);
    // Triggers are tested for null and for duplicates only; they are neither looked up in the
    // registry nor counted.
    for (CTrigger* trigger : objects.GetTriggers())
        ObjectManagerOpsRequire(trigger != nullptr && seen.insert(trigger).second);
    for (CLootObject* loot : objects.GetLoot())
        ObjectManagerOpsRequire(loot->id <= CLootObject::kMaxLootId);
    for (auto& entry : objects.GetObstacles())
    {
        ObjectManagerOpsRequire(entry.second != nullptr && entry.first == entry.second->id);
        ObjectManagerOpsRequire(seen.insert(entry.second).second);
        ObjectManagerOpsRequire(CActor::FindActor(SIDHolder(EID_OBSTACLE, entry.first)) == entry.second);
        ++managed[EID_OBSTACLE];
    }
    // The owned sets are gathered before the props are walked, so a prop's set is tested by
    // address alone, without reading through a pointer that might be stale.
    std::set<const void*> sets;
    for (auto& entry : objects.GetPropAnimationSets())
        sets.insert(entry.second);
    for (auto& entry : objects.GetTerrainObjects())
    {
        // Props are keyed by name hash, while the registry knows them by id, hence the separate
        // lookup below.
        ObjectManagerOpsRequire(entry.second != nullptr && entry.first == entry.second->GetNameHash());
        ObjectManagerOpsRequire(seen.insert(entry.second).second);
        ObjectManagerOpsRequire(sets.count(entry.second->GetAnimationSet()) == 1);
        ObjectManagerOpsRequire(CActor::FindActor(SIDHolder(EID_TERRAIN_OBJECT, entry.second->id)) == entry.second);
        ++managed[EID_TERRAIN_OBJECT];
    }
    for (auto& entry : objects.GetEffectObjects())
    {
        // Effects are held to their own key and to the shared set, and take no part in the
        // registry comparison at the end.
        ObjectManagerOpsRequire(entry.second != nullptr && entry.first == entry.second->GetEffectId());
        ObjectManagerOpsRequire(seen.insert(entry.second).second);
        ++managed[EID_EFFECT_OBJECT];
    }
    // Nothing of these kinds lives on without the manager.
    int32_t registered[32] = {};
    for (auto& entry : CActor::GetActorRegistry())
    {
        const int32_t kind = static_cast<int32_t>(entry.first.kind);
        // The registry may hold actors of other kinds, and the range test keeps their kind from
        // indexing outside the array.
        if (kind >= 0 && kind < 32)
            ++registered[kind];
    }
    // Each managed object of these kinds was already found in the registry under its own key, so
    // equal counts leave no room for a registered object that no container holds.
    for (EID_HOLDER_TYPE kind : {EID_TREASURE_CHEST, EID_LOOT, EID_TROPHY_DISPLAY, EID_OBSTACLE, EID_AREA_EFFECT,
                                 EID_TERRAIN_OBJECT})
        ObjectManagerOpsRequire(registered[kind] == managed[kind]);
}

// Builds a model answer with one to three placed instances. With a = 1 and b = 5 the first
// argument is 501 and 5 % 3 = 2 gives three instances, named alpha, Beta and Alpha. So few numbers
// and names make later answers repeat earlier ones.
void ObjectManagerOpsLoadProps(CGameObjectManager& objects, uint8_t a, uint8_t b)
{
    CCTID_MC_Soldier_Loaded answer(500 + a % 3, nullptr, nullptr);
    S2AnimationDescriptor idle;
    answer.AddRecord(idle);
    for (int32_t i = 0; i <= b % 3; ++i)
    {
        SGLModelInstanceData instance;
        instance.nInstanceId = HashName(kObjectManagerOpsNames[(a + i) % 3]);
        D3DXMatrixTranslation(&instance.mWorld, static_cast<float>(a), static_cast<float>(b), 0.0f);
        instance.vMax = D3DXVECTOR3(4.0f, 4.0f, 4.0f);
        answer.AddInstanceData(instance);
    }
    // The answer is a local of this function, so a pointer to it kept beyond this call would
    // dangle.
    objects.OnModelLoaded(&answer);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattleForInput inputBattle;
    CBattleFixture& battle = inputBattle.Battle();
    CGameObjectManager& objects = *battle.Battle()->GetGameObjectManager();
    // Clearing before the first operation keeps objects the battle already holds in these
    // containers from mixing with those the input makes.
    objects.Clear(true);
    A2Array<S2ModelInstance> instances;
    // One or two bytes left at the end are ignored: seven bytes run two operations.
    for (size_t at = 0; at + 3 <= size; at += 3)
    {
        const uint8_t op = data[at];
        const uint8_t a = data[at + 1];
        const uint8_t b = data[at + 2];
        // Each coordinate runs from 20 to 785 in steps of 3.
        const D3DXVECTOR2 point(20.0f + static_cast<float>(a) * 3.0f, 20.0f + static_cast<float>(b) * 3.0f);
        switch (op % 14)
        {
        case 0:
            // The a + 1 keeps this value from being zero; it runs from 1 to 256.
            objects.CreateLoot(SLootItem{LOOT_GOLD, a + 1, 0, 0, 0}, point, D3DXVECTOR2(1.0f, 0.0f), nullptr, -1);
            break;
        case 1:
            // No hit points: finished as soon as it stands still.
            objects.CreateObstacle(u"Wall", u"Models\\Wall.QZM", b % 3, D3DXVECTOR3(point.x, point.y, 0.0f),
                                   D3DXVECTOR3(FLT_MAX, 0.0f, 0.0f), D3DXVECTOR3(1.0f, 1.0f, 1.0f));
            break;
        case 2:
        {
            C2TriggerData record;
            record.name = kObjectManagerOpsNames[a % 3];
            record.points.Add(point);
            record.points.Add(D3DXVECTOR2(point.x + 50.0f, point.y));
            record.points.Add(D3DXVECTOR2(point.x, point.y + 50.0f));
            // The list takes the raw pointer and nothing here deletes it. The record is a local,
            // gone at the end of this case.
            objects.GetTriggers().Add(new CTrigger(record));
            break;
        }
        case 3:
        {
            auto* chest = new CTreasureChest();
            chest->SetPosition(D3DXVECTOR3(point.x, point.y, 0.0f));
            objects.GetChests().Add(chest);
            break;
        }
        case 4:
        {
            C2DummyData record;
            record.name = u"trophy_1";
            record.position = point;
            objects.GetTrophyDisplays().Add(new CTrophyDisplayObject(record));
            break;
        }
        case 5:
            // Both last arguments come from b, so they are tied: 1 and 3 go with true, 0 and 2
            // with false.
            objects.AddAreaEffect(new CAreaEffectObject(kObjectManagerOpsNames[a % 3], 0, b % 4, (b & 1) != 0));
            break;
        case 6: objects.ClearLoot(); break;
        case 7: objects.Clear((a & 1) != 0); break;
        case 8:
            // An odd a updates into a real frame with an emptied instance list. An even a passes a
            // record of another type and leaves the list as the last update left it.
            if ((a & 1) != 0)
            {
                CGameToGraphicsInterchangeData frame;
                instances.Clear();
                objects.Update(static_cast<float>(b), &frame, instances);
            }
            else
            {
                CCTID_MC_Aux_Model_Loaded other(1, D3DXVECTOR3(), D3DXVECTOR3());
                objects.Update(static_cast<float>(b), &other, instances);
            }
            break;
        // The test for an empty list also keeps the modulo from dividing by zero. With three
        // pieces of loot, a = 7 picks index 1.
        case 9:
            // The pick-up went: the next drawing update deletes the loot.
            if (!objects.GetLoot().IsEmpty())
                objects.GetLoot()[a % objects.GetLoot().GetCount()]->DetachInteraction(false);
            break;
        case 10:
        {
            A2Array<CTrigger*> triggers;
            objects.FindTriggersByName(kObjectManagerOpsNames[a % 3], triggers);
            // The same array goes into both searches, so the second may start with matches in it,
            // even for the same name.
            objects.FindTriggersByName(kObjectManagerOpsNames[b % 3], triggers);
            A2Array<CAreaEffectObject*> areas;
            objects.FindAreaEffectsByName(kObjectManagerOpsNames[a % 3], areas);
            for (CAreaEffectObject* area : areas)
                ObjectManagerOpsRequire(objects.GetAreaEffects().Contains(area));
            // Finding no obstacle is a valid result; only one that is returned must carry the id
            // asked for.
            if (CObstacleObject* obstacle = objects.FindObstacle(b))
                ObjectManagerOpsRequire(obstacle->id == b);
            break;
        }
        case 11: ObjectManagerOpsLoadProps(objects, a, b); break;
        case 12:
        {
            D3DXMATRIX placement;
            D3DXMatrixTranslation(&placement, point.x, point.y, 0.0f);
            // One value of a in four asks for the name NULL: a = 7 does, while a = 5 gives Beta.
            const uint32_t name = (a & 3) == 3 ? HashName(u"NULL") : HashName(kObjectManagerOpsNames[a % 3]);
            objects.CreateEffectObject(
                CCTID_MC_GLTerrainEffect_Loaded(static_cast<int32_t>(name), b, a, placement, (b & 1) != 0));
            break;
        }
        default:
            // A null answer must be accepted without a crash, whatever the containers hold at that
            // moment.
            objects.OnModelLoaded(nullptr);
            objects.BindObjectsToTerrain();
            objects.SetAllLootOwner(0);
            break;
        }
        // Checking after each operation makes the run stop at the step that broke a rule.
        ObjectManagerOpsCheck(objects);
    }
    // The clear comes before the discard, so render commands queued while objects go away are
    // dropped too.
    objects.Clear(true);
    CBattleFixture::DiscardRenderCommands();
    return 0;
}
