// Deed events: which machine handles an event, the BADASS_EVENT block, and
// what each rule of the event table feeds.
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/ProfileMessageRecords.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "tests/foundation/TempFolder.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "skills/SActionContext.h"
#include "tests/profile/deeds/DeedTestWorld.h"
#include "tests/support/TestArtifacts.h"
#include "units/soldier/CSoldier.h"

#include <vector>

namespace
{
using Key = CBadassManager::SBadassKey;

// Adds a hostile player to the deed world, so that events can name real victims and a second
// user's hero can stand for another machine.
class DeedEvents : public DeedTestWorld
{
protected:
    void SetUp() override
    {
        // The base has to run first: battle and player are used right after it.
        DeedTestWorld::SetUp();
        enemy = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(player, enemy);
    }

    // A soldier of the enemy of a type with the quality, origin bits and scenario experience.
    CSoldier* Monster(const char16_t* type, ESoldierQuality quality, int32_t scenarioXp = 0)
    {
        // Quality and experience are written to the soldier type, not to the soldier, and have to
        // be in place before the soldier is added.
        CSoldierProperties& fighter = battle.SoldierType(type);
        fighter.quality = quality;
        fighter.scenarioxp = scenarioXp;
        CBattleFixture::SSoldierOptions options;
        options.typeName = type;
        return battle.AddSoldier(enemy, D3DXVECTOR3(600.0f, 600.0f, 0.0f), options);
    }

    // The unit's hit makes it the soldier's killer.
    static void Hit(CSoldier* victim, CSoldier* attacker)
    {
        // The amount is of no interest, only the attacker is. A later hit replaces the earlier
        // killer, which the boss test uses to pass the kill from the hero to the companion.
        A2Array<SDamage> damage;
        SDamage entry;
        entry.type = DAMAGE_TYPE_PHYSICAL;
        entry.value = 1.0f;
        damage.Add(entry);
        victim->ApplyDamage(damage, attacker, false, false, 0, nullptr, 0, 0.0f);
    }

    // Registers a further playing user whose hero is the new one. Events for that hero then belong
    // to another machine, while user 1 is the local one.
    CHero* AddUser(uint32_t userId)
    {
        CHero* other = battle.AddHero(player, D3DXVECTOR3(200.0f, 200.0f, 0.0f));
        SUser user;
        user.m_UserId = userId;
        user.m_UserState = SUser::kStatePlaying;
        user.m_HeroId = static_cast<int32_t>(other->id);
        control->GetUsers().Set(userId, user);
        return other;
    }

    CPlayer* enemy = nullptr;
};

TEST(DeedEventBlock, BadassEventIsTwelveBytesWithByteThreeZero)
{
    // Type 13 appears as 0x0D, with parameter and count as four bytes each, lowest byte first.
    const auto record = SGCM_BadassEvent{13, 3, 1}.ToRecord();
    const std::vector<uint8_t> expected = {0x80, 0x02, 0x0D, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(record.Data(), record.Data() + record.Size()), expected);

    SGCM_BadassEvent read;
    ASSERT_TRUE(SGCM_BadassEvent::Read(record.Data(), record.Size(), read));
    EXPECT_EQ(read.m_Type, 13);
    EXPECT_EQ(read.m_Parameter, 3);
    EXPECT_EQ(read.m_Count, 1);
    // Cut, overlong, or of another id: refused.
    std::vector<uint8_t> bytes(expected);
    // The buffer still has 12 bytes; only the stated size is too short. Later the size is right
    // again and the first byte alone is wrong, so each refusal has a single cause.
    EXPECT_FALSE(SGCM_BadassEvent::Read(bytes.data(), 11, read));
    bytes.push_back(0);
    EXPECT_FALSE(SGCM_BadassEvent::Read(bytes.data(), 13, read));
    bytes[0] = 0x81;
    EXPECT_FALSE(SGCM_BadassEvent::Read(bytes.data(), 12, read));
    EXPECT_FALSE(SGCM_BadassEvent::Read(nullptr, 0, read));
}

TEST_F(DeedEvents, AnEventIsHandledOnTheMachineOfTheUnitsOwner)
{
    // {1, 0} counts kills, event type 0, and {12, 0} counts type 13. The first argument of
    // OnBadassEvent is the unit the event belongs to, with 0 for no particular one.
    Counters({{1, 0}, {12, 0}, {13, 0}});
    CHero* other = AddUser(2);
    CSoldier* monster = Monster(u"rat", SOLDIER_QUALITY_COMMON);
    const uint32_t otherId = other->id;
    const int32_t monsterId = static_cast<int32_t>(monster->id);

    deeds->OnBadassEvent(otherId, 0, monsterId, 1); // another player's kill, no realm
    EXPECT_EQ(deeds->GetProgress({1, 0}), 0);
    EXPECT_TRUE(battle.TakeSent().empty());

    battle.BecomeRealmMaster({1, 2});
    // Empties the list of sent blocks, so that what becoming realm master may have sent is not
    // taken for the event.
    battle.TakeSent();
    deeds->OnBadassEvent(otherId, 0, monsterId, 1); // not forwarded: dropped here
    EXPECT_TRUE(battle.TakeSent().empty());
    EXPECT_EQ(deeds->GetProgress({1, 0}), 0);

    const std::vector<uint8_t> chest = {0x80, 0x02, 0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    deeds->OnBadassEvent(otherId, 13, 0, 1); // sent to its owner, not handled
    std::vector<CBattleFixture::SSentBlock> sent = battle.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, chest);
    EXPECT_TRUE(sent[0].reliable);
    EXPECT_EQ(deeds->GetProgress({12, 0}), 0);

    deeds->OnBadassEvent(0, 13, 0, 1); // sent to the others and handled
    sent = battle.TakeSent();
    // How many blocks go out is left open; what counts is that there is at least one and that they
    // all carry the same event.
    ASSERT_FALSE(sent.empty());
    for (const CBattleFixture::SSentBlock& block : sent)
        EXPECT_EQ(block.bytes, chest);
    EXPECT_EQ(deeds->GetProgress({12, 0}), 1);

    deeds->OnBadassEvent(0, 0, monsterId, 1); // handled only
    EXPECT_TRUE(battle.TakeSent().empty());
    EXPECT_EQ(deeds->GetProgress({1, 0}), 1);

    deeds->OnBadassEvent(hero->id, 13, 0, 1); // the own hero's: handled here
    // One from the event for everybody and one from the own hero. The event for the other hero was
    // only sent, or this would be 3.
    EXPECT_EQ(deeds->GetProgress({12, 0}), 2);
}

TEST_F(DeedEvents, KillsCountByQualityAndTheCompanionsBossKill)
{
    Counters({{1, 0}, {1, 1}, {2, 0}, {41, 0}, {72, 0}, {83, 0}, {47, 0}});
    const uint32_t ogre = HashName(u"ogre");
    Counters({{3, ogre}});
    CHero* companion = battle.AddHero(player, D3DXVECTOR3(320.0f, 300.0f, 0.0f), true);
    // The hero counts as companion through the user's record, so the id must be entered before the
    // boss is killed.
    control->FindUser(1)->m_CompanionId = static_cast<int32_t>(companion->id);

    CSoldier* elite = Monster(u"ogre", SOLDIER_QUALITY_ELITE, 7);
    deeds->OnBadassEvent(0, 0, static_cast<int32_t>(elite->id), 1);
    EXPECT_EQ(deeds->GetProgress({41, 0}), 1);
    EXPECT_EQ(deeds->GetProgress({2, 0}), 0);
    EXPECT_EQ(deeds->GetProgress({3, ogre}), 1);
    EXPECT_EQ(deeds->GetProgress({83, 0}), 7); // the scenario experience, whatever else the kill feeds
    // This record stores the hash of the victim's type name as its progress. The cast back to
    // unsigned is needed because a hash may exceed INT32_MAX and then reads as negative.
    EXPECT_EQ(static_cast<uint32_t>(deeds->GetProgress({47, 0})), ogre);

    CSoldier* boss = Monster(u"warlord", SOLDIER_QUALITY_BOSS);
    Hit(boss, hero);
    deeds->OnBadassEvent(0, 0, static_cast<int32_t>(boss->id), 1);
    EXPECT_EQ(deeds->GetProgress({2, 0}), 1);
    // The hero struck last, so the boss counts in {2, 0} but not for the companion.
    EXPECT_EQ(deeds->GetProgress({72, 0}), 0);
    Hit(boss, companion);
    deeds->OnBadassEvent(0, 0, static_cast<int32_t>(boss->id), 1);
    EXPECT_EQ(deeds->GetProgress({2, 0}), 2);
    EXPECT_EQ(deeds->GetProgress({72, 0}), 1);
    // One elite and the same boss twice: repeated events for one soldier are not filtered out.
    EXPECT_EQ(deeds->GetProgress({1, 0}), 3);
    EXPECT_EQ(deeds->GetProgress({41, 0}), 1);
}

TEST_F(DeedEvents, TheFinalBossInAHardcoreHeroicGameReachesAllThreeEndings)
{
    Counters({{67, 0}, {67, 1}, {67, 2}, {66, 0}, {77, 0}, {4, 128}, {76, 0}});
    // Hardcore and difficulty 3 together let a single kill reach {67, 0}, {67, 1} and {67, 2}.
    state->hardcore = true;
    state->difficulty = 3;
    CSoldier* automaton = Monster(u"the_doomsday_automaton", SOLDIER_QUALITY_BOSS);
    deeds->OnBadassEvent(0, 0, static_cast<int32_t>(automaton->id), 1);
    for (Key key : {Key{67, 0}, Key{67, 1}, Key{67, 2}, Key{66, 0}, Key{77, 0}})
        EXPECT_EQ(deeds->GetProgress(key), 1) << key.Type << "," << key.Index;

    // The difficulty stays 3, so the hardcore flag alone makes the three endings stand still. {77,
    // 0} depends on neither change and goes on to 2.
    state->hardcore = false; // a normal game reaches no ending; a dd_helper killed before spoils brute force
    deeds->SetProgress({4, 128}, 1);
    deeds->OnBadassEvent(0, 0, static_cast<int32_t>(automaton->id), 1);
    for (Key key : {Key{67, 0}, Key{67, 1}, Key{67, 2}, Key{66, 0}})
        EXPECT_EQ(deeds->GetProgress(key), 1) << key.Type << "," << key.Index;
    EXPECT_EQ(deeds->GetProgress({77, 0}), 2);
}

TEST_F(DeedEvents, TradesWalkingLevelsStoryDataAndMaps)
{
    Counters({{18, 0}, {40, 0}, {8, 0}, {23, 0}, {36, 0}, {81, 0}, {81, 1}, {81, 2}, {81, 3}, {63, 0}, {63, 1},
              {68, 0}});
    // A purchase lowers the gathered gold, never below 0; a sale adds nothing there.
    deeds->SetProgress({40, 0}, 800);
    // 800 - 500 leaves 300; the second purchase would give -200 and stops at 0.
    deeds->OnBadassEvent(0, 3, 0, -500);
    EXPECT_EQ(deeds->GetProgress({40, 0}), 300);
    deeds->OnBadassEvent(0, 3, 0, -500);
    EXPECT_EQ(deeds->GetProgress({40, 0}), 0);
    deeds->OnBadassEvent(0, 3, 0, 200);
    EXPECT_EQ(deeds->GetProgress({40, 0}), 0);

    // Walking counts whole thousands and keeps the rest.
    deeds->OnBadassEvent(hero->id, 14, static_cast<int32_t>(hero->id), 999);
    EXPECT_EQ(deeds->GetProgress({8, 0}), 0);
    deeds->OnBadassEvent(hero->id, 14, static_cast<int32_t>(hero->id), 2);
    EXPECT_EQ(deeds->GetProgress({8, 0}), 1);
    // 999 + 2 = 1001 gave one thousand and left 1, so 999 more fill the next thousand exactly.
    // Without the kept rest the count would stay at 1.
    deeds->OnBadassEvent(hero->id, 14, static_cast<int32_t>(hero->id), 999);
    EXPECT_EQ(deeds->GetProgress({8, 0}), 2);

    // Level 12 without the berserker perk: iron man goes back to 0.
    deeds->SetProgress({36, 0}, 1);
    // No event is raised by hand here: LevelUp reports it itself. The hero starts at level 1, and
    // {23, 0} takes the new level as its value.
    hero->LevelUp(11);
    EXPECT_EQ(hero->GetLevel(), 12);
    EXPECT_EQ(deeds->GetProgress({23, 0}), 12);
    EXPECT_EQ(deeds->GetProgress({36, 0}), 0);

    // Only the first ritual counts.
    deeds->OnBadassEvent(0, 42, static_cast<int32_t>(HashName(u"videv_ritual_2")), 1);
    // First means first reported, not the number in the name: videv_ritual_2 came before, so
    // videv_ritual_1 leaves {81, 1} at 0.
    deeds->OnBadassEvent(0, 42, static_cast<int32_t>(HashName(u"videv_ritual_1")), 1);
    EXPECT_EQ(deeds->GetProgress({81, 0}), 1);
    EXPECT_EQ(deeds->GetProgress({81, 1}), 0);
    EXPECT_EQ(deeds->GetProgress({81, 2}), 1);

    // The second map visited: counts, ink maps without case, and the manservant.
    state->visitedMaps.Add(C2String(u"Vale"));
    state->visitedMaps.Add(C2String(u"Terep_Ink4"));
    // One event with count 1 brings {63, 0} to 2, because the number comes from the list of
    // visited maps and is not added up. Terep_Ink4 is the one ink map among them.
    deeds->OnBadassEvent(0, 38, 0, 1);
    EXPECT_EQ(deeds->GetProgress({63, 0}), 2);
    EXPECT_EQ(deeds->GetProgress({63, 1}), 1);
    EXPECT_EQ(deeds->GetProgress({68, 0}), 1);
}
TEST_F(DeedEvents, AllSetItemsMakeTheCompanionAConnoisseurButNotTheHero)
{
    Counters({{37, 0}, {9, 1}, {9, 2}, {9, 3}, {9, 4}});
    auto* definitions = new CArtifactPropertiesMap();
    DefineTestArtifact(*definitions, u"Armour", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_COMPONENT, 1, 1);
    core->SetArtifactPropertiesMap(definitions);
    CHero* companion = battle.AddHero(player, D3DXVECTOR3(320.0f, 300.0f, 0.0f), true);
    CHero* halfDressed = battle.AddHero(player, D3DXVECTOR3(340.0f, 300.0f, 0.0f), true);
    struct Case
    {
        CHero* wearer;
        std::vector<int32_t> slots;
        int32_t rarity;
        Key reached;
    };
    // A companion is complete with slots 0, 1, 3, 4, 10 and 11, while the hero needs all of 0 to
    // 11. The third wearer lacks slot 11; {99, 0} is not among the keys checked, so all five must
    // stay 0.
    const Case cases[] = {
        {companion, {0, 1, 3, 4, 10, 11}, ARTIFACT_RARITY_SET, {37, 0}},
        {hero, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, ARTIFACT_RARITY_SET, {9, 4}},
        {halfDressed, {0, 1, 3, 4, 10}, ARTIFACT_RARITY_SET, {99, 0}}, // a slot empty: nothing
    };
    for (const Case& c : cases)
    {
        CArtifact* last = nullptr;
        for (int32_t slot : c.slots)
        {
            last = MakeTestArtifact(*definitions, u"Armour");
            last->rarity = c.rarity;
            c.wearer->PutItemBack(last, slot);
        }
        // Cleared after dressing and just before the event, so neither an earlier case nor putting
        // the items on can affect the check.
        for (Key key : {Key{37, 0}, Key{9, 1}, Key{9, 2}, Key{9, 3}, Key{9, 4}})
            deeds->SetProgress(key, 0);
        // The event names only the last item put on; the rest of the set has to be found on the
        // wearer.
        deeds->OnBadassEvent(c.wearer->id, 2, static_cast<int32_t>(last->id), 1);
        for (Key key : {Key{37, 0}, Key{9, 1}, Key{9, 2}, Key{9, 3}, Key{9, 4}})
            EXPECT_EQ(deeds->GetProgress(key), key == c.reached ? 1 : 0)
                << c.slots.size() << " slots, key " << key.Type << "," << key.Index;
    }
}
TEST_F(DeedEvents, TheBattlefieldQuestFeedsExplosivesExpertAndTheVillageQuests)
{
    Counters({{43, 2}, {57, 0}, {59, 0}, {59, 1}, {60, 0}, {56, 0}});
    TempFolder folder;
    folder.WriteFile("game/Cfg/Quests/Deeds/a.cfg", "CH1_Battlefield\n{\nLevel=1\n}\nch1_inkinthewell\n{\nLevel=1\n}\n");
    // The base directory is global. It is put back straight after loading, or later tests would go
    // on using the temporary path.
    const C2String savedBase = GetBaseDirectory();
    GetBaseDirectory() = folder.GamePath(u"game\\");
    profile->QuestManager->LoadQuests(u"Deeds");
    GetBaseDirectory() = savedBase;

    // The file spells the name CH1_Battlefield, so the search has to ignore case.
    CQuest* battlefield = profile->QuestManager->FindQuestByName(u"ch1_battlefield");
    ASSERT_NE(battlefield, nullptr);
    battlefield->SetState(2); // completing it reports the deed event
    EXPECT_EQ(deeds->GetProgress({43, 2}), 1);
    EXPECT_EQ(deeds->GetProgress({57, 0}), 1);
    EXPECT_EQ(deeds->GetProgress({59, 0}), 1);
    EXPECT_EQ(deeds->GetProgress({59, 1}), 1);
    EXPECT_EQ(deeds->GetProgress({60, 0}), 0);

    // After a bomb exploded, explosives expert is out of reach.
    deeds->SetProgress({56, 0}, 1);
    CQuest* well = profile->QuestManager->FindQuestByName(u"ch1_inkinthewell");
    ASSERT_NE(well, nullptr);
    well->SetState(2);
    // With {56, 0} at 1 the second completed quest no longer counts here, although {59, 1} still
    // rises.
    EXPECT_EQ(deeds->GetProgress({57, 0}), 1);
    EXPECT_EQ(deeds->GetProgress({59, 1}), 2);
    deeds->OnBadassEvent(0, 28, static_cast<int32_t>(HashName(u"no_such_quest")), 1); // no quest: nothing
    // Two completed quests make 2; the unknown name before it would have made it 3 had it counted.
    EXPECT_EQ(deeds->GetProgress({43, 2}), 2);
}
} // namespace

TEST_F(DeedEvents, AcceptedAttributesFeedTheAttributePerksAndMarksmanWantsRangedMastery)
{
    // Two ranged skills of the hero's tree, 15 mastery points each when at raw level 14.
    TempFolder folder;
    folder.WriteFile("skilltree.cfg", "kelmoth.rowcount=1\n"
                                      "kelmoth.skillcount=2\n"
                                      "kelmoth.skill[0].name=shoot\n"
                                      "kelmoth.skill[0].category=ranged\n"
                                      "kelmoth.skill[1].name=volley\n"
                                      "kelmoth.skill[1].category=ranged\n");
    auto* trees = new CSkillTreeMap(folder.GamePath(u"skilltree.cfg"));
    trees->Load();
    core->SetSkillTreeMap(trees);
    // The caste matches the kelmoth prefix in the file, which makes the two skills part of this
    // hero's tree.
    hero->herocaste = HERO_CLASS_KELMOTH;
    for (const char16_t* name : {u"shoot", u"volley"})
    {
        C2Spell* spell = battle.Learn(hero, battle.AddSkill(name));
        spell->learned = true;
        spell->level = 14;
    }
    Counters({{22, 1}, {22, 2}, {22, 3}, {22, 4}, {22, 5}, {22, 6}, {22, 8}, {30, 0}});

    struct Case
    {
        int32_t body, dexterity, willpower, luck;
        int32_t marksman;
    };
    // Each attribute perk follows its attribute (the pairs their smaller one);
    // marksman needs a base dexterity of 50 besides the 30 mastery points.
    for (const Case& c : {Case{45, 49, 30, 10, 0}, Case{45, 50, 30, 12, 1}})
    {
        hero->body = c.body;
        hero->dexterity = c.dexterity;
        hero->willpower = c.willpower;
        hero->luck = c.luck;
        // The attributes are written directly, so this event is what makes the perks read them.
        // They take the value and do not add it: body stays 45 in the second pass and does not
        // become 90.
        deeds->OnBadassEvent(0, 16, 0, 1);
        EXPECT_EQ(deeds->GetProgress({22, 1}), c.body);
        EXPECT_EQ(deeds->GetProgress({22, 2}), c.dexterity);
        EXPECT_EQ(deeds->GetProgress({22, 4}), c.willpower);
        EXPECT_EQ(deeds->GetProgress({22, 8}), c.luck);
        EXPECT_EQ(deeds->GetProgress({22, 3}), std::min(c.body, c.dexterity));
        EXPECT_EQ(deeds->GetProgress({22, 5}), std::min(c.body, c.willpower));
        EXPECT_EQ(deeds->GetProgress({22, 6}), std::min(c.dexterity, c.willpower));
        EXPECT_EQ(deeds->GetProgress({30, 0}), c.marksman) << "dexterity " << c.dexterity;
    }
}
