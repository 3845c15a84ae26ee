// The rusalka ambush: a squad missing from the start or beaten without its
// event loses its point, the end once every squad is gone, the statue pieces
// of the slabs, and the priest's remark at most once in five seconds.
#include "scripts/chapters/CScript_Ch1_RusalkaAmbush.h"

#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "gamelogic/GameEvents.h"
#include "tests/scripts/chapters/support/ChapterObjects.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

namespace
{
// Runs the ambush script directly, without the script module, and reads its state, its protect
// points and the player's profile. AmbushAddSquad creates a named squad with a single soldier,
// owned by a new player; the script's first Update finds the squads by name and sets up a point
// for those that exist. Later updates drop the point of a squad whose soldier is dead, and the
// loss of the last point starts the end. The statue pieces follow the story entries in the
// profile, and the priest's remark follows game time.
CSoldier* AmbushAddSquad(SideQuestWorld& world, const char16_t* name, float x)
{
    CPlayer* rusalkas = world.battle.AddPlayer();
    CSoldier* member = world.battle.AddSoldier(rusalkas, D3DXVECTOR3(x, 800.0f, 0.0f));
    member->SetAIController(new CSoldierAIBase()); // squads take only units with an AI
    CAISquad* squad = world.battle.Entities()->CreateSquad();
    squad->SetName(C2String(name));
    squad->AddSoldier(member->id);
    // With exactly one member, the death of the returned soldier is enough to leave the squad
    // beaten.
    EXPECT_EQ(squad->GetMembers().GetCount(), 1);
    return member;
}
} // namespace

TEST(CScript_Ch1_RusalkaAmbush, SquadsMissingOrBeatenLoseTheirPointsAndTheLastEndsTheAmbush)
{
    SideQuestWorld world;
    CSoldier* church = AmbushAddSquad(world, u"church_ambush", 700.0f);
    CSoldier* shop = AmbushAddSquad(world, u"shop_ambush", 900.0f);
    CScript_Ch1_RusalkaAmbush ambush;
    ambush.Update();
    EXPECT_EQ(ambush.GetState(), 1);
    ASSERT_EQ(ambush.GetProtectPoints().GetCount(), 2) << "four squads are not on the level";
    EXPECT_TRUE(ambush.GetProtectPoints()[0].squadName == u"church_ambush");
    // The points shown in the profile have to match the script's own list, both here and after a
    // squad is lost.
    EXPECT_EQ(world.profile->GetPois().GetCount(), 2);

    church->Die(nullptr, 0); // no event 40 reaches the script
    ambush.Update();
    ASSERT_EQ(ambush.GetProtectPoints().GetCount(), 1);
    EXPECT_EQ(world.profile->GetPois().GetCount(), 1);
    shop->Die(nullptr, 0);
    ambush.Update();
    // The end is spread over three updates: the one that loses the last point sets state 2, the
    // next sets state 3 and writes the story entry, and the third returns false.
    EXPECT_EQ(ambush.GetState(), 2);
    ambush.Update();
    EXPECT_EQ(ambush.GetState(), 3);
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Rusalka_ambush_mayor_appeared")));
    EXPECT_FALSE(ambush.Update());
}

TEST(CScript_Ch1_RusalkaAmbush, TheFirstSlabSetShowsItsStatuePieces)
{
    struct Case
    {
        std::vector<const char16_t*> story;
        std::vector<bool> shown;
    };
    // In the third row both entries are set, and 1slab_insert wins although it was added later:
    // one piece is shown, not two. Without any entry all three pieces are hidden.
    const Case cases[] = {
        {{}, {false, false, false}},
        {{u"2slab_insert"}, {true, true, false}},
        {{u"2slab_insert", u"1slab_insert"}, {true, false, false}},
        {{u"3slab_insert"}, {true, true, true}},
    };
    for (const Case& c : cases)
    {
        SideQuestWorld world;
        // The entries must be in the profile before the script's first Update, since the pieces
        // are checked right after it.
        for (const char16_t* name : c.story)
            world.profile->AddStoryData(C2String(name), false, true);
        std::vector<CInteractableObject*> pieces;
        for (const char16_t* name : {u"zuvidavo1", u"zuvidavo2", u"zuvidavo3"})
            pieces.push_back(chapter_objects::AddInteractable(world.battle.Battle(), name, 10.0f, 10.0f));
        CScript_Ch1_RusalkaAmbush ambush;
        ambush.Update();
        for (size_t i = 0; i < pieces.size(); ++i)
            EXPECT_EQ(pieces[i]->IsVisible(), c.shown[i]) << c.story.size() << " piece " << i;
    }
}

TEST(CScript_Ch1_RusalkaAmbush, ThePriestRemarksAtMostOnceInFiveSeconds)
{
    SideQuestWorld world;
    // One living squad keeps the ambush from ending while the priest is observed.
    AmbushAddSquad(world, u"gate1_ambush", 950.0f);
    world.types.Add(u"priest");
    CSoldier* priest = world.battle.AddSoldier(world.battle.AddPlayer(), D3DXVECTOR3(199.0f, 100.0f, 0.0f));
    priest->SetName(C2String(u"Village_Priest"));
    priest->SetInteraction(chapter_objects::MakeMenu({u"hero_close"}));
    world.own->SetPosition(D3DXVECTOR3(100.0f, 100.0f, 0.0f)); // 99 units away
    CScript_Ch1_RusalkaAmbush ambush;
    // Time starts beyond the five seconds so that the first remark is already due. The two updates
    // that follow share the same moment and may give only one remark between them.
    world.battle.RunUnitFrame(5001.0f);
    ambush.Update();
    ambush.Update();
    EXPECT_EQ(chapter_objects::EntryUses().size(), 1u);
    // The wait counts from the last remark: 4999 ms later it is still too early, and the 2 ms
    // added below make it 5001.
    world.battle.RunUnitFrame(4999.0f);
    ambush.Update();
    EXPECT_EQ(chapter_objects::EntryUses().size(), 1u);
    world.battle.RunUnitFrame(2.0f);
    ambush.Update();
    EXPECT_EQ(chapter_objects::EntryUses().size(), 2u);
}
