// The trainer window: which offered skills it shows and how, buying a skill
// (the price taken only once the hero learned it), the description popup of a
// hovered slot, and the opening beside the skills window.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "ui/windows/battle/CBattleTrainerWindow.h"
#include "ui/windows/mouse/CBattleSkillsWindow_Win.h"
#include "units/components/CComponent.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Price given to each test skill, so the cases can state gold relative to it: 100 is just enough,
// 99 is one short.
constexpr int32_t kTrainerTestPrice = 100;

// The learn sound (39) as a tiny wave; plays are read from the audio command recorder.
class CTrainerWinSound
{
public:
    CTrainerWinSound()
    {
        // The copy has to be taken before the next line overwrites the directory, because the
        // destructor puts this value back.
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"");
        audiotest::SWaveSpec format;
        format.nRate = 22050;
        format.data = std::vector<uint8_t>(64, 0);
        const std::vector<uint8_t> wave = audiotest::MakeWave(format);
        m_folder.MakeFolder("Sounds");
        m_folder.WriteFile("Sounds/Buy_Skill.wav", std::string(wave.begin(), wave.end()));
        // Cleared once the wave exists under the new base directory, so that registration does not
        // resolve the sound through a path remembered from the old one.
        platform::ClearPathCache();
        // The recorder must be in place before the sound is registered: the commands of that
        // registration are where the sound's id is read from.
        CAudioSystemHandler::SetPoster(&audiotest::CCommandRecorder::Post);
        CAudioManager* audio = CMainCore::FindInstance()->GetAudioManager();
        EXPECT_NE(audio, nullptr);
        if (audio != nullptr)
        {
            EXPECT_TRUE(audio->RegisterPreloadedSound(C2String(u"Sounds\\Buy_Skill.wav"), 39, true));
        }
        // The id is whatever follows the last space of a recorded line that names the wave; a line
        // ending in "Buy_Skill.wav 7" would give "7". If no line names it, the id stays empty and
        // TakePlays reports 0.
        for (const std::string& line : audiotest::CCommandRecorder::Take())
            if (line.find("Buy_Skill.wav") != std::string::npos)
                m_soundId = line.substr(line.rfind(' ') + 1);
    }
    // The body runs before the members are destroyed, so the base directory and path cache stop
    // pointing into the temporary folder while that folder still exists.
    ~CTrainerWinSound()
    {
        audiotest::CCommandRecorder::Take();
        CAudioSystemHandler::SetPoster(nullptr);
        GetBaseDirectory() = m_savedBase;
        platform::ClearPathCache();
    }
    // Counts the plays recorded since the previous Take, so a caller that wants one action's plays
    // must call it once beforehand and drop the result.
    int32_t TakePlays()
    {
        int32_t plays = 0;
        // Searching backwards from position 0 matches at the start of the line alone. The space
        // after the id keeps id "7" from also matching a line that begins "154 70 ".
        for (const std::string& line : audiotest::CCommandRecorder::Take())
            if (!m_soundId.empty() && line.rfind("154 " + m_soundId + " ", 0) == 0)
                ++plays;
        return plays;
    }

private:
    TempFolder m_folder;
    C2String m_savedBase;
    std::string m_soundId;
};

// Sets up a battle with a profile, a local hero, six priced skills and an interface holding the
// trainer window. Clicks go straight to the elements' handlers, and results are read from the
// window, the profile's gold and the hero's skills.
class TrainerWin : public ::testing::Test
{
protected:
    TrainerWin()
    {
        C2ConstArray::RegisterGameConstants();
        profile = battle.UseProfile();
        hero = AddTestHero(battle, battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        // The tests check purchases on this hero, so it has to be the battle's local one; the case
        // that swaps heroes must set this id again.
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        for (const char16_t* name : {u"aura1", u"aura2", u"aura3", u"aura4", u"buff1", u"known"})
        {
            C2Skill* skill = battle.AddSkill(name);
            skill->goldCost = kTrainerTestPrice;
            // The first letter picks the category: "buff1" becomes a buff, while the four auras
            // and also "known" become auras.
            skill->category = name[0] == u'b' ? SKILL_CATEGORY_BUFF : SKILL_CATEGORY_AURA;
        }
        // This is the one skill the hero starts with; the others stay unknown until a test buys
        // them.
        battle.Learn(hero, Skill(u"known"));
        hero->AddSkill(static_cast<int32_t>(HashName(u"known")));
        ui = battle.UseUI();
        // Id 30 returns in the tests as the skills window's partner, the popup's source window and
        // the argument of the window's own show event.
        window = new CBattleTrainerWindow(ui, 30);
    }

    C2Skill* Skill(const char16_t* name) { return battle.Core()->GetSkillMap()->Find(HashName(name)); }
    static A2Array<uint32_t> Ids(std::initializer_list<const char16_t*> names)
    {
        A2Array<uint32_t> ids;
        for (const char16_t* name : names)
            ids.Add(HashName(name));
        return ids;
    }
    // Gold is changed by the difference, which may be negative: going from 250 to 99 adds -151.
    void SetGold(int32_t gold) { profile->AddGold(gold - profile->GetGold()); }
    C2UIElement* Icon(int32_t slot) { return window->ElementAt(CBattleTrainerWindow::kFirstIcon + slot); }
    void Click(int32_t slot, EUIMsgType type)
    {
        Icon(slot)->FirePostHandler(Icon(slot)->GetElementId(), type, 0.0f, nullptr, 0);
    }
    bool Learned(const char16_t* name)
    {
        // Level 0 already counts as learned; a negative level is taken to mean the hero lacks the
        // skill.
        return hero->GetSkillLevel(static_cast<int32_t>(HashName(name)), false) >= 0;
    }
    void OpenWith(std::initializer_list<const char16_t*> auras, std::initializer_list<const char16_t*> buffs)
    {
        window->Open(C2String(u"Master"), Ids(auras), Ids(buffs));
    }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    C2UI* ui = nullptr;
    CBattleTrainerWindow* window = nullptr;
};
} // namespace

TEST_F(TrainerWin, OpeningShowsTheFirstThreeOfEachListBesideTheSkillsTab)
{
    auto* skills = new CBattleSkillsWindow_Win(ui, 22); // the manager owns it
    OpenWith({u"aura1", u"aura2", u"aura3", u"aura4"}, {u"buff1"});
    // Slots 0 to 2 belong to the first list and 3 to 5 to the second. The fourth aura is dropped
    // rather than spilling into slot 3, and 0 marks an empty slot whose icon is hidden.
    const uint32_t expected[] = {HashName(u"aura1"), HashName(u"aura2"), HashName(u"aura3"), HashName(u"buff1"), 0, 0};
    for (int32_t slot = 0; slot < CBattleTrainerWindow::kSlotCount; ++slot)
    {
        SCOPED_TRACE(slot);
        EXPECT_EQ(window->GetSlotSkill(slot), expected[slot]);
        EXPECT_EQ(Icon(slot)->IsVisible(), expected[slot] != 0);
    }
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(skills->IsVisible());
    EXPECT_EQ(skills->GetTab(), 2);
    EXPECT_EQ(skills->GetPartnerWindowId(), 30u);

    // Another service window (the vendor) closes the trainer; its own showing does not.
    CEventHandler::RaiseEvent(static_cast<E2Event>(51), 30);
    EXPECT_TRUE(window->IsVisible());
    CEventHandler::RaiseEvent(static_cast<E2Event>(51), 28);
    EXPECT_FALSE(window->IsVisible());

    // The pair closes together from the skills side too (it hides the trainer of the running interface).
    battle.Core()->SetActiveUIOverride(ui);
    // The vendor's event has just closed the trainer, so it is reopened; otherwise the final check
    // would pass without the skills window doing anything.
    OpenWith({u"aura1"}, {});
    ASSERT_TRUE(window->IsVisible());
    skills->Hide();
    EXPECT_FALSE(window->IsVisible());
    battle.Core()->SetActiveUIOverride(nullptr);
}

TEST_F(TrainerWin, OnlyAnAffordableUnknownSkillIsBrightAndSelectable)
{
    struct SCase
    {
        const char* name;
        const char16_t* skill;
        int32_t gold;
        bool learnable;
    };
    // The limit is inclusive: 100 gold buys a skill for 100, and 99 does not. The known skill
    // comes with 1000 gold, so its refusal cannot be a matter of price.
    const SCase cases[] = {
        {"gold equal to the price", u"aura1", kTrainerTestPrice, true},
        {"one gold short", u"aura1", kTrainerTestPrice - 1, false},
        {"known already", u"known", 1000, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetGold(c.gold);
        OpenWith({c.skill}, {});
        EXPECT_EQ(window->CanLearn(0), c.learnable);
        uint64_t state = 0;
        Icon(0)->GetProperty(UIProp::GetState, nullptr, nullptr, 0, &state);
        EXPECT_EQ(state, c.learnable ? 0u : 1u);
        EXPECT_EQ(Icon(0)->GetAlpha(), c.learnable ? 1.0f : 0.5f);
        // A click on a dimmed slot must leave the selection at -1 and the learn button hidden.
        Click(0, UIMSG_LEFT_CLICK);
        EXPECT_EQ(window->GetSelectedSlot(), c.learnable ? 0 : -1);
        EXPECT_EQ(window->ElementAt(CBattleTrainerWindow::kLearn)->IsVisible(), c.learnable);
        // Resets the window so that a selection made in one case does not reach the next.
        window->OnReset();
    }
}

TEST_F(TrainerWin, LearningPaysOnlyForWhatTheHeroLearned)
{
    struct SCase
    {
        const char* name;
        int32_t gold;
        bool heroCanLearn; // false: the hero has no caster, so AddSkill refuses
        bool select;       // false: a double click learns without a selection
        int32_t goldAfter;
        bool learned;
    };
    // The refusing hero comes last because it replaces the fixture's hero for the rest of the
    // test. In the double click case 250 less the price of 100 leaves 150.
    const SCase cases[] = {
        {"exact gold, selected", kTrainerTestPrice, true, true, 0, true},
        {"double click without selection", 250, true, false, 150, true},
        {"too little gold", kTrainerTestPrice - 1, true, false, kTrainerTestPrice - 1, false},
        {"the hero refuses the skill", 500, false, false, 500, false},
    };
    CTrainerWinSound sound;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!c.heroCanLearn)
        {
            // The new hero belongs to the same player, so the same profile would pay. Learned()
            // follows the reassigned pointer and therefore asks this hero too.
            hero = AddTestHero(battle, hero->GetPlayer(), D3DXVECTOR3(200.0f, 100.0f, 0.0f));
            hero->DestroyComponent(COMPONENT_CASTER);
            battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        }
        SetGold(c.gold);
        OpenWith({u"aura1"}, {});
        // Discards plays recorded up to here, leaving the later count to the purchase attempt
        // alone.
        sound.TakePlays();
        if (c.select)
        {
            Click(0, UIMSG_LEFT_CLICK);
            ASSERT_EQ(window->GetSelectedSlot(), 0);
            window->ElementAt(CBattleTrainerWindow::kLearn)
                ->FirePostHandler(window->ElementAt(CBattleTrainerWindow::kLearn)->GetElementId(), UIMSG_LEFT_CLICK,
                                  0.0f, nullptr, 0);
        }
        else
        {
            Click(0, UIMSG_LEFT_DOUBLE_CLICK);
        }
        // One play is expected in each case, refused attempts included, so the sound proves no
        // purchase; gold and skill are checked separately.
        EXPECT_EQ(sound.TakePlays(), 1);
        EXPECT_EQ(profile->GetGold(), c.goldAfter);
        EXPECT_EQ(Learned(u"aura1"), c.learned);
        EXPECT_EQ(window->GetSelectedSlot(), -1);
        // The events of the purchase refresh the open window: a bought skill is dimmed.
        CEventHandler::UpdateDelayedEvents(0.0f);
        if (c.learned)
        {
            EXPECT_EQ(Icon(0)->GetAlpha(), 0.5f);
        }
        // Without this the next case would meet aura1 as already known and be turned down for the
        // wrong reason.
        if (c.learned)
            hero->ForgetSkill(static_cast<int32_t>(HashName(u"aura1")), true);
        window->Hide();
    }
}

TEST_F(TrainerWin, HoveringASlotDescribesItsSkillWithATemporarySpell)
{
    auto* popup = new CBattleSkillsPopup(ui, 64);
    OpenWith({u"aura1", u"aura2"}, {});
    // Counted after opening, so that a difference later can come only from hovering.
    const int32_t spellsBefore = battle.Entities()->m_Spells.GetCount();
    struct SCase
    {
        const char* name;
        int32_t hovered; // -1: nothing
        uint32_t shown;
    };
    // Slot 4 lies in the second list's range, which is empty here, so a focused icon without a
    // skill must hide the popup just as no focus does.
    const SCase cases[] = {
        {"first slot", 0, HashName(u"aura1")},
        {"second slot", 1, HashName(u"aura2")},
        {"an empty slot", 4, 0},
        {"nothing", -1, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Focus stands in for the mouse; the window picks it up in the Update that follows.
        ui->SetFocus(c.hovered >= 0 ? Icon(c.hovered) : nullptr);
        window->Update(16.0f, nullptr, nullptr);
        EXPECT_EQ(window->GetShownSkill(), c.shown);
        EXPECT_EQ(popup->IsVisible(), c.shown != 0);
        if (c.shown != 0)
        {
            EXPECT_EQ(popup->GetSourceWindowId(), 30);
            ASSERT_NE(popup->GetSkill(), nullptr);
            EXPECT_EQ(popup->GetSkill()->id, c.shown);
        }
        // The spell used for the description must be gone when Update returns. A leftover one
        // would raise this count with the first hovered slot.
        EXPECT_EQ(battle.Entities()->m_Spells.GetCount(), spellsBefore);
    }
}
