// The character sheet's rules: spending and taking back points, the reset
// mode and its gold, closing against Escape, and the attribute texts.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/NamedColors.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/support/BattleFixture.h"
#include "tests/ui/windows/battle/SheetTestTexts.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattleLowerRightWindow.h"
#include "ui/windows/battle/CBattleCharacterSheetWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Counts how often the layout would fill the sheet.
class CCharSheetTestWindow : public CBattleCharacterSheetWindow
{
public:
    using CBattleCharacterSheetWindow::CBattleCharacterSheetWindow;
    // Stands in for the fill, so no layout element is written. Tests read the counter before and
    // after an action and compare the difference.
    void UpdateValues() override { ++updates; }
    int32_t updates = 0;
};

// Finds an element by its index inside one window. Window id and index form a key, the manager
// turns the key into an element id, and the window is searched for that id. The result is null
// when the manager has no id for the key, so callers check it before the first use.
C2UIElement* CharSheetElement(C2Window* window, uint32_t index)
{
    C2UI* manager = window->GetManager();
    const uint32_t id = manager->GetElementId(MakeControlKey(window->GetWindowId(), index));
    return id == kNoElementId ? nullptr : window->FindElement(id);
}

// Copies by the stored length instead of stopping at a terminator, so a comparison covers the
// whole text including its colour tags.
std::u16string CharSheetUnits(const C2String& text)
{
    return std::u16string(UnitsOf(text), static_cast<size_t>(text.GetLength()));
}

// Builds the expected text with the same WrapInColorTag call the game offers, so the tests pin
// down the colour number and not how a tag is spelled.
std::u16string CharSheetColoured(const char16_t* text, int32_t colour)
{
    C2String wrapped(text);
    WrapInColorTag(wrapped, colour);
    return CharSheetUnits(wrapped);
}

// The interface sounds 4 (open and close) and 14 (a point) as tiny waves in a
// base folder of the test's own; the main core's audio manager posts to the
// command recorder, and the plays are read back as the preloaded ids.
class CCharSheetSounds
{
public:
    // Needs an existing main core. The order matters: the base directory moves first, the files
    // are written, and the recorder is attached before Register, because Register reads the
    // sound's id from the recorded creation command.
    CCharSheetSounds()
    {
        m_savedBase = GetBaseDirectory();
        // GetBaseDirectory returns a reference, so this changes the directory for the whole
        // process until the destructor puts the saved value back.
        GetBaseDirectory() = m_folder.GamePath(u"");
        audiotest::SWaveSpec format;
        format.nRate = 22050;
        format.data = std::vector<uint8_t>(64, 0);
        const std::vector<uint8_t> wave = audiotest::MakeWave(format);
        m_folder.MakeFolder("Sounds");
        m_folder.WriteFile("Sounds/Open.wav", std::string(wave.begin(), wave.end()));
        m_folder.WriteFile("Sounds/Point.wav", std::string(wave.begin(), wave.end()));
        // Paths looked up before the switch must not answer for the new folder.
        platform::ClearPathCache();
        CAudioSystemHandler::SetPoster(&audiotest::CCommandRecorder::Post);
        CAudioManager* audio = CMainCore::FindInstance()->GetAudioManager();
        EXPECT_NE(audio, nullptr);
        // A gtest ASSERT cannot be used in a constructor, hence the EXPECT above and this return.
        // Both ids then stay empty, and TakePlays skips empty ids.
        if (audio == nullptr)
            return;
        m_ids[0] = Register(audio, u"Sounds\\Open.wav", "Open.wav", 4);
        m_ids[1] = Register(audio, u"Sounds\\Point.wav", "Point.wav", 14);
    }
    // Drains the recorder so that no command is left for a later test, then undoes each global
    // change. The folder member is destroyed after this body, when the base directory no longer
    // points to it.
    ~CCharSheetSounds()
    {
        audiotest::CCommandRecorder::Take();
        CAudioSystemHandler::SetPoster(nullptr);
        GetBaseDirectory() = m_savedBase;
        platform::ClearPathCache();
    }

    // The preloaded ids played since the last call, in order.
    std::vector<int32_t> TakePlays()
    {
        std::vector<int32_t> plays;
        for (const std::string& line : audiotest::CCommandRecorder::Take())
        {
            for (int32_t i = 0; i < 2; ++i)
            {
                // The rfind from position 0 is a test for the start of the line. The space after
                // the id keeps id 1 from matching a line that begins with "154 12 ".
                if (!m_ids[i].empty() && line.rfind("154 " + m_ids[i] + " ", 0) == 0)
                    plays.push_back(i == 0 ? 4 : 14);
            }
        }
        return plays;
    }

private:
    // The manager's own id of the registered sound, read from its creation command.
    static std::string Register(CAudioManager* audio, const char16_t* path, const std::string& file, uint32_t id)
    {
        // Registering posts commands to the recorder. Taking them here yields the id and also
        // empties the recorder, so setup does not show up later as plays.
        EXPECT_TRUE(audio->RegisterPreloadedSound(C2String(path), id, true));
        std::string soundId;
        for (const std::string& line : audiotest::CCommandRecorder::Take())
        {
            // The id is the text after the last space, so a matching line that ends in " 12" gives
            // "12". The result stays empty if no line names the file.
            if (line.find(file) != std::string::npos)
                soundId = line.substr(line.rfind(' ') + 1);
        }
        return soundId;
    }

    TempFolder m_folder;
    C2String m_savedBase;
    // Index 0 holds the id of sound 4 and index 1 that of sound 14, the same order TakePlays uses
    // to translate back.
    std::string m_ids[2];
};

// Two heroes of one player stand in the battle and the first is the local one, which is the hero
// the sheet takes when it is shown. The second serves for events that must not concern the sheet.
class CharacterSheet : public ::testing::Test
{
protected:
    CharacterSheet()
    {
        C2ConstArray::RegisterGameConstants();
        profile = battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        other = AddTestHero(battle, own, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        sheet = new CCharSheetTestWindow(battle.UseUI(), 18);
    }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    CTestHero* other = nullptr;
    CCharSheetTestWindow* sheet = nullptr;
};
} // namespace

// Spending changes the hero at once, while the sheet records the difference per attribute. Taking
// back the same amount brings that record to zero and removes its entry.
TEST_F(CharacterSheet, FreePointsAreSpentAndTakenBackWithinOneOpening)
{
    hero->m_AbilityPoints = 3;
    sheet->Show(false);
    ASSERT_EQ(sheet->GetHero(), hero);
    struct SCase
    {
        int32_t amount;
        bool applied;
        int32_t freePoints;
        int32_t body;
        int32_t entries;
    };
    // The rows run in order on the same hero and build on each other. From 3 free points and body
    // 10, asking for 5 changes nothing, 3 gives body 13 with no point left, and -3 restores the
    // start.
    const SCase cases[] = {
        {5, false, 3, 10, 0},  // more than the free points
        {3, true, 0, 13, 1},
        {-3, true, 3, 10, 0},  // back to 0: the entry is erased
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(sheet->AddAttributePoints(0, c.amount), c.applied) << c.amount;
        EXPECT_EQ(hero->GetAbilityPoints(), c.freePoints) << c.amount;
        EXPECT_EQ(hero->GetBody(true), c.body) << c.amount;
        EXPECT_EQ(sheet->GetChanges().GetCount(), c.entries) << c.amount;
    }
    // Attributes run from 0 to 3, so index 4 is refused and costs no point.
    EXPECT_FALSE(sheet->AddAttributePoints(4, 1));
    EXPECT_EQ(hero->GetAbilityPoints(), 3);
}

TEST_F(CharacterSheet, OnlyPointsOfThisOpeningOrAResetComeBack)
{
    // Body is two above the neutral 10, but the sheet has no entry for those points, so outside
    // the reset mode they cannot come back.
    hero->body = 12; // spent before the sheet opened
    hero->m_AbilityPoints = 1;
    // Enough gold that the price of a reset does not decide the outcome of the checks below.
    profile->AddGold(5000);
    sheet->Show(false);
    EXPECT_FALSE(sheet->CanRemovePoint(0));
    ASSERT_TRUE(sheet->AddAttributePoints(1, 1));
    EXPECT_TRUE(sheet->CanRemovePoint(1)); // a point of this opening
    sheet->SetResetMode(true);
    EXPECT_TRUE(sheet->GetChanges().IsEmpty()); // the reset mode starts a fresh record
    EXPECT_TRUE(sheet->CanRemovePoint(0));
    // An attribute at its neutral value never loses a point; nor does an unknown one.
    EXPECT_FALSE(sheet->CanRemovePoint(2));
    // Indices just past both ends of the attribute range are answered with false, even in reset
    // mode.
    EXPECT_FALSE(sheet->CanRemovePoint(4));
    EXPECT_FALSE(sheet->CanRemovePoint(-1));
}

// Runs the same take-back twice, closing first with Hide and then with Escape. At 500 gold a
// point, two points cost 1,000 of the 1,200. Hide restores body 13 and leaves the gold alone;
// Escape keeps body 11 with 2 free points and leaves 200 gold.
TEST_F(CharacterSheet, ResetCostIsPaidOnlyOnEscapeAndNeverBeyondTheGold)
{
    for (const bool escape : {false, true})
    {
        hero->body = 13;
        hero->m_AbilityPoints = 0;
        // AddGold takes a difference, so the old balance is removed first to make the next line
        // give exactly 1,200 on both passes.
        profile->AddGold(-profile->GetGold());
        profile->AddGold(1200);
        sheet->Show(false);
        sheet->SetResetMode(true);
        ASSERT_TRUE(sheet->CanRemovePoint(0));
        sheet->AddAttributePoints(0, -1);
        ASSERT_TRUE(sheet->CanRemovePoint(0));
        sheet->AddAttributePoints(0, -1);
        // The cost is only a running total here. The points have already moved to the free ones,
        // but gold is taken when the change is committed.
        EXPECT_EQ(sheet->GetResetCost(), 1000);
        EXPECT_EQ(hero->GetAbilityPoints(), 2);
        // A third point would cost 1,500 in all, more than the 1,200 there are.
        EXPECT_FALSE(sheet->CanRemovePoint(0));
        if (escape)
            EXPECT_TRUE(sheet->OnEscape());
        else
            sheet->Hide();
        EXPECT_FALSE(sheet->IsVisible());
        // The argument true asks for the base value without modifiers, which is the part that
        // points change.
        EXPECT_EQ(hero->GetBody(true), escape ? 11 : 13) << "escape " << escape;
        EXPECT_EQ(hero->GetAbilityPoints(), escape ? 2 : 0) << "escape " << escape;
        EXPECT_EQ(profile->GetGold(), escape ? 200 : 1200) << "escape " << escape;
        EXPECT_TRUE(sheet->GetChanges().IsEmpty());
        EXPECT_FALSE(sheet->IsResetMode());
        // Closing lets go of the hero, so each Show picks up the local hero again.
        EXPECT_EQ(sheet->GetHero(), nullptr);
    }
}

TEST_F(CharacterSheet, AttributeTextsShowTheCurrentValueAgainstTheBase)
{
    CSheetTestTexts texts;
    hero->body = 12;
    // The modifiers change the current value and leave the base alone: body becomes 12 + 2 = 14
    // and dexterity 10 - 1 = 9.
    AddHeroModifier(hero, PROPERTY_BODY, MODIFIER_PRIORITY_BASE_FIX, 2.0f);
    AddHeroModifier(hero, PROPERTY_DEXTERITY, MODIFIER_PRIORITY_BASE_FIX, -1.0f);
    sheet->Show(false);
    struct SCase
    {
        int32_t attribute;
        const char16_t* value;
        int32_t colour;
    };
    // Colour 148 marks a value above its base, 149 one below and 141 an equal one. The unknown
    // attribute 7 reads as 0 in the equal colour.
    const SCase cases[] = {{0, u"14", 148}, {1, u"9", 149}, {2, u"10", 141}, {7, u"0", 141}};
    for (const SCase& c : cases)
        EXPECT_EQ(CharSheetUnits(sheet->GetAttributeText(c.attribute)), CharSheetColoured(c.value, c.colour))
            << "attribute " << c.attribute;
    EXPECT_EQ(sheet->GetAttributeValue(0, true), 12);
    EXPECT_EQ(sheet->GetAttributeValue(0, false), 14);

    // Bonuses from 14 - 10 = 4: melee 4 x 1 %, 4 x 5 hit points, 4 x 2 defence.
    EXPECT_EQ(CharSheetUnits(sheet->GetAttributeTooltip(0)),
              u"Body: 14 (12 + 2)\nmelee " + CharSheetColoured(u"+4%", 148) + u", hp " +
                  CharSheetColoured(u"+20", 148) + u", defence " + CharSheetColoured(u"+8", 148));
    // The bonus is 9 - 10 = -1. Bonuses keep colour 148 even when negative, unlike the value
    // itself, and the sum is written with a plus sign before the negative part.
    EXPECT_EQ(CharSheetUnits(sheet->GetAttributeTooltip(1)),
              u"Dexterity: 9 (10 + -1)\nranged " + CharSheetColoured(u"-1%", 148) + u", dodge " +
                  CharSheetColoured(u"-1", 148));
    // A popup text whose placeholders do not take the bonuses is shown as written.
    EXPECT_EQ(CharSheetUnits(sheet->GetAttributeTooltip(2)), u"Willpower: 10 (10 + 0)\nmana %d, spells %s");
    // An unknown attribute has no name and no popup text, yet the fixed parts of the tooltip,
    // zeros and line break included, are still written.
    EXPECT_EQ(CharSheetUnits(sheet->GetAttributeTooltip(9)), u": 0 (0 + 0)\n");
}

TEST_F(CharacterSheet, OpenSheetFollowsItsHeroAndHidesWithoutOne)
{
    sheet->Show(false);
    const int32_t opened = sheet->updates;
    struct SCase
    {
        int32_t event;
        uint64_t parameter;
        bool refreshes;
    };
    // Events 16 and 23 are raised with the id of the sheet's own hero and refresh it. Event 17
    // carries the other hero's id, while 9 and 6 leave this sheet alone.
    const SCase cases[] = {{5, 0, true},   {16, hero->id, true}, {23, hero->id, true},
                           {17, other->id, false}, {9, hero->id, false}, {6, 0, false}};
    for (const SCase& c : cases)
    {
        const int32_t before = sheet->updates;
        // The counter is read right after this call, so the test relies on events being delivered
        // before RaiseEvent returns.
        CEventHandler::RaiseEvent(static_cast<E2Event>(c.event), c.parameter);
        EXPECT_EQ(sheet->updates - before, c.refreshes ? 1 : 0) << "event " << c.event;
    }
    EXPECT_GT(opened, 0);

    // The panels exclude each other.
    sheet->TogglePanel(true);
    // True switches panel A and false panel B. Opening B here closes A, and the second call with
    // false closes B again, leaving neither open.
    sheet->TogglePanel(false);
    EXPECT_FALSE(sheet->IsPanelAOpen());
    EXPECT_TRUE(sheet->IsPanelBOpen());
    sheet->TogglePanel(false);
    EXPECT_FALSE(sheet->IsPanelBOpen());

    // No hero belongs to id 0, so the refresh finds nothing to show and hides the sheet.
    battle.Battle()->SetLocalHeroId(0);
    sheet->Refresh(false);
    EXPECT_FALSE(sheet->IsVisible());
}

TEST_F(CharacterSheet, OpeningClosingAndEachPointAreHeard)
{
    // Must exist before the sheet is shown, or the opening sound would not be recorded.
    CCharSheetSounds sounds;
    hero->m_AbilityPoints = 1;
    sheet->Show(false);
    EXPECT_EQ(sounds.TakePlays(), std::vector<int32_t>{4});
    sheet->AddAttributePoints(3, 1);
    EXPECT_EQ(sounds.TakePlays(), std::vector<int32_t>{14});
    sheet->AddAttributePoints(3, 1); // refused: no point left
    EXPECT_TRUE(sounds.TakePlays().empty());
    sheet->Hide();
    EXPECT_EQ(sounds.TakePlays(), std::vector<int32_t>{4});
}

TEST_F(CharacterSheet, OpeningHidesTheLevelUpMarkersOfTheLowerRightPanel)
{
    auto* panel = new CBattleLowerRightWindow(battle.UseUI(), 8);
    // The sheet gets no pointer to the panel; adding the panel to the battle is what lets opening
    // the sheet reach it.
    battle.Battle()->AddWindow(panel);
    for (const uint32_t index : {25u, 26u})
    {
        C2UIElement* marker = CharSheetElement(panel, index);
        ASSERT_NE(marker, nullptr) << index;
        // The markers are switched on by hand and checked, because a marker hidden from the start
        // would make the final check pass without proving anything.
        marker->SetProperty(UIProp::Visible, 0.0f, nullptr, 1);
        ASSERT_TRUE(marker->IsVisible()) << index;
    }
    sheet->Show(false);
    for (const uint32_t index : {25u, 26u})
        EXPECT_FALSE(CharSheetElement(panel, index)->IsVisible()) << index;
}

// Each row is a sequence of steps after opening in reset mode. The bookkeeping is checked after
// every step and the final state once the sheet has closed.
TEST_F(CharacterSheet, ATakeBackIsPaidInFullOrUndoneWhateverEndsTheReset)
{
    constexpr int32_t kStartGold = 1200;
    enum EStep
    {
        TakeBackTwo,   // two old body points in reset mode: 1,000 gold
        SpendElsewhere, // 1,000 gold go at a vendor while the sheet stays open
        // Leaving the mode keeps the pending take-backs; the way the sheet is closed afterwards
        // still decides whether they are paid or undone.
        LeaveMode,
        Escape,
        Close,
        RefreshAndClose,
        Accept, // the point-reset window's confirmation
    };
    struct SCase
    {
        const char* name;
        std::vector<EStep> steps;
        int32_t body;
        int32_t gold;
    };
    // Body 11 means the take-back was kept and 13 that it was undone. A final 200 gold comes from
    // 1,000 spent either on the reset or elsewhere, so body and gold must be read together. Every
    // row ends with a closing step, so the next one opens afresh.
    const SCase cases[] = {
        {"paid escape", {TakeBackTwo, Escape}, 11, 200},
        {"unpaid escape", {TakeBackTwo, SpendElsewhere, Escape}, 13, 200},
        {"close", {TakeBackTwo, Close}, 13, 1200},
        {"paid accept", {TakeBackTwo, Accept, RefreshAndClose}, 11, 200},
        {"unpaid accept", {TakeBackTwo, SpendElsewhere, Accept, Close}, 13, 200},
        {"refresh and close", {TakeBackTwo, RefreshAndClose}, 13, 1200},
        {"mode left, then escape", {TakeBackTwo, LeaveMode, Escape}, 11, 200},
        {"mode left, then close", {TakeBackTwo, LeaveMode, Close}, 13, 1200},
        {"mode left, unpaid escape", {TakeBackTwo, LeaveMode, SpendElsewhere, Escape}, 13, 200},
    };
    for (const SCase& c : cases)
    {
        hero->body = 13;
        hero->m_AbilityPoints = 0;
        profile->AddGold(-profile->GetGold());
        profile->AddGold(kStartGold);
        sheet->Show(false);
        sheet->SetResetMode(true);
        int32_t spentElsewhere = 0;
        for (const EStep step : c.steps)
        {
            switch (step)
            {
            case TakeBackTwo:
                ASSERT_TRUE(sheet->AddAttributePoints(0, -2)) << c.name;
                break;
            case SpendElsewhere:
                profile->AddGold(-1000);
                spentElsewhere += 1000;
                break;
            case LeaveMode:
                sheet->SetResetMode(false);
                break;
            case Escape:
                EXPECT_TRUE(sheet->OnEscape()) << c.name;
                break;
            case Close:
                sheet->Hide();
                break;
            case RefreshAndClose:
                sheet->RefreshAndClose();
                break;
            case Accept:
                // Settles the pending points without closing the sheet. Once paid, nothing is
                // pending any more, so the RefreshAndClose that follows has nothing to undo and
                // body stays 11.
                sheet->CommitAttributeChanges();
                break;
            }
            // Every point away from 13 is either still pending (free to undo)
            // or paid for at 500 gold; the free points follow the body.
            int32_t pending = 0;
            // Entries below zero are points taken back and not yet settled; an entry of -2 counts
            // as 2 pending.
            for (const auto& [stat, entry] : sheet->GetChanges())
                pending += entry < 0 ? -entry : 0;
            // After TakeBackTwo, 2 points are taken back and 2 pending, so 0 gold is paid. A paid
            // escape leaves none pending and gives 1,200 - 0 - 200 = 1,000, which is 500 x 2. An
            // unpaid one restores body 13, and 1,200 - 1,000 - 200 = 0.
            const int32_t takenBack = 13 - hero->GetBody(true);
            const int32_t paid = kStartGold - spentElsewhere - profile->GetGold();
            EXPECT_EQ(paid, 500 * (takenBack - pending)) << c.name << " step " << step;
            EXPECT_EQ(hero->GetAbilityPoints(), takenBack) << c.name << " step " << step;
        }
        EXPECT_FALSE(sheet->IsVisible()) << c.name;
        EXPECT_TRUE(sheet->GetChanges().IsEmpty()) << c.name;
        EXPECT_EQ(hero->GetBody(true), c.body) << c.name;
        EXPECT_EQ(profile->GetGold(), c.gold) << c.name;
    }
}
