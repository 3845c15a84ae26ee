// The interactions with logic of their own: banter order, script arguments,
// talk names from map records, the shrine's blessing, the altar's sacrifice,
// and the kinds the factory makes.
#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/map/C2MapUnitData.h"
#include "gamedata/registries/CAltarPropertiesMap.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/registries/CShrinePropertiesMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "platform/Random.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/CMagicPool.h"
#include "tests/gamedata/GameDataTestText.h"
#include "tests/gamedata/registries/RegistryTestFile.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/players/CPlayer.h"
#include "quests/CSimplifiedConversationManager.h"
#include "world/interactions/CInteraction.h"
#include "world/interactions/CInteraction_Banter.h"
#include "world/interactions/CInteraction_Script.h"
#include "world/interactions/CInteraction_Talk.h"
#include "world/interactions/InteractionKinds.h"
#include "world/objects/CAltarObject.h"
#include "world/objects/CShrineObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A fixed time for the random generator. Two generators built with it start from the same state,
// which the altar test uses to predict a draw.
int64_t NpcTestCalendar()
{
    return 12345;
}

class NpcInteractions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two random sources are pinned: the core's generator by its fixed calendar and the
        // platform's by its seed. Without both, the shuffles and draws in these tests would differ
        // from run to run.
        battle.Core()->SetRandomGenerator(new C2RandomGenerator(&NpcTestCalendar));
        platform::SeedRandom(1);
    }

    // A skill cast at a unit, with nothing to do but exist.
    C2Skill* UnitSkill(const char16_t* name)
    {
        C2Skill* skill = battle.AddSkill(name);
        // The skill accepts a soldier of either side as its target, so a shrine or an altar can
        // cast it on a hero without the side mattering.
        CCastTarget aim;
        aim.castTarget = CAST_TARGET_SOLDIER;
        aim.targetSoldierSide = TARGET_SIDE_ALL;
        skill->castTargets.Add(aim);
        return skill;
    }

    // The names the next uses play.
    static std::vector<std::string> Plays(CInteraction_Banter& banter, int32_t uses)
    {
        // Each name is read before moving on, so the first entry is the banter's choice at
        // construction. The banter keeps its place, and a later call would continue from there.
        std::vector<std::string> names;
        for (int32_t i = 0; i < uses; ++i)
        {
            names.push_back(Narrow(banter.GetCurrentBanter()));
            banter.NextBanter();
        }
        return names;
    }

    CBattleFixture battle;
};
} // namespace

TEST_F(NpcInteractions, BanterGroupsTakeTurnsAndEachGroupRestartsAtItsFirstName)
{
    // The number in brackets is the group. A name without one goes to group 0, so this gives group
    // 0 with "a" and group 1 with "b" and "c".
    CInteraction_Banter banter(C2String(u"a;b(1);c(1)"));
    ASSERT_EQ(banter.GetGroups().GetCount(), 2);
    EXPECT_EQ(banter.GetGroups().Get(0).GetCount(), 1);
    ASSERT_EQ(banter.GetGroups().Get(1).GetCount(), 2);
    // Names are shuffled inside their group, so either may come first. The test reads the actual
    // order and builds its expectation from it.
    const std::string first = Narrow(banter.GetGroups().Get(1)[0]);
    EXPECT_TRUE(first == "b" || first == "c");
    // Every use moves to the other group, and a group that is entered again starts from its first
    // name. With "b" first, the six uses are a, b, a, b, a, b, and "c" never gets a turn.
    const std::vector<std::string> expected = {"a", first, "a", first, "a", first};
    EXPECT_EQ(Plays(banter, 6), expected) << "the second name of group 1 is never played";
}

TEST_F(NpcInteractions, OneBanterGroupNeverRepeatsANameAcrossAReshuffle)
{
    // Two names are the tightest case: a round that ends with "b" must be followed by one that
    // starts with "a". Four names leave the reshuffle more freedom and so test the same rule
    // differently.
    for (const char16_t* parameter : {u"a;b", u"a;b;c;d"})
    {
        CInteraction_Banter banter{C2String(parameter)};
        // Forty uses make twenty rounds of two names or ten rounds of four, so many reshuffles are
        // crossed in each case and no round is left incomplete.
        const std::vector<std::string> names = Plays(banter, 40);
        const int32_t size = banter.GetGroups().Get(0).GetCount();
        for (size_t i = 1; i < names.size(); ++i)
            EXPECT_NE(names[i], names[i - 1]) << "use " << i;
        // Each round plays every name once.
        for (size_t round = 0; round + size <= names.size(); round += size)
        {
            std::vector<std::string> played(names.begin() + round, names.begin() + round + size);
            std::sort(played.begin(), played.end());
            // After sorting, equal names would be neighbours and unique would return an earlier
            // position than the end. A round has as many entries as the group has names, so no
            // duplicates means that each name was played once.
            EXPECT_EQ(std::unique(played.begin(), played.end()), played.end()) << "round at " << round;
        }
    }
}

TEST_F(NpcInteractions, ABanterWithoutNamesOrManagerPlaysNothing)
{
    // No parameter means no groups at all. Reading the current name must then give an empty
    // string, and moving on must not index into the empty list.
    CInteraction_Banter empty{C2String()};
    EXPECT_TRUE(empty.GetGroups().IsEmpty());
    EXPECT_EQ(empty.GetCurrentBanter().GetLength(), 0);
    empty.NextBanter();

    // A use without a user ends without moving on; the battle's
    // manager knows neither banter, so nothing plays.
    CPlayer* own = battle.AddPlayer();
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(10.0f, 10.0f, 0.0f));
    // Two groups are used so that moving on would be visible: the current group would change from
    // 0 to 1.
    CInteraction_Banter banter{C2String(u"a;b(1)")};
    banter.SetOwner(hero);
    banter.Interact(nullptr);
    EXPECT_EQ(banter.GetCurrentGroup(), 0);
    // With a user the use goes further than the null case above, up to asking the manager. Unknown
    // names must leave it without a running banter.
    banter.Interact(hero);
    ASSERT_NE(battle.Battle()->GetBanterManager(), nullptr);
    EXPECT_FALSE(battle.Battle()->GetBanterManager()->HasRunningBanters());
}

TEST_F(NpcInteractions, ScriptArgumentsKeepEmptyParts)
{
    struct Case
    {
        const char16_t* parameter;
        const char* name;
        std::vector<std::string> arguments;
    };
    // The first part is the script's name and the rest are its arguments, with empty parts kept in
    // place. So "name;" has one empty argument while "name" has none, and in "name;;x" the "x"
    // stays the second argument.
    const Case cases[] = {
        {u"name;;x", "name", {"", "x"}},
        {u"name", "name", {}},
        {u"name;", "name", {""}},
        {u"open_gate;north;2", "open_gate", {"north", "2"}},
    };
    for (const Case& c : cases)
    {
        CInteraction_Script script{C2String(c.parameter)};
        EXPECT_EQ(Narrow(script.GetScriptName()), c.name);
        std::vector<std::string> arguments;
        for (const C2String& argument : script.GetArguments())
            arguments.push_back(Narrow(argument));
        EXPECT_EQ(arguments, c.arguments) << c.name;
        EXPECT_EQ(script.GetKind(), INTERACTION_SCRIPT);
        EXPECT_TRUE(script.RunsLocally());
    }
}

TEST_F(NpcInteractions, ATalkNameThatLeavesTheGameFoldersGivesNoConversation)
{
    CPlayer* own = battle.AddPlayer();
    battle.SetLocalPlayer(own);
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(10.0f, 10.0f, 0.0f));
    // One name for each way out: climbing to the parent folder, a drive letter, a path from the
    // root, and no name at all. Each must end as a talk without a conversation, not as an error.
    for (const char16_t* name : {u"..\\..\\secret", u"C:\\conv", u"/etc/conv", u""})
    {
        CInteraction_Talk talk{C2String(name)};
        EXPECT_EQ(talk.GetConversation(), nullptr);
        talk.SetOwner(hero);
        // Even with an owner and a user present, the missing conversation must be noticed before
        // anything uses it.
        talk.Interact(hero); // does nothing
        // A fresh record for each name, so a set conversation state could come only from this
        // StoreState call.
        C2InteractionData record;
        talk.StoreState(record);
        EXPECT_FALSE(record.conversationstate) << "nothing to store";
    }
}

TEST_F(NpcInteractions, TheFactoryMakesItsKindsWithTheirRanges)
{
    struct Case
    {
        EINTERACTION_TYPE kind;
        float range;
        bool local;
    };
    // The talk range is asked for, not written as a number, so the table stays right if that range
    // changes.
    const float talk = GetTalkRange();
    const Case cases[] = {
        {INTERACTION_SHRINE, 15, true},
        {INTERACTION_ALTAR, 15, false},
        {INTERACTION_STORAGE, 20, false},
        {INTERACTION_TROPHY_DISPLAY, 20, false},
        {INTERACTION_TRAP, 10, true},
        {INTERACTION_WAYPOINT, 15, false},
        {INTERACTION_EVENT, talk, true},
        {INTERACTION_RESURRECT, talk, false},
        {INTERACTION_RESET_SKILL, talk, false},
        {INTERACTION_RESET_ABILITY, talk, false},
        {INTERACTION_TRAPSHOP, talk, false},
        {INTERACTION_TRAPLEARN, talk, false},
        {INTERACTION_ARTIFACT_FORGE, 20, false},
        {INTERACTION_LAIR_GENERATOR, 20, false},
        {INTERACTION_RESET_VIRAVEZE, talk, false},
        {INTERACTION_INK_MONSTER, 20, false},
        {INTERACTION_EMPTY, GetInteractionKindRange(INTERACTION_EMPTY), true},
    };
    for (const Case& c : cases)
    {
        // The factory hands over ownership of what it makes, so the test holds it in a unique_ptr.
        std::unique_ptr<CInteraction> interaction(CreateInteraction(c.kind));
        ASSERT_NE(interaction, nullptr) << c.kind;
        EXPECT_EQ(interaction->GetKind(), c.kind);
        EXPECT_EQ(interaction->GetRange(), c.range) << c.kind;
        EXPECT_EQ(interaction->RunsLocally(), c.local) << c.kind;
    }
    // These kinds cannot work without their parameter, so the factory answers null for them. Code
    // that calls it with a kind taken from data has to expect that.
    for (EINTERACTION_TYPE kind : {INTERACTION_TALK, INTERACTION_BANTER, INTERACTION_SCRIPT, INTERACTION_TRAINER,
                                   INTERACTION_ALCHEMY, INTERACTION_ENCHANT})
        EXPECT_EQ(CreateInteraction(kind), nullptr) << "made by the menu with its parameter: " << kind;
}

namespace
{
// Keeps every event it receives. It does not register itself, so whoever creates it must register
// it and also unregister it before it goes out of scope.
class CEventNotes : public CEventHandler
{
public:
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override
    {
        notes.push_back({event, parameter, pointer});
    }
    struct SNote
    {
        E2Event event;
        uint64_t parameter;
        void* pointer;
    };
    std::vector<SNote> notes;
};
} // namespace

TEST_F(NpcInteractions, TheEventKindPostsEvent43WithTheUserAndTheOwner)
{
    CPlayer* own = battle.AddPlayer();
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(10.0f, 10.0f, 0.0f));
    CTestHero* other = AddTestHero(battle, own, D3DXVECTOR3(20.0f, 10.0f, 0.0f));
    CEventNotes listener;
    CEventHandler::Register(&listener, static_cast<E2Event>(43));
    std::unique_ptr<CInteraction> event(CreateInteraction(INTERACTION_EVENT));
    // This use must leave no trace: only one note is expected at the end, and it has to come from
    // the use after SetOwner.
    event->Interact(hero); // no owner yet: nothing
    event->SetOwner(other);
    event->Interact(hero);
    EXPECT_TRUE(listener.notes.empty()) << "posted, raised at the next event update";
    // Posted events wait in a queue until this call. A step of zero time is enough, as the event
    // was posted without a delay.
    CEventHandler::UpdateDelayedEvents(0.0f);
    // Unregistered before the checks, because a failing ASSERT leaves the test at once and would
    // otherwise leave a pointer to the dead listener in the handler list.
    CEventHandler::Unregister(&listener, static_cast<E2Event>(43));
    ASSERT_EQ(listener.notes.size(), 1u);
    EXPECT_EQ(listener.notes[0].parameter, hero->id);
    // The owner travels as a void pointer made from a CActor pointer. The cast here makes the
    // comparison use that same base address, which can differ from the address of the derived
    // hero.
    EXPECT_EQ(listener.notes[0].pointer, static_cast<CActor*>(other));
}

namespace
{
// Two users with their heroes on the realm master; the first hero has a companion.
class Blessings : public NpcInteractions
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, so the random generators are in place before skills,
        // players and heroes are made.
        NpcInteractions::SetUp();
        blessing = UnitSkill(u"shrine_haste");
        // The file writes the spell's name in different letter case from the skill added above, so
        // the match must ignore case.
        shrines = new CShrinePropertiesMap(files.Write("shrines.cfg", "Haste\n{\nSpell=Shrine_Haste\n}\n"));
        shrines->Load();
        battle.Core()->SetShrinePropertiesMap(shrines);
        own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        mine = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        companion = AddTestHero(battle, own, D3DXVECTOR3(110.0f, 100.0f, 0.0f), true);
        theirs = AddTestHero(battle, battle.AddPlayer(), D3DXVECTOR3(300.0f, 100.0f, 0.0f));
        battle.BecomeRealmMaster({1, 2});
        // The users' records decide who is blessed, so each hero is entered under the user who
        // plays it. The companion is entered as well, to prove that a known companion is still
        // passed over.
        A2Map<uint32_t, SUser>& users = battle.Control()->GetUsers();
        users.GetOrAdd(1).m_HeroId = static_cast<int32_t>(mine->id);
        users.GetOrAdd(1).m_CompanionId = static_cast<int32_t>(companion->id);
        users.GetOrAdd(2).m_HeroId = static_cast<int32_t>(theirs->id);
    }

    // Counts the magics lying on one soldier, whatever skill they came from, so a blessing cast
    // twice would show as 2.
    int32_t MagicsOn(CSoldier* target) const
    {
        A2Array<C2Magic*> found;
        battle.Magics()->GetMagicsOnTarget(SIDHolder(target), found);
        return found.GetCount();
    }

    RegistryTestFile files;
    C2Skill* blessing = nullptr;
    CShrinePropertiesMap* shrines = nullptr;
    CPlayer* own = nullptr;
    CTestHero* mine = nullptr;
    CTestHero* companion = nullptr;
    CTestHero* theirs = nullptr;
};
} // namespace

TEST_F(Blessings, AShrineBlessesEveryUsersHeroButNoCompanion)
{
    C2ShrineData record;
    // Shrine types are matched by the hash of the lower-case name, so this finds the section
    // written as "Haste".
    record.type = HashNameLower(u"haste");
    record.instanceid = C2String(u"Shrine_North");
    CShrineObject shrine(record);
    CInteraction* interaction = shrine.GetInteraction();
    ASSERT_NE(interaction, nullptr);
    ASSERT_EQ(interaction->GetKind(), INTERACTION_SHRINE);
    interaction->SetOwner(&shrine);
    EXPECT_TRUE(interaction->IsEnabled());

    // One hero uses the shrine, yet the other user's hero, 200 units away, is blessed too: the
    // blessing follows the list of users and not the distance.
    interaction->Interact(mine);

    EXPECT_EQ(MagicsOn(mine), 1);
    EXPECT_EQ(MagicsOn(theirs), 1);
    EXPECT_EQ(MagicsOn(companion), 0);
    EXPECT_FALSE(shrine.IsUsable()) << "the shrine cools down";
    EXPECT_FALSE(interaction->IsEnabled());
    // No time passes between the two uses, so the shrine is still cooling down. The count must
    // stay at 1.
    interaction->Interact(mine);
    EXPECT_EQ(MagicsOn(mine), 1) << "not usable: no second blessing";
}

namespace
{
// Adds an inventory and an altar to the two users of the shrine tests. The altar accepts Bone and
// Skull, each with a spell of its own, while Stone is a valid item that it does not want.
class AltarSacrifice : public Blessings
{
protected:
    void SetUp() override
    {
        Blessings::SetUp();
        definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"Bone", ARTIFACT_TYPE_COMPONENT, ARTIFACT_SUBTYPE_COMPONENT, 1, 1);
        DefineTestArtifact(*definitions, u"Skull", ARTIFACT_TYPE_COMPONENT, ARTIFACT_SUBTYPE_COMPONENT, 1, 1);
        DefineTestArtifact(*definitions, u"Stone", ARTIFACT_TYPE_COMPONENT, ARTIFACT_SUBTYPE_COMPONENT, 1, 1);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        boneSpell = UnitSkill(u"bone_blessing");
        skullSpell = UnitSkill(u"skull_blessing");
        // This map is never loaded from its file; the single altar is entered by hand below.
        auto* altars = new CAltarPropertiesMap(C2String(u"missing.cfg"));
        auto* altar = new CAltarProperty();
        altar->name = C2String(u"Bog_Altar");
        altar->id = HashNameLower(u"bog_altar");
        altar->model = C2String(u"BogAltar");
        // The table leads from the hash of an item's lower-case name to the id of the skill cast
        // for it. Being keyed by hash, it is ordered by hash too, which matters for the random
        // choice among several items.
        altar->effects.Set(HashNameLower(u"bone"), boneSpell->id);
        altar->effects.Set(HashNameLower(u"skull"), skullSpell->id);
        altars->Set(altar->id, altar);
        battle.Core()->SetAltarPropertiesMap(altars);
    }

    // Puts a stack into the hero's inventory and returns the item, so a test can read its count
    // later. Keep stacks that may be offered above 1: the sacrifice then leaves the item in
    // existence and the pointer usable.
    CArtifact* Give(const char16_t* name, int32_t stack)
    {
        CArtifact* item = MakeTestArtifact(*definitions, name, stack);
        EXPECT_TRUE(profile->HeroInventory.AddItem(item, SInventoryIndex(), false, true, true, true));
        return item;
    }

    std::unique_ptr<CAltarObject> MakeAltar()
    {
        C2AltarData record;
        record.type = HashNameLower(u"bog_altar");
        auto altar = std::make_unique<CAltarObject>(record);
        // The owner is set by hand, as nothing else in these tests does it before the altar is
        // used.
        altar->GetInteraction()->SetOwner(altar.get());
        return altar;
    }

    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    C2Skill* boneSpell = nullptr;
    C2Skill* skullSpell = nullptr;
};
} // namespace

TEST_F(AltarSacrifice, NoneOfItsItemsDoesNothing)
{
    CArtifact* stone = Give(u"Stone", 2);
    std::unique_ptr<CAltarObject> altar = MakeAltar();
    // The hero carries an item, but none from the altar's table, so nothing may be consumed and
    // nothing cast.
    altar->GetInteraction()->Interact(mine);
    EXPECT_EQ(stone->stackCount, 2);
    EXPECT_EQ(MagicsOn(mine), 0);
}

TEST_F(AltarSacrifice, OneOfTwoOfferedItemsIsConsumedAndItsSpellCast)
{
    CArtifact* bone = Give(u"Bone", 2);
    CArtifact* skull = Give(u"Skull", 3);
    Give(u"Stone", 1);
    std::unique_ptr<CAltarObject> altar = MakeAltar();

    // The same draw on the campaign stream, from the same state, says which.
    C2RandomGenerator twin(&NpcTestCalendar);
    // This works only while nothing else has drawn from the campaign stream since SetUp; an added
    // draw there would put the twin out of step. The result is 0 or 1, an index into the two items
    // on offer.
    const int32_t pick = twin.RandInt(RG_CAMPAIGN, 2); // in table (key) order
    const bool boneFirst = HashNameLower(u"bone") < HashNameLower(u"skull");
    // Index 0 is the item with the smaller hash. If bone's hash is smaller, a draw of 0 takes bone
    // and 1 takes skull; if it is larger, 0 takes skull and 1 takes bone.
    CArtifact* chosen = (pick == 0) == boneFirst ? bone : skull;
    C2Skill* spell = chosen == bone ? boneSpell : skullSpell;

    altar->GetInteraction()->Interact(mine);

    // Only the chosen stack loses one piece: either bone goes from 2 to 1 and skull stays 3, or
    // skull goes from 3 to 2 and bone stays 2.
    EXPECT_EQ(bone->stackCount, chosen == bone ? 1 : 2);
    EXPECT_EQ(skull->stackCount, chosen == skull ? 2 : 3);
    // One magic of the chosen skill in the battle, and one magic in all on the user: the other
    // item's spell was not cast on him as well.
    EXPECT_EQ(battle.Magics()->CountMagicsOfSkill(spell->id), 1);
    EXPECT_EQ(MagicsOn(mine), 1);
}
