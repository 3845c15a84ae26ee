// The skills window's rules: learning and taking back with the pending record,
// the reset mode and its gold, the requirement cascade, and the icon layout.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/windows/battle/CBattleSkillsWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Class "kelmoth": strike (melee, the primary attack), slash (melee), heavy
// (melee, needs slash), shoot (ranged, the secondary attack).
const char* const kSkillsWinTestTree = "kelmoth.skillcount=4\n"
                                       "kelmoth.skill[0].name=strike\n"
                                       "kelmoth.skill[0].category=melee\n"
                                       "kelmoth.skill[1].name=slash\n"
                                       "kelmoth.skill[1].category=melee\n"
                                       "kelmoth.skill[2].name=heavy\n"
                                       "kelmoth.skill[2].category=melee\n"
                                       "kelmoth.skill[2].requiredskills=slash\n"
                                       "kelmoth.skill[3].name=shoot\n"
                                       "kelmoth.skill[3].category=ranged\n";

// Lays the rows out from the window's own icon places.
class CSkillsWinTestWindow : public CBattleSkillsWindow
{
public:
    using CBattleSkillsWindow::CBattleSkillsWindow;
    // Fills the rows from GetSpellIconDesc for the current tab instead of creating interface
    // elements. A row keeps the skill id, the level read with the non-raw flag and the number of
    // powerup places, which is what the row-based tests look at.
    void BuildSkillTree(bool) override
    {
        // Rows are appended below, so a rebuild without this clear would list each skill twice.
        ClearSkillIcons();
        C2String text;
        A2Array<SSpellDesc> icons;
        GetSpellIconDesc(tab, text, icons);
        // Descriptions with spell id 0 are empty slots of the aura and buff blocks. Skipping them
        // makes the row count equal the number of skills shown.
        for (const SSpellDesc& icon : icons)
            if (icon.spellId != 0)
                spells.Add(SSpell{static_cast<uint32_t>(icon.spellId), hero->GetSkillLevel(icon.spellId, false),
                                  icon.powerupPositions.GetCount()});
    }
    // Returns how many rows were dropped, so the count has to be taken before the clear.
    int32_t ClearSkillIcons() override
    {
        const int32_t rows = spells.GetCount();
        spells.Clear();
        return rows;
    }
    // Gives the position of a skill in the current rows, or -1 when the tab does not show it. The
    // result is stale after a rebuild.
    int32_t Row(uint32_t skillId) const
    {
        for (int32_t i = 0; i < spells.GetCount(); ++i)
            if (spells[i].skillId == skillId)
                return i;
        return -1;
    }
};

// The learn (39) and step (14) sounds as tiny waves in a base folder of the
// test's own; plays are read back from the audio command recorder.
class CSkillsWinSounds
{
public:
    // The order matters: the base folder is redirected and the path cache cleared before a sound
    // is registered, and the recorder is installed first so that it sees the registration
    // commands.
    CSkillsWinSounds()
    {
        // The old base directory is kept for the destructor, since the setting is global.
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"");
        audiotest::SWaveSpec format;
        format.nRate = 22050;
        // Silence is enough, as the tests look at commands and not at what is heard.
        format.data = std::vector<uint8_t>(64, 0);
        const std::vector<uint8_t> wave = audiotest::MakeWave(format);
        m_folder.MakeFolder("Sounds");
        platform::ClearPathCache();
        CAudioSystemHandler::SetPoster(&audiotest::CCommandRecorder::Post);
        CAudioManager* audio = CMainCore::FindInstance()->GetAudioManager();
        EXPECT_NE(audio, nullptr);
        // EXPECT_NE does not stop the constructor, so the loop tests the pointer again before
        // using it.
        for (int32_t i = 0; i < 2 && audio != nullptr; ++i)
        {
            const std::string file = kFiles[i];
            m_folder.WriteFile("Sounds/" + file, std::string(wave.begin(), wave.end()));
            const std::u16string path = u"Sounds\\" + std::u16string(file.begin(), file.end());
            EXPECT_TRUE(audio->RegisterPreloadedSound(C2String(path.c_str()), kIds[i], true));
            // The recorded line that names the file ends in the id given to the sound. The text
            // after its last space is kept to recognise later plays.
            for (const std::string& line : audiotest::CCommandRecorder::Take())
                if (line.find(file) != std::string::npos)
                    m_soundIds[i] = line.substr(line.rfind(' ') + 1);
        }
    }
    // Drains the recorder and puts back the global poster and base directory. The temporary folder
    // is a member, so it is removed after this body, when the base no longer points into it.
    ~CSkillsWinSounds()
    {
        audiotest::CCommandRecorder::Take();
        CAudioSystemHandler::SetPoster(nullptr);
        GetBaseDirectory() = m_savedBase;
        platform::ClearPathCache();
    }
    // Empties the recorder and returns the constants of the known sounds in the order they were
    // played. Commands for other sounds are dropped, and a second call returns nothing until
    // something new plays.
    std::vector<int32_t> TakePlays()
    {
        std::vector<int32_t> plays;
        for (const std::string& line : audiotest::CCommandRecorder::Take())
            for (int32_t i = 0; i < 2; ++i)
                if (!m_soundIds[i].empty() && line.rfind("154 " + m_soundIds[i] + " ", 0) == 0)
                    plays.push_back(static_cast<int32_t>(kIds[i]));
        return plays;
    }

private:
    static constexpr const char* kFiles[2] = {"Learn.wav", "Step.wav"};
    // The entries run parallel to kFiles and m_soundIds: index 0 is the learn sound, index 1 the
    // step sound.
    static constexpr uint32_t kIds[2] = {39, 14};
    TempFolder m_folder;
    C2String m_savedBase;
    std::string m_soundIds[2];
};

// Sets up a level 10 hero with 10 skill points, nine spells that start unlearned, and a skills
// window whose rows come from the test layout. Tests set levels directly with SetRaw, open the
// window, and compare the hero, the rows and the learned history.
class SkillsWindow : public ::testing::Test
{
protected:
    SkillsWindow()
    {
        C2ConstArray::RegisterGameConstants();
        folder.WriteFile("skilltree.cfg", kSkillsWinTestTree);
        // The tree has to be loaded and handed to the core before a window asks for icon places.
        auto* trees = new CSkillTreeMap(folder.GamePath(u"skilltree.cfg"));
        trees->Load();
        battle.Core()->SetSkillTreeMap(trees);
        profile = battle.UseProfile();
        hero = AddTestHero(battle, battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        hero->herocaste = HERO_CLASS_KELMOTH;
        hero->m_Level = 10;
        hero->m_SkillPoints = 10;
        // Show takes no hero argument; the tests rely on the window finding this local hero.
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        // Learn gives the hero a spell to look up but leaves it unlearned at raw level -1. SetRaw
        // decides later which ones count as learned.
        for (const char16_t* name : {u"strike", u"slash", u"heavy", u"shoot", u"edge", u"edge2", u"costly", u"aura",
                                     u"buff"})
            battle.Learn(hero, Skill(name));
        Skill(u"strike")->category = SKILL_CATEGORY_MELEE;
        Skill(u"slash")->category = SKILL_CATEGORY_MELEE;
        Skill(u"heavy")->category = SKILL_CATEGORY_MELEE;
        Skill(u"shoot")->category = SKILL_CATEGORY_RANGED;
        Skill(u"aura")->category = SKILL_CATEGORY_AURA;
        Skill(u"buff")->category = SKILL_CATEGORY_BUFF;
        // A level of this skill costs two points instead of one, which lets the gold tests tell
        // points from steps.
        Skill(u"costly")->learnCost = 2;
        Skill(u"edge")->masteryOfId = Id(u"slash");
        Skill(u"edge2")->masteryOfId = Id(u"slash");
        // edge keeps tier 0, so the two masteries of slash depend on different levels of it.
        Skill(u"edge2")->masteryTier = 1;
        // slash has powerups in tiers 0 and 2 only.
        Skill(u"slash")->powerups.Add(EPowerupType(1));
        // Three powerups share two tiers, and the icon test accordingly finds two powerup places
        // for slash.
        Skill(u"slash")->powerups.Add(EPowerupType(0));
        Skill(u"slash")->powerups.Add(EPowerupType(2));
        window = new CSkillsWinTestWindow(battle.UseUI(), 22);
    }
    // The constants are global, so a cheat left on would change the rules for the tests that
    // follow.
    ~SkillsWindow() override { C2ConstArray::SetInt(ConstId::CHEAT_MAGIC_ON, 0); }

    static uint32_t Id(const char16_t* name) { return HashName(name); }
    // Looks the skill up and creates it if it is missing. A test that needs a skill to be absent
    // must use Id, because a call here would add it.
    C2Skill* Skill(const char16_t* name)
    {
        C2Skill* skill = battle.Core()->GetSkillMap()->objects.FindValue(Id(name));
        return skill != nullptr ? skill : battle.AddSkill(name);
    }
    // Raw -1 means not learned, 0 is the first learned level. The spell is written directly, with
    // no points spent and no history entry, and the hero must already have it because the lookup
    // is not checked for null.
    void SetRaw(const char16_t* name, int32_t raw)
    {
        C2Spell* spell = hero->FindSpell(static_cast<int32_t>(Id(name)));
        spell->learned = raw >= 0;
        spell->level = raw < 0 ? 0 : raw;
    }
    // Reads the level with the raw flag, so an unlearned skill gives -1 and not 0.
    int32_t Raw(const char16_t* name) { return hero->GetSkillLevel(static_cast<int32_t>(Id(name)), true); }
    // Powerup -1 selects the level steps, any other value a tier. The result is 0 both for a
    // missing entry and for an entry whose count is 0; a test that must tell them apart looks at
    // the history itself.
    int32_t Count(const char16_t* name, int32_t powerup)
    {
        for (const auto& entry : window->GetLearnedHistory())
            if (entry.skillId == Id(name) && entry.powerup == powerup)
                return entry.count;
        return 0;
    }

    TempFolder folder;
    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    CSkillsWinTestWindow* window = nullptr;
};
} // namespace

// The rows run on one window, each starting where the last one ended. Two raises take slash from 2
// to 4 and the points from 10 to 8; two take-backs undo them, and the third is refused because
// level 2 was there before.
TEST_F(SkillsWindow, OnlyStepsOfThisOpeningComeBackOutsideResetMode)
{
    SetRaw(u"slash", 2); // learned before the window opened
    window->Show(false);
    ASSERT_EQ(window->GetHero(), hero);
    struct SCase
    {
        bool raise;
        int32_t level;
        int32_t points;
        int32_t entries;
    };
    const SCase cases[] = {
        {false, 2, 10, 0}, // nothing of this opening to take back
        {true, 3, 9, 1},   {true, 4, 8, 1},  {false, 3, 9, 1},
        {false, 2, 10, 0}, // count 0: the entry goes
        {false, 2, 10, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
        // A refused step returns the unchanged level, so the refusal shows as the same level,
        // points and entry count as before.
        EXPECT_EQ(window->ChangeSkillLevel(Id(u"slash"), c.raise), c.level);
        EXPECT_EQ(hero->GetSkillPoints(), c.points);
        EXPECT_EQ(window->GetLearnedHistory().GetCount(), c.entries);
    }
}

// The basic attacks strike and shoot cannot go below raw 0: strike may be lowered from 1 but not
// from 0, while slash may be unlearned from 0. Unlearned and absent skills have nothing to give
// back.
TEST_F(SkillsWindow, ResetModeTakesBackByRawLevelButKeepsBasicAttacksAurasAndBuffs)
{
    window->Show(false);
    window->SetResetMode(true);
    struct SCase
    {
        const char16_t* skill;
        int32_t raw;
        bool expected;
    };
    const SCase cases[] = {
        {u"slash", 2, true},  {u"slash", 0, true},  {u"slash", -1, false}, {u"strike", 0, false},
        {u"strike", 1, true}, {u"shoot", 0, false}, {u"aura", 0, false},   {u"buff", 0, false},
        {u"absent", 3, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
        // The hero has no spell named "absent", and SetRaw would write through a null pointer for
        // it.
        if (hero->FindSpell(static_cast<int32_t>(Id(c.skill))) != nullptr)
            SetRaw(c.skill, c.raw);
        EXPECT_EQ(window->CanUnlearn(Id(c.skill), -1), c.expected);
    }
    // With the cheat on, even a skill the hero does not have passes the check.
    C2ConstArray::SetInt(ConstId::CHEAT_MAGIC_ON, 1);
    EXPECT_TRUE(window->CanUnlearn(Id(u"absent"), -1));
}

// The bill is 1000 gold for each point taken back. costly has a cost of 2, so three steps make 3 *
// 2 * 1000 = 6000, and the tier of slash adds 1000.
TEST_F(SkillsWindow, ResetCostCountsTakenBackPointsOnly)
{
    SetRaw(u"costly", 3);
    SetRaw(u"slash", 1);
    // The tier is unlocked before the window opens, so taking it back gives a count of -1 and not
    // a cancelled raise.
    hero->UnlockSkillAction(static_cast<int32_t>(Id(u"slash")), 2, true);
    window->Show(false);
    window->SetResetMode(true);
    struct SCase
    {
        const char16_t* skill;
        int32_t tier; // -1: a level step
        bool raise;
        int32_t cost;
    };
    const SCase cases[] = {
        {u"costly", -1, false, 2000}, {u"costly", -1, false, 4000}, {u"costly", -1, false, 6000},
        {u"slash", 2, false, 7000},   // a tier: 1000
        {u"slash", -1, true, 7000},   // a raise costs nothing
        {u"slash", -1, false, 7000},  // and its take-back leaves a free count of 0
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
        if (c.tier < 0)
            window->ChangeSkillLevel(Id(c.skill), c.raise);
        else
            window->ChangePowerupTier(Id(c.skill), c.tier, c.raise);
        EXPECT_EQ(window->GetResetCost(), c.cost);
    }
    // Negative counts are steps taken back, counted in steps and not in points: three levels of
    // costly give -3 although six points return.
    EXPECT_EQ(Count(u"costly", -1), -3);
    EXPECT_EQ(Count(u"slash", 2), -1);
    EXPECT_EQ(Count(u"slash", -1), 0);
    // Six points come from costly and one from the tier. The raise of slash and its take-back
    // cancel out.
    EXPECT_EQ(hero->GetSkillPoints(), 10 + 6 + 1);
    // The undo restores everything; the count of 0 is left alone.
    window->UndoLearnedHistory();
    EXPECT_EQ(Raw(u"costly"), 3);
    EXPECT_EQ(Raw(u"slash"), 1);
    EXPECT_TRUE(hero->IsSkillActionUnlocked(static_cast<int32_t>(Id(u"slash")), 2));
    EXPECT_EQ(hero->GetSkillPoints(), 10);
    EXPECT_TRUE(window->GetLearnedHistory().IsEmpty());
}

// One step down from raw 3 gives a bill of 2000, so 5000 gold leaves 3000 and 1999 gold is one
// short. The last row raises instead and closes with no gold at all.
TEST_F(SkillsWindow, AResetIsKeptOnlyWhenTheGoldCoversIt)
{
    struct SCase
    {
        bool reset;
        int32_t gold;
        int32_t close; // 0 hide, 1 commit then hide, 2 accept and close
        int32_t raw;
        int32_t goldAfter;
    };
    const SCase cases[] = {
        {true, 5000, 0, 3, 5000}, // closing with a bill undoes
        {true, 5000, 1, 2, 3000}, // a commit pays it
        {true, 1999, 1, 3, 1999}, // a commit beyond the gold undoes
        {true, 5000, 2, 2, 3000}, {true, 1999, 2, 3, 1999},
        {false, 0, 0, 4, 0}, // a plain raise is kept on closing
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
        // Rows share the hero and the profile, so level, points and gold are set again each time.
        SetRaw(u"costly", 3);
        hero->m_SkillPoints = 10;
        // Gold can only be added here, so the balance is first brought to 0 by adding its
        // negative.
        profile->AddGold(-profile->GetGold());
        profile->AddGold(c.gold);
        window->Show(false);
        window->SetResetMode(c.reset);
        // Reset rows take a level back; the plain row raises one.
        window->ChangeSkillLevel(Id(u"costly"), !c.reset);
        // The commit has to come before Hide, because closing with an unpaid bill undoes the
        // steps.
        if (c.close == 1)
            window->CommitLearnedHistory();
        // AcceptAndClose settles the bill and closes the window itself, so Hide is left out on
        // this path.
        if (c.close == 2)
            window->AcceptAndClose();
        else
            window->Hide();
        EXPECT_FALSE(window->IsVisible());
        EXPECT_EQ(Raw(u"costly"), c.raw);
        EXPECT_EQ(profile->GetGold(), c.goldAfter);
        // Paid, undone or plain, closing ends in the same state: no history, no reset mode and no
        // hero.
        EXPECT_TRUE(window->GetLearnedHistory().IsEmpty());
        EXPECT_FALSE(window->IsResetMode());
        EXPECT_EQ(window->GetHero(), nullptr);
    }
}

// Lowering a skill also checks what depends on it. The tier-1 mastery edge2 needs slash at raw 9
// and the tier-0 mastery edge needs raw 4, so 9 to 8 removes the first and 4 to 3 the second.
TEST_F(SkillsWindow, TakingBackALevelLowersWhatNoLongerMeetsItsRequirements)
{
    const int32_t slash = static_cast<int32_t>(Id(u"slash"));
    SetRaw(u"slash", 9);
    SetRaw(u"edge", 0);
    SetRaw(u"edge2", 0);
    SetRaw(u"heavy", 1);
    window->Show(false);
    window->SetResetMode(true);
    // Below raw 9 the tier-1 mastery goes; the tier-0 one stays until below 4.
    EXPECT_EQ(window->ChangeSkillLevel(Id(u"slash"), false), 8);
    EXPECT_EQ(Raw(u"edge2"), -1);
    EXPECT_EQ(Raw(u"edge"), 0);
    // SetRaw jumps to the next limit without going through the window, so the skipped levels do
    // not enter the history.
    SetRaw(u"slash", 4);
    EXPECT_EQ(window->ChangeSkillLevel(Id(u"slash"), false), 3);
    EXPECT_EQ(Raw(u"edge"), -1);
    // Unlearning slash takes back its tier and unlearns heavy, which needs it.
    SetRaw(u"slash", 0);
    // The tier has to be unlocked for its removal to show below, hence the fatal assertion.
    ASSERT_TRUE(hero->UnlockSkillAction(slash, 0, true));
    EXPECT_EQ(window->ChangeSkillLevel(Id(u"slash"), false), -1);
    EXPECT_FALSE(hero->IsSkillActionUnlocked(slash, 0));
    EXPECT_EQ(Raw(u"heavy"), -1);
    EXPECT_EQ(Count(u"slash", 0), -1);
    // heavy stood at raw 1, so it takes two steps to get to -1.
    EXPECT_EQ(Count(u"heavy", -1), -2);
}

// The rows build on each other: tier 0 is learned, taken back, and then has nothing left to take
// back. Tiers 1 and 3 hold no powerup of slash and are refused.
TEST_F(SkillsWindow, PowerupTiersFollowTheRecordOutsideResetMode)
{
    SetRaw(u"slash", 1);
    window->Show(false);
    const int32_t row = window->Row(Id(u"slash"));
    // A row of -1 would be refused in the cases below and hide the real reason for a failure, so
    // the test stops here.
    ASSERT_GE(row, 0);
    struct SCase
    {
        int32_t tier;
        bool learn;
        bool done;
        int32_t count;
    };
    const SCase cases[] = {
        {1, true, false, 0}, // no powerup in tier 1
        {3, true, false, 0}, {0, true, true, 1}, {0, false, true, 0},
        {0, false, false, 0}, // the entry went with the tier
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
        EXPECT_EQ(window->SetPowerupTier(row, c.tier, c.learn), c.done);
        // Reads tier 0 in all rows, which also shows that the refused tiers 1 and 3 did not touch
        // its count.
        EXPECT_EQ(Count(u"slash", 0), c.count);
    }
    EXPECT_FALSE(window->SetPowerupTier(-1, 0, true));
    // The one tier that was learned has been taken back, so its point has returned.
    EXPECT_EQ(hero->GetSkillPoints(), 10);
}

// slash goes from 1 to 2 and down to 0, below the level it had on opening and without reset mode.
// That works only because nothing is recorded or charged under the cheat.
TEST_F(SkillsWindow, CheatStepsAreFreeAndUnrecorded)
{
    SetRaw(u"slash", 1);
    C2ConstArray::SetInt(ConstId::CHEAT_MAGIC_ON, 1);
    window->Show(false);
    EXPECT_EQ(window->ChangeSkillLevel(Id(u"slash"), true), 2);
    EXPECT_EQ(window->ChangeSkillLevel(Id(u"slash"), false), 1);
    EXPECT_EQ(window->ChangeSkillLevel(Id(u"slash"), false), 0);
    EXPECT_EQ(hero->GetSkillPoints(), 10);
    EXPECT_TRUE(window->GetLearnedHistory().IsEmpty());
}

// Tab 0 lists the melee skills of the tree in file order, so shoot is not among them. Tab 2 pads
// its aura and buff blocks with empty slots to whole pages of eight.
TEST_F(SkillsWindow, IconPlacesOfTheTreeAndOfTheAuraAndBuffBlocks)
{
    window->Show(false);
    C2String text;
    A2Array<CBattleSkillsWindow::SSpellDesc> icons;
    ASSERT_TRUE(window->GetSpellIconDesc(0, text, icons));
    ASSERT_EQ(icons.GetCount(), 3); // strike, slash, heavy
    EXPECT_EQ(icons[1].spellId, static_cast<int32_t>(Id(u"slash")));
    EXPECT_EQ(icons[1].position.x, 474);
    EXPECT_EQ(icons[1].position.y, 220);
    ASSERT_EQ(icons[1].powerupPositions.GetCount(), 2);
    // The two powerup places lie 45 above the icon, at the same height and 90 apart.
    EXPECT_EQ(icons[1].powerupPositions[0].x, 452);
    EXPECT_EQ(icons[1].powerupPositions[0].y, 175);
    EXPECT_EQ(icons[1].powerupPositions[1].x, 542);
    EXPECT_EQ(icons[1].powerupPositions[1].y, 175);

    // Nine learned auras and three buffs.
    for (int32_t i = 0; i < 12; ++i)
    {
        const std::u16string name = u"extra" + std::u16string(1, static_cast<char16_t>(u'a' + i));
        C2Skill* skill = Skill(name.c_str());
        skill->category = i < 9 ? SKILL_CATEGORY_AURA : SKILL_CATEGORY_BUFF;
        battle.Learn(hero, skill);
        // Learn alone leaves the skill unlearned and out of the blocks. The fixture's own aura and
        // buff stay that way, so the counts are exactly nine and three.
        SetRaw(name.c_str(), 0);
    }
    window->SetTab(2);
    ASSERT_TRUE(window->GetSpellIconDesc(2, text, icons));
    struct SBlock
    {
        bool upper;
        int32_t slots;
        int32_t empty;
        int32_t pages;
    };
    // Nine auras need two pages of eight, 16 slots with 7 empty. Three buffs need one page, 8
    // slots with 5 empty.
    for (const SBlock& block : {SBlock{true, 16, 7, 2}, SBlock{false, 8, 5, 1}})
    {
        int32_t slots = 0;
        int32_t empty = 0;
        int32_t lastPage = 0;
        for (const auto& icon : icons)
        {
            if (icon.upperBlock != block.upper)
                continue;
            ++slots;
            empty += icon.spellId == 0 ? 1 : 0;
            lastPage = std::max(lastPage, icon.page);
        }
        EXPECT_EQ(slots, block.slots) << block.upper;
        EXPECT_EQ(empty, block.empty) << block.upper;
        // Pages count from 0, so the number of pages is the highest page plus one.
        EXPECT_EQ(lastPage + 1, block.pages) << block.upper;
    }
    // The ninth aura opens page 1 of the upper block; the first buff the lower block.
    EXPECT_EQ(icons[8].page, 1);
    EXPECT_EQ(icons[8].position.x, 54);
    EXPECT_EQ(icons[8].position.y, 219);
    EXPECT_FALSE(icons[9].upperBlock);
    EXPECT_EQ(icons[9].position.y, 539);
}

// RefreshSpellLevel steps the skill of a row and SetPowerupLink steps one of its masteries; both
// return whether anything changed. Bad rows, bad indices and refused steps return false and leave
// the shown level alone.
TEST_F(SkillsWindow, RowStepsAndMasteryLinksReportWhatChanged)
{
    // Raw 4 is just enough for edge, a tier-0 mastery, to be learned.
    SetRaw(u"slash", 4);
    Skill(u"slash")->upgradeSkills.Add(Id(u"edge"));
    // An id of 0 at index 1 stands for a place without a mastery.
    Skill(u"slash")->upgradeSkills.Add(0);
    window->Show(false);
    const int32_t row = window->Row(Id(u"slash"));
    ASSERT_GE(row, 0);
    struct SCase
    {
        bool link; // false: a level step of the row
        int32_t row;
        int32_t index;
        bool raise;
        bool changed;
        int32_t shown;
    };
    const SCase cases[] = {
        {false, row, 0, true, true, 5},   {false, row, 0, false, true, 4},
        {false, row, 0, false, false, 4}, // learned before the window opened
        {false, 99, 0, true, false, 4},   {true, row, 0, true, true, 4},
        {true, row, 0, true, false, 4},   // one rank only
        {true, row, 1, true, false, 4},   // no mastery at index 1
        {true, -1, 0, true, false, 4},    {true, row, 0, false, true, 4},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
        const bool changed = c.link ? window->SetPowerupLink(c.row, c.index, c.raise)
                                    : window->RefreshSpellLevel(c.row, c.raise);
        EXPECT_EQ(changed, c.changed);
        // Reads the row of slash even when the case names row 99 or -1. A mastery step leaves that
        // level at 4, because it changes edge and not slash.
        EXPECT_EQ(window->GetSpells()[row].level, c.shown);
    }
    EXPECT_EQ(Raw(u"edge"), -1);
    EXPECT_EQ(hero->GetSkillPoints(), 10);
}

// The window keeps its rows until something rebuilds them. Event 19 does so while the window is
// open; after Hide the rows are gone and the same event must not bring them back.
TEST_F(SkillsWindow, GameEventsRebuildTheAuraTabOnlyWhileOpen)
{
    SetRaw(u"aura", 0);
    window->SetTab(2);
    window->Show(false);
    EXPECT_EQ(window->GetSpells().GetCount(), 1);
    // This changes the spell behind the window's back, so the new buff appears only through the
    // event.
    SetRaw(u"buff", 0);
    window->OnEvent(static_cast<E2Event>(19), 0, nullptr);
    EXPECT_EQ(window->GetSpells().GetCount(), 2);
    window->Hide();
    window->OnEvent(static_cast<E2Event>(19), 0, nullptr);
    EXPECT_EQ(window->GetSpells().GetCount(), 0);
    EXPECT_EQ(window->GetTab(), 2); // the tab survives closing
}

// From raw -1 the first raise learns the skill and plays 39. The steps to 1, back to 0 and back to
// -1 play 14, and the last one, refused, is silent.
TEST_F(SkillsWindow, AFreshLearnSoundsApartFromOtherSteps)
{
    CSkillsWinSounds sounds;
    window->Show(false);
    // Drops whatever was recorded before the first step, so that each check sees the sounds of one
    // call.
    sounds.TakePlays();
    struct SCase
    {
        bool raise;
        int32_t sound; // 0: none
    };
    const SCase cases[] = {{true, 39}, {true, 14}, {false, 14}, {false, 14}, {false, 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
        window->ChangeSkillLevel(Id(u"slash"), c.raise);
        EXPECT_EQ(sounds.TakePlays(), c.sound == 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.sound});
    }
}
