// The spider cave: the camera scene from the boss's story data, its skip from
// a user's machine, and the gate guards found gone at the start.
#include "scripts/chapters/CScript_Ch1_Cave.h"

#include "ai/CAISquad.h"
#include "gamelogic/GameEvents.h"
#include "tests/scripts/chapters/support/RecordingCutsceneWindow.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "render/models/C2AnimHelper.h"
#include "render/models/E2AnimationType.h"
#include "tests/scripts/chapters/support/ChapterObjects.h"
#include "units/registry/CEntityManager.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CTerrainGameObject.h"

#include <gtest/gtest.h>

using side_quest_world::ScriptBlock;

TEST(CScript_Ch1_Cave, TheBossStoryDataRunsTheSceneThroughItsFades)
{
    SideQuestWorld world;
    auto* window = new CRecordingCutsceneWindow(world.battle.UseUI());
    world.battle.Battle()->AddWindow(window);
    CScript_Ch1_Cave cave;
    cave.Update();
    EXPECT_EQ(cave.GetState(), 1);
    cave.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"some_other_story"), nullptr);
    EXPECT_EQ(cave.GetState(), 1);
    cave.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"spider_boss_camera2"), nullptr);
    EXPECT_EQ(cave.GetState(), 2);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->owner, &cave);
    ASSERT_EQ(window->fades.size(), 1u);
    EXPECT_EQ(window->fades[0], std::make_pair(1, 500.0f));
    cave.Update();
    EXPECT_EQ(cave.GetState(), 2) << "the fade runs";
    window->fadeMode = 0;
    cave.Update();
    EXPECT_EQ(cave.GetState(), 4) << "no camera path file: on to the last fade at once";
    window->fadeMode = 0;
    cave.Update();
    EXPECT_EQ(cave.GetState(), 5);
    EXPECT_FALSE(window->IsVisible());
}

TEST(CScript_Ch1_Cave, GateGuardsMissingAtTheStartCountAsBeaten)
{
    struct Case
    {
        bool squadThere;
        bool beaten;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}})
    {
        SideQuestWorld world;
        if (c.squadThere)
        {
            CAISquad* squad = world.battle.Entities()->CreateSquad();
            squad->SetName(C2String(u"gate_guard"));
        }
        CScript_Ch1_Cave cave;
        cave.Update();
        EXPECT_EQ(cave.AreGateGuardsBeaten(), c.beaten) << c.squadThere;
    }
}

TEST(CScript_Ch1_Cave, AUsersSkipIsDecidedByTheRealmMasterInTheCameraStateOnly)
{
    SideQuestWorld world;
    auto* cave = static_cast<CScript_Ch1_Cave*>(world.Module().CreateScript(2026));
    ASSERT_NE(cave, nullptr);
    EXPECT_FALSE(cave->SkipCutscene()) << "no scene runs";
    world.FromUser(2, ScriptBlock(2026, u"SkipCutscene", {}));
    EXPECT_EQ(cave->GetState(), 0);
    C2ScriptData record;
    record.ints.Set(C2String(u"ScriptState"), 3);
    cave->LoadState(record);
    world.FromUser(2, ScriptBlock(2026, u"SkipCutscene", {}));
    EXPECT_EQ(cave->GetState(), 4);
}

TEST(CScript_Ch1_Cave, WithTheGuardsGoneTheDoorOpensAndTheExitWorksAtItsLastFrame)
{
    // The door's picture: one opening clip of a second.
    CAnimActor::AnimationSet poses;
    S2AnimationDescriptor opening;
    opening.nAnimationType = ANIM_IDLE;
    opening.nLength = 1000;
    A2Array<S2AnimationDescriptor> clips;
    clips.Add(opening);
    poses.Set(ANIM_IDLE, clips);

    SideQuestWorld world;
    CGameObjectManager* objects = world.battle.Battle()->GetGameObjectManager();
    C2EntranceData exitRecord;
    exitRecord.instanceid = u"cave_exit";
    exitRecord.target = u"Maps\\terep_falu";
    exitRecord.enabled = false;
    auto* exit = new CEntranceObject(exitRecord);
    objects->GetEntrances().Add(exit);
    chapter_objects::AddInteractable(world.battle.Battle(), u"cave_exit_door", 300.0f, 300.0f);
    const uint32_t doorHash = HashName(u"cave_exit_door");
    D3DXMATRIX placement;
    D3DXMatrixIdentity(&placement);
    auto* picture = new CTerrainGameObject(1, 0, doorHash, 0, placement, D3DXVECTOR3(0.0f, 0.0f, 0.0f),
                                           D3DXVECTOR3(10.0f, 10.0f, 10.0f));
    picture->SetModel(1, &poses);
    objects->GetTerrainObjects().Set(doorHash, picture);
    ASSERT_FALSE(exit->IsInteractionEnabled());

    CScript_Ch1_Cave cave;
    cave.Update();
    EXPECT_TRUE(cave.AreGateGuardsBeaten()) << "no squad \"gate_guard\" on the level";
    EXPECT_EQ(picture->GetCurrentType(), ANIM_IDLE) << "the door plays its opening";
    EXPECT_FALSE(picture->IsAtLastFrame());
    cave.Update();
    EXPECT_FALSE(exit->IsInteractionEnabled()) << "still opening";
    picture->SetFrameToEnd();
    cave.Update();
    EXPECT_TRUE(exit->IsInteractionEnabled()) << "at its last frame the exit works";
    picture->SetFrame(0.0f);
    cave.Update();
    EXPECT_TRUE(picture->IsAtLastFrame()) << "a usable exit shows the door open";
}
