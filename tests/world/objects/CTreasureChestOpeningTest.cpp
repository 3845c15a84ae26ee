// A chest opened by the hero from end to end: the opening clip's first event
// frame reaches the chest's loot interaction, which drops the loot through the
// level's object manager, raises the looting event and leaves the chest used.
#include "world/objects/CTreasureChest.h"

#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CChestPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Keeps the parameters of one game event.
class ChestEventWatcher : public CEventHandler
{
public:
    // Registration happens on construction, so a watcher has to exist before the action whose
    // event it is to record.
    explicit ChestEventWatcher(E2Event event) { Register(this, event); }
    void OnEvent(E2Event, uint64_t parameter, void*) override { seen.push_back(parameter); }
    std::vector<uint64_t> seen;
};

class TreasureChestOpening : public ::testing::Test
{
protected:
    // Builds what the opening needs before a chest exists: the chest types, a random generator, a
    // local hero whose id both the battle and user 1 know, and a clip for the chest to play.
    void SetUp() override
    {
        folder.WriteFile("ChestTypes.cfg", "Grave\n{\nCorpse=true\nFilthy=true\n}\n");
        auto* types = new CChestPropertiesMap(folder.GamePath(u"ChestTypes.cfg"));
        types->Load();
        battle.Core()->SetChestPropertiesMap(types);
        battle.Core()->SetRandomGenerator(new C2RandomGenerator());
        profile = battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        battle.BecomeRealmMaster({1});
        // User 1 is the only user of this realm, and his entry must name the same hero as the
        // battle's local hero id.
        battle.Control()->GetUsers()[1].m_HeroId = static_cast<int32_t>(hero->id);

        // The opening clip: 100 ms, its first event at 20 ms.
        S2AnimationDescriptor open;
        open.nAnimationType = ANIM_SPECIAL;
        open.nLength = 100;
        open.aEvents.Add(20);
        // The clip is found by type and name, so it carries the hash of "open" besides being
        // listed under ANIM_SPECIAL.
        open.nNameHash = static_cast<int32_t>(HashNameLower(u"open"));
        animations[ANIM_SPECIAL].Add(open);
    }

    // Builds a chest from a map record, 30 units from the hero along x. Gold decides how it
    // starts: with 0 there is no loot and it is already opened, with a positive amount it is
    // closed.
    CTreasureChest* MakeChest(const char16_t* type, int32_t gold)
    {
        C2ObjectData record;
        record.model = C2String(type);
        record.position = D3DXVECTOR2(130.0f, 100.0f);
        record.gold = gold;
        auto* chest = new CTreasureChest(record);
        // The chest goes into the manager's list and the tests never delete it themselves.
        Manager()->GetChests().Add(chest);
        // The model is set by hand, under the id the chest worked out for itself, because no
        // renderer delivers one here. Without the animation set there would be no clip and so no
        // event frame.
        chest->SetModel(static_cast<int32_t>(chest->GetObjectModelId()), &animations);
        return chest;
    }

    CGameObjectManager* Manager() const { return battle.Battle()->GetGameObjectManager(); }

    CBattleFixture battle;
    TempFolder folder;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    // Chests are given the address of this set, so it is a fixture member and outlives the test
    // body.
    CAnimActor::AnimationSet animations;
};

TEST_F(TreasureChestOpening, TheLootComesOutAtTheFirstEventFrame)
{
    ASSERT_NE(Manager(), nullptr);
    ChestEventWatcher looted(static_cast<E2Event>(50));
    CTreasureChest* chest = MakeChest(u"Grave", 30);
    ASSERT_NE(chest->GetInteraction(), nullptr);
    EXPECT_TRUE(chest->IsCorpse() && chest->IsFilthy()) << "the deed's parameter is 1 + 2";

    chest->Open(hero);
    EXPECT_EQ(chest->GetState(), CTreasureChest::STATE_OPENING);
    EXPECT_EQ(chest->GetCurrentType(), ANIM_SPECIAL);
    // 15 ms is still short of the event at 20 ms, so the chest is opening but has neither dropped
    // loot nor raised the event.
    chest->Update(15.0f);
    EXPECT_TRUE(Manager()->GetLoot().IsEmpty()) << "before the event frame nothing drops";
    EXPECT_TRUE(looted.seen.empty());

    // 15 + 10 = 25 ms passes the event at 20 ms. The record holds only gold, hence exactly one
    // loot object.
    chest->Update(10.0f);
    ASSERT_EQ(Manager()->GetLoot().GetCount(), 1) << "the first event frame drops the gold";
    EXPECT_EQ(looted.seen, std::vector<uint64_t>{chest->id});
    // The interaction goes at the event frame, while the state stays OPENING until the clip ends.
    // Loot and state therefore change at two different moments.
    EXPECT_EQ(chest->GetInteraction(), nullptr) << "used once";
    EXPECT_EQ(chest->GetState(), CTreasureChest::STATE_OPENING);

    // 125 ms in total is past the clip's length of 100 ms.
    chest->Update(100.0f);
    EXPECT_EQ(chest->GetState(), CTreasureChest::STATE_OPENED) << "the clip's last frame opens it";
    EXPECT_FLOAT_EQ(chest->GetFrame(), 499.0f);

    // A second use finds no interaction: nothing more drops, no event.
    chest->Interact(hero);
    chest->Open(hero);
    // 200 ms would carry a restarted clip past its event again, so the unchanged counts show that
    // neither call started anything.
    chest->Update(200.0f);
    EXPECT_EQ(Manager()->GetLoot().GetCount(), 1);
    EXPECT_EQ(looted.seen.size(), 1u);
}

TEST_F(TreasureChestOpening, AStoredOpenedChestShowsItsLastFrame)
{
    CTreasureChest* chest = MakeChest(u"Grave", 0);
    ASSERT_EQ(chest->GetState(), CTreasureChest::STATE_OPENED);
    // The chest never played its clip, yet it has to look like one that did: same animation type
    // and same frame as at the end of a real opening.
    chest->ShowOpened();
    EXPECT_EQ(chest->GetCurrentType(), ANIM_SPECIAL);
    EXPECT_FLOAT_EQ(chest->GetFrame(), 499.0f);
    // Time passing must not move the frame on or start the clip over.
    chest->Update(33.0f);
    EXPECT_FLOAT_EQ(chest->GetFrame(), 499.0f);

    // Five gold make this chest closed, so the same call takes the other branch and stops the
    // animation instead of jumping to the end.
    CTreasureChest* closed = MakeChest(u"Grave", 5);
    closed->ShowOpened();
    EXPECT_EQ(closed->GetAnimationSpeed(), 0.0f) << "a chest not opened is frozen";
}
} // namespace
