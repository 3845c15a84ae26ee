// Unit models and animation maps: one request per model and level, the maps
// built from the graphics thread's answer, and the filtered maps of unit types
// that allow only some animations.
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/device/MainCoreReplies.h"
#include "render/device/RenderCoreCommands.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
S2AnimationDescriptor Animation(int32_t type, const char16_t* name)
{
    S2AnimationDescriptor descriptor;
    descriptor.nAnimationType = type;
    descriptor.nNameHash = static_cast<int32_t>(HashName(name));
    return descriptor;
}

// A soldier whose animations are not played: playing them is the soldier's own
// business, and only the map it is given matters here.
class CStillSoldier : public CSoldier
{
public:
    using CSoldier::CSoldier;
    void PlayAnimation(E2AnimationType, uint8_t, int32_t, bool) override {}
};

class UnitModels : public ::testing::Test
{
protected:
    UnitModels() : soldierMap(C2String())
    {
        core = CMainCore::GetInstance(true);
        entities = new CEntityManager(&soldierMap);
        core->SetEntityManager(entities);
        CGraphicsCoreThread::DiscardQueue();
    }
    ~UnitModels() override
    {
        CGraphicsCoreThread::DiscardQueue();
        CMainCore::DestroyInstance();
    }

    // A unit type; with a model type its model is that one's, with allowed names it shows only those.
    CUnitSoldierHeroProperties* Type(const char16_t* name, const char16_t* model = u"",
                                     std::vector<const char16_t*> allowed = {})
    {
        auto* unit = new CUnitProperties();
        unit->name = name;
        unit->namehash = HashName(name);
        unit->forcemodeltype = model;
        unit->forcemodeltypehash = model[0] != 0 ? HashName(model) : 0;
        for (const char16_t* animation : allowed)
            unit->animationhashes.Add(HashName(animation));
        auto* record = new CSoldierProperties();
        record->unit = unit;
        auto* set = new CUnitSoldierHeroProperties(unit, record, nullptr, nullptr);
        soldierMap.objects.Set(unit->namehash, set);
        return set;
    }
    // A soldier of the type, kept by the registry.
    CSoldier* Unit(CUnitSoldierHeroProperties* set)
    {
        auto* soldier = new CStillSoldier(set->soldier);
        entities->m_Soldiers.Set(soldier->id, soldier);
        return soldier;
    }
    static int32_t LoadSoldierCount(const std::vector<int32_t>& types)
    {
        return static_cast<int32_t>(std::count(types.begin(), types.end(), RenderCommandType::kLoadSoldier));
    }
    // The graphics thread's answer for a model: walk, walk, idle, walk.
    static void Answer(CCTID_MC_Soldier_Loaded& answer)
    {
        answer.AddRecord(Animation(1, u"walk_a"));
        answer.AddRecord(Animation(1, u"walk_b"));
        answer.AddRecord(Animation(0, u"idle"));
        answer.AddRecord(Animation(1, u"walk_c"));
    }

    CSoldierPropertiesMap soldierMap;
    CMainCore* core = nullptr;
    CEntityManager* entities = nullptr;
    CGLBattleCore battle;
};

TEST_F(UnitModels, AModelIsAskedForOnceAndItsMapGoesToItsUnits)
{
    CUnitSoldierHeroProperties* grunt = Type(u"grunt");
    battle.LoadSoldierModels(grunt);
    battle.LoadSoldierModels(grunt);
    EXPECT_EQ(LoadSoldierCount(CGraphicsCoreThread::DiscardQueue()), 1);

    CSoldier* soldier = Unit(grunt);
    const int32_t id = static_cast<int32_t>(grunt->unit->namehash);
    CCTID_MC_Soldier_Loaded answer(id, nullptr, nullptr);
    Answer(answer);
    battle.OnSoldierModelLoaded(&answer);
    CAnimActor::AnimationSet* map = battle.GetModelAnimations().FindValue(static_cast<uint32_t>(id));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetOrAdd(static_cast<E2AnimationType>(1)).GetCount(), 3) << "one array, in arrival order";
    EXPECT_EQ(map->GetOrAdd(static_cast<E2AnimationType>(1))[2].nNameHash, static_cast<int32_t>(HashName(u"walk_c")));
    EXPECT_EQ(soldier->GetAnimationSet(), map);
    EXPECT_EQ(soldier->GetModelId(), id);

    // Known now: asking again hands the map to a new unit without a request.
    CSoldier* second = Unit(grunt);
    battle.LoadSoldierModels(grunt);
    EXPECT_EQ(LoadSoldierCount(CGraphicsCoreThread::DiscardQueue()), 0);
    EXPECT_EQ(second->GetAnimationSet(), map);
}

TEST_F(UnitModels, TypesThatAllowSomeAnimationsGetFilteredMaps)
{
    CUnitSoldierHeroProperties* archer = Type(u"archer", u"humanoid", {u"walk_a"});
    CUnitSoldierHeroProperties* guard = Type(u"guard", u"humanoid", {u"walk_b", u"idle"});
    CUnitSoldierHeroProperties* plain = Type(u"plain", u"", {u"idle"});
    CSoldier* a = Unit(archer);
    CSoldier* g = Unit(guard);
    CSoldier* p = Unit(plain);
    const int32_t humanoid = static_cast<int32_t>(HashName(u"humanoid"));
    CCTID_MC_Soldier_Loaded answer(humanoid, nullptr, nullptr);
    Answer(answer);
    battle.OnSoldierModelLoaded(&answer);

    ASSERT_NE(a->GetAnimationSet(), nullptr);
    ASSERT_NE(g->GetAnimationSet(), nullptr);
    EXPECT_NE(a->GetAnimationSet(), g->GetAnimationSet()) << "one filtered map per base id";
    EXPECT_EQ(a->GetAnimationSet(), battle.GetModelAnimations().FindValue(archer->unit->namehash));
    EXPECT_EQ(a->GetAnimationSet()->GetOrAdd(static_cast<E2AnimationType>(1)).GetCount(), 1);
    EXPECT_FALSE(a->GetAnimationSet()->Contains(static_cast<E2AnimationType>(0)));
    EXPECT_EQ(g->GetAnimationSet()->GetOrAdd(static_cast<E2AnimationType>(0)).GetCount(), 1);
    EXPECT_EQ(a->GetModelId(), humanoid);

    // Without a model type of its own the type's key is its load id: the full map.
    const int32_t plainId = static_cast<int32_t>(plain->unit->namehash);
    CCTID_MC_Soldier_Loaded own(plainId, nullptr, nullptr);
    Answer(own);
    battle.OnSoldierModelLoaded(&own);
    EXPECT_EQ(p->GetAnimationSet(), battle.GetModelAnimations().FindValue(static_cast<uint32_t>(plainId)));
    EXPECT_EQ(p->GetAnimationSet()->GetOrAdd(static_cast<E2AnimationType>(1)).GetCount(), 3);

    // Re-applying after a load gives every unit its map again.
    a->SetModel(0, nullptr);
    battle.OnSoldierLoaded(nullptr);
    EXPECT_EQ(a->GetAnimationSet(), battle.GetModelAnimations().FindValue(archer->unit->namehash));
}

TEST_F(UnitModels, AnUnknownNameLoadsNothing)
{
    Type(u"grunt");
    battle.PreloadUnitModelsByName(u"nobody");
    battle.PreloadUnitModelsByName(u"");
    EXPECT_EQ(LoadSoldierCount(CGraphicsCoreThread::DiscardQueue()), 0);
    battle.PreloadSkillModels(u"GRUNT");
    EXPECT_EQ(LoadSoldierCount(CGraphicsCoreThread::DiscardQueue()), 1);
}
} // namespace
