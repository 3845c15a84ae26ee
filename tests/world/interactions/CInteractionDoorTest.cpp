// Doors and entrances: the lock and its key, opening and closing, the map
// change an entrance asks for, the veto of event 58, the point of no return
// and the multi-entrance.
#include "world/interactions/CInteraction_Door.h"

#include "app/main/CMainCore.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/map/C2MapUnitData.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "tests/world/WorldObjectTestSupport.h"
#include "ui/C2UI.h"
#include "ui/WindowIds.h"
#include "ui/windows/lair/CBattleMultiEntranceWindow.h"
#include "ui/windows/menu/C2MsgBoxWindow.h"
#include "units/players/CPlayer.h"
#include "world/actors/CAnimActor.h"
#include "world/interactions/CInteraction_Entrance.h"
#include "world/interactions/CInteraction_MultiEntrance.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{
using CLockTestHero = worldtest::CLabelTestHero;

// Event 58 handler that keeps the hero on the map.
class CEntranceVeto : public CEventHandler
{
public:
    // Listening lasts exactly as long as the object: the constructor registers and the destructor
    // unregisters, so a test limits the veto with a scope.
    CEntranceVeto() { Register(this, static_cast<E2Event>(58)); }
    ~CEntranceVeto() override { Unregister(this, static_cast<E2Event>(58)); }
    // The pointer leads to a bool of the sender, and setting it to true is the veto. The parameter
    // carries the id of the entrance's owner and is kept for the test to check.
    void OnEvent(E2Event, uint64_t parameter, void* pointer) override
    {
        owners.push_back(parameter);
        *static_cast<bool*>(pointer) = true;
    }
    bool IsEventEnabled() override { return true; }
    std::vector<uint64_t> owners;
};

// Sets up a battle with one local player, a hero at (100, 100) and a quest item that serves as the
// key. The tests call Interact directly and read the outcome from three places: the hero's
// floating label, the keys left in the profile's bag and the map change pending in the game
// control.
class DoorsAndEntrances : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Handed to the core below and not deleted here; the fixture keeps the pointer to look up
        // the key's id and to make keys.
        definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"CellarKey", ARTIFACT_TYPE_QUESTITEM, ARTIFACT_SUBTYPE_QUESTITEM, 1, 1);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        hero = new CLockTestHero(battle);
        battle.PlaceHero(hero, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        battle.BecomeRealmMaster({1});
    }

    uint32_t KeyId() const { return definitions->FindByName(C2String(u"CellarKey"))->id; }

    // Puts one artifact with the given stack size into a fixed place of the bag, so a test that
    // calls this repeatedly has to clear the bag in between.
    CArtifact* GiveKeys(int32_t stack)
    {
        CArtifact* key = MakeTestArtifact(*definitions, u"CellarKey", stack);
        EXPECT_TRUE(profile->HeroInventory.AddItem(key, SInventoryIndex(3, 0), false, false, false, false));
        return key;
    }

    // Null while no change is due. Tests ask again after each step instead of keeping the pointer,
    // because taking the pending change hands it over to be deleted.
    const CClientGameControl::SMapChange* Pending() const { return battle.Control()->GetPendingMapChange(); }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CLockTestHero* hero = nullptr;
};

TEST_F(DoorsAndEntrances, ALockedDoorUnlocksUsesUpOneKeyThenOpensAndClosesFreely)
{
    // A stack of two shows that unlocking uses up a single key and not the whole stack.
    CArtifact* key = GiveKeys(2);
    // Read before the door gets to use up a key, because the message expected below contains the
    // name.
    const C2String keyName = key->GetName();
    CInteraction_Door door(0, KeyId(), true);

    door.Interact(hero);
    EXPECT_EQ(hero->Label(), C2String(u"Door unlocked\n") + keyName + u" has been destroyed. :(");
    EXPECT_EQ(profile->HeroInventory.CountItemsOfType(KeyId()), 1);
    EXPECT_FALSE(door.IsOpen()) << "the unlocking use ends there";
    // The door forgets its key when it is unlocked, which is why the later uses go through without
    // a check or a message.
    EXPECT_EQ(door.GetKeyItem(), 0u);

    // Empties the label so that the check after the next use sees only text which that use has
    // set.
    hero->SetTimedLabel(C2String(), 0.0f);
    door.Interact(hero);
    EXPECT_TRUE(door.IsOpen());
    EXPECT_EQ(hero->Label(), C2String()) << "no lock any more";
    door.Interact(hero);
    EXPECT_FALSE(door.IsOpen());
}

TEST_F(DoorsAndEntrances, KeyRulesTable)
{
    struct Case
    {
        int32_t keys;      // in the bag; 0 none
        bool destroy;
        bool startOpen;
        const char16_t* label;
        bool openAfter;
        int32_t keysAfter;
    };
    // The second row keeps its key because destroy is false, so the label lacks the line about
    // destruction. The door is still shut afterwards, since that use was spent on unlocking.
    const Case cases[] = {
        {0, false, false, u"I need a key!", false, 0},
        {1, false, false, u"Door unlocked", false, 1},
        {0, true, true, u"", false, 0}, // an open door closes without a check
    };
    for (const Case& c : cases)
    {
        // Keys left over from the row before would change both the lock check and the count at the
        // end.
        profile->HeroInventory.Clear(true);
        if (c.keys > 0)
            GiveKeys(c.keys);
        hero->SetTimedLabel(C2String(), 0.0f);
        CInteraction_Door door(0, KeyId(), c.destroy);
        door.SetOpen(c.startOpen);
        door.Interact(hero);
        EXPECT_EQ(hero->Label(), C2String(c.label)) << c.keys << c.destroy << c.startOpen;
        EXPECT_EQ(door.IsOpen(), c.openAfter);
        EXPECT_EQ(profile->HeroInventory.CountItemsOfType(KeyId()), c.keysAfter);
    }
}

TEST_F(DoorsAndEntrances, AnotherPlayersSoldierCannotUseADoor)
{
    CSoldier* stranger = battle.AddSoldier(battle.AddPlayer(), D3DXVECTOR3(120.0f, 100.0f, 0.0f));
    // Key 0 means no lock, so the door can only have stayed shut because of who used it.
    CInteraction_Door door(0, 0, false);
    door.Interact(stranger);
    EXPECT_FALSE(door.IsOpen());
}

TEST_F(DoorsAndEntrances, AnEntranceSplitsItsTargetAtTheFirstSemicolon)
{
    struct Case
    {
        const char16_t* target;
        const char16_t* map;
        const char16_t* entry;
    };
    // Only the first semicolon separates map and entry: in Cave;a;b the rest, a;b, stays whole as
    // the entry. Without a semicolon the entry is empty, and with a leading one the map is.
    const Case cases[] = {{u"Cave;Waypoint_Mouth", u"Cave", u"Waypoint_Mouth"},
                          {u"Cave", u"Cave", u""},
                          {u"Cave;a;b", u"Cave", u"a;b"},
                          {u";Door", u"", u"Door"}};
    for (const Case& c : cases)
    {
        // A change already due blocks later ones: each case starts with none.
        delete battle.Control()->TakePendingMapChange();
        CInteraction_Entrance entrance(C2String(c.target), 0, false, true, false);
        entrance.Interact(hero);
        ASSERT_NE(Pending(), nullptr);
        EXPECT_EQ(Pending()->m_Map, C2String(c.map));
        EXPECT_EQ(Pending()->m_Entry, C2String(c.entry));
        // The request names its goal by map and entry; the position's x is FLT_MAX and not the
        // hero's own 100.
        EXPECT_EQ(Pending()->m_Position.x, FLT_MAX);
        EXPECT_EQ(Pending()->m_Delay, 0.0f);
    }
}

TEST_F(DoorsAndEntrances, AVetoOfEvent58KeepsTheHeroHere)
{
    CAnimActor owner(EID_ENTRANCE);
    CInteraction_Entrance entrance(C2String(u"Cave;In"), 0, false, true, false);
    // The event reports the owner's id, so the entrance needs an owner for the check on the
    // recorded parameter.
    entrance.SetOwner(&owner);
    {
        // Lives only in this block. Once it is gone the same entrance is used again and must work,
        // so a veto stops one use and does not disable the entrance.
        CEntranceVeto veto;
        entrance.Interact(hero);
        ASSERT_EQ(veto.owners.size(), 1u);
        EXPECT_EQ(veto.owners[0], owner.id);
        EXPECT_EQ(Pending(), nullptr);
    }
    entrance.Interact(hero);
    EXPECT_NE(Pending(), nullptr) << "without the handler the change is asked for";
}

TEST_F(DoorsAndEntrances, ALockedOrDisabledEntranceDoesNotChangeTheMap)
{
    CInteraction_Entrance disabled(C2String(u"Cave"), 0, false, false, false);
    disabled.Interact(hero);
    EXPECT_FALSE(disabled.IsEnabled());
    // The bag is empty in this test, so the lock refuses with the same message a door gives. The
    // check for a pending change at the end covers both entrances.
    CInteraction_Entrance locked(C2String(u"Cave"), static_cast<int32_t>(KeyId()), false, true, false);
    locked.Interact(hero);
    EXPECT_EQ(hero->Label(), C2String(u"I need a key!"));
    EXPECT_EQ(Pending(), nullptr);
}

TEST_F(DoorsAndEntrances, APointOfNoReturnAsksFirstAndGoesOnYes)
{
    CScopedLevelMode level;
    C2UI* ui = battle.UseUI();
    auto* box = new C2MsgBoxWindow(ui, WindowId::MessageBox);
    (void)box;
    CAnimActor owner(EID_ENTRANCE);
    // The last argument makes the entrance ask first. It is created with new and given to the
    // owner, and the test does not delete it.
    auto* entrance = new CInteraction_Entrance(C2String(u"Abyss;Edge"), 0, false, true, true);
    owner.SetInteraction(entrance);

    entrance->Interact(hero);
    EXPECT_EQ(Pending(), nullptr) << "nothing before the answer";
    ASSERT_TRUE(box->IsYesNo());
    // The map change is asked for only here, when the answer arrives, and not during Interact.
    box->OnAnswer(true);
    ASSERT_NE(Pending(), nullptr);
    EXPECT_EQ(Pending()->m_Map, C2String(u"Abyss"));

    // A due change blocks later ones: the entrance's is taken before another is queued.
    delete battle.Control()->TakePendingMapChange();
    battle.Control()->ChangeMap(C2String(u"Here"), C2String(), D3DXVECTOR2(0, 0), 0.0f);
    entrance->Interact(hero);
    box->OnAnswer(false);
    EXPECT_EQ(Pending()->m_Map, C2String(u"Here")) << "no does nothing";
}

TEST_F(DoorsAndEntrances, AMultiEntranceWithOneTargetEntersItAndWithNoneIsDisabled)
{
    // The empty parts around the commas do not count as targets. That leaves exactly one, which is
    // entered at once without offering a choice.
    CInteraction_MultiEntrance one(C2String(u",Forest;Gate,"));
    EXPECT_TRUE(one.IsEnabled());
    one.Interact(hero);
    ASSERT_NE(Pending(), nullptr);
    EXPECT_EQ(Pending()->m_Map, C2String(u"Forest"));
    EXPECT_EQ(Pending()->m_Entry, C2String(u"Gate"));

    CInteraction_MultiEntrance none(C2String(u",,"));
    EXPECT_FALSE(none.IsEnabled());
    none.SetEntranceEnabled(C2String(u"Lair;Door"), true);
    // Enabling the same target again must not add it twice, hence the count of 2 after three
    // calls.
    none.SetEntranceEnabled(C2String(u"Lair;Door"), true);
    none.SetEntranceEnabled(C2String(u"Sea;Dock"), true);
    EXPECT_EQ(none.GetTargets().GetCount(), 2);
    C2InteractionData record;
    none.StoreState(record);
    // The targets are written back joined by commas in the order they were enabled, in the form
    // the constructor takes. Disabling one removes it from the text without leaving an empty part.
    EXPECT_EQ(record.param, C2String(u"Lair;Door,Sea;Dock"));
    none.SetEntranceEnabled(C2String(u"Lair;Door"), false);
    none.StoreState(record);
    EXPECT_EQ(record.param, C2String(u"Sea;Dock"));
}
TEST_F(DoorsAndEntrances, SeveralTargetsAreOfferedInTheLairMapInsteadOfEntered)
{
    C2UI* ui = battle.UseUI();
    ui->SetShowBypass(true);
    auto* window = new CBattleMultiEntranceWindow(ui, 44); // the manager owns it
    battle.Battle()->AddWindow(window);
    CInteraction_MultiEntrance several(C2String(u"Lair;Door,Sea;Dock"));
    // With two targets the entrance cannot decide by itself, so Interact only shows the window and
    // no map change is pending yet.
    several.Interact(hero);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(Pending(), nullptr);
    EXPECT_EQ(hero->GetInteractionObject(), nullptr) << "nothing is recorded on the hero";
}
} // namespace
