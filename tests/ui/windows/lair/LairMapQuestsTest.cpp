// The lair map's quest lines: the markers whose route from the map being
// played passes through an area, one line per quest in marker order, with
// three quests read from a quest folder of the test's own.
#include "ui/windows/lair/CBattleMultiEntranceWindow.h"

#include "app/core/MainWindowState.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "gamedata/state/C2QuestData.h"
#include "quests/CQuestManager.h"
#include "tests/foundation/TempFolder.h"
#include "tests/quests/support/QuestMapWorld.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIPopup.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "world/interactions/CInteraction_MultiEntrance.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The quests carry nothing but a level, since the tests need only their names.
constexpr const char* kLairMapQuestFile = "Q1\n{\nLevel=1\n}\nQ2\n{\nLevel=1\n}\nQ3\n{\nLevel=1\n}\n";

// Runs the multi-entrance window on a small net of maps. The base directory points into the
// temporary folder for the duration of a test, so quests come from the file written here. Each
// test then adds markers, uses an entrance and reads the tooltips and marks.
class LairMapQuests : public QuestMapWorld
{
protected:
    void SetUp() override
    {
        C2ConstArray::RegisterGameConstants();
        m_savedBase = GetBaseDirectory();
        // Switched before the base class sets up and before LoadQuests, because both the written
        // path and the loading depend on it. The file goes below game/, the folder named here.
        GetBaseDirectory() = m_folder.GamePath(u"game\\");
        m_folder.WriteFile("game/Cfg/Quests/LairMap/quests.cfg", kLairMapQuestFile);
        QuestMapWorld::SetUp();
        profile->QuestManager->LoadQuests(u"LairMap");
        // Stops at once if the folder was not read; without the quests, later text comparisons
        // would fail for a misleading reason.
        ASSERT_EQ(profile->QuestManager->GetQuests().GetCount(), 3);
        g_bGamepadEnabled = false;
        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.PlayAsLocalUser(hero);
        window = new CBattleMultiEntranceWindow(battle.UseUI(), 44);
        battle.Battle()->AddWindow(window);
        // Here -> terep_belvaros -> terep_viztisztito_1; Here -> terep_gyarnegyed.
        AddLiveEntrance(u"terep_belvaros;a", 10.0f, 10.0f, true, u"west");
        AddLiveEntrance(u"terep_gyarnegyed;b", 20.0f, 10.0f, true, u"east");
        AddEntrance(Map(u"terep_belvaros"), u"terep_viztisztito_1;x");
        Map(u"terep_viztisztito_1");
        Map(u"terep_gyarnegyed");
    }
    // The base directory is global and would otherwise still point to this test's temporary folder
    // in the tests that follow.
    void TearDown() override { GetBaseDirectory() = m_savedBase; }

    // Markers are appended, so the order of the calls is the marker order in which the tooltip
    // lists its quests.
    void Mark(const char16_t* quest, const char16_t* map, int32_t kind = 2)
    {
        C2QuestMarkerData& marker = profile->QuestMarkers.AddInPlace();
        marker.questName = quest;
        marker.mapName = map;
        marker.markKind = kind;
    }
    // The lines of button i's tooltip after its area's name.
    std::u16string QuestLines(int32_t i)
    {
        auto* tooltip =
            static_cast<C2UIPopup*>(window->ElementAt(CBattleMultiEntranceWindow::kFirstButton + i)->GetTooltip());
        const std::u16string shown = tooltip != nullptr ? std::u16string(ViewOf(tooltip->GetPopupText())) : std::u16string();
        // The break itself is kept, so one quest reads as a newline plus its name. A missing
        // tooltip and a tooltip with only the area's name both give an empty string.
        const size_t firstBreak = shown.find(u'\n');
        return firstBreak == std::u16string::npos ? std::u16string() : shown.substr(firstBreak);
    }
    // Marks and buttons are numbered alike: mark i belongs to the area of button i.
    bool MarkShown(int32_t i)
    {
        return window->ElementAt(CBattleMultiEntranceWindow::kFirstQuestMark + i)->IsVisible();
    }

    TempFolder m_folder;
    C2String m_savedBase;
    CHero* hero = nullptr;
    CBattleMultiEntranceWindow* window = nullptr; // the interface owns it
};
} // namespace

TEST_F(LairMapQuests, OneLinePerQuestOnTheAreasItsRoutePasses)
{
    Mark(u"Q1", u"terep_viztisztito_1");
    Mark(u"q1", u"terep_belvaros"); // the same quest again, in another letter case
    Mark(u"Q2", u"terep_gyarnegyed");
    Mark(u"Q3", u"terep_viztisztito_1");
    Mark(u"Q2", u"Here");                // on the map being played: nowhere
    Mark(u"Q3", u"terep_gyarnegyed", 0); // kind 0 marks nothing
    Mark(u"Q3", u"nowhere");             // no route
    // Buttons follow the order of this list. Q1 and Q3 point to terep_viztisztito_1, which is
    // reached through terep_belvaros, so they appear at button 0. The last area is
    // terep_viztisztito_2, a different map that no marker leads to.
    CInteraction_MultiEntrance entrance(C2String(u"terep_belvaros;a,terep_gyarnegyed;b,terep_viztisztito_2"));
    entrance.Interact(hero);
    ASSERT_TRUE(window->IsVisible());
    EXPECT_EQ(QuestLines(0), u"\nquests.Q1.name\nquests.Q3.name") << "Q1 once, then Q3, in marker order";
    EXPECT_EQ(QuestLines(1), u"\nquests.Q2.name");
    EXPECT_EQ(QuestLines(2), u"") << "nothing lies on or beyond it";
    EXPECT_TRUE(MarkShown(0));
    EXPECT_TRUE(MarkShown(1));
    EXPECT_FALSE(MarkShown(2));
    // The mark stands at the area's position moved by (25, 15).
    const C2Rect& mark = window->ElementAt(CBattleMultiEntranceWindow::kFirstQuestMark)->GetLayoutRect();
    // Only the difference between the two rectangles is checked, so the area itself may be moved
    // without breaking the test.
    const C2Rect& button = window->ElementAt(CBattleMultiEntranceWindow::kFirstButton)->GetLayoutRect();
    EXPECT_EQ(mark.left - button.left, 25);
    EXPECT_EQ(mark.top - button.top, 15);
}

TEST_F(LairMapQuests, AMarkerWhoseQuestIsGoneAddsAnEmptyLine)
{
    // No quest of this name was loaded, but the marker's map can be reached.
    Mark(u"Gone", u"terep_gyarnegyed");
    Mark(u"Q2", u"terep_gyarnegyed");
    CInteraction_MultiEntrance entrance(C2String(u"terep_gyarnegyed;b,terep_belvaros;a"));
    entrance.Interact(hero);
    ASSERT_TRUE(window->IsVisible());
    // The first break opens the nameless line of the missing quest and the second starts the line
    // of Q2. The marker thus keeps its place in the order.
    EXPECT_EQ(QuestLines(0), u"\n\nquests.Q2.name");
    // Here button 0 is terep_gyarnegyed, as the list above names it first. No marker leads to
    // terep_belvaros, so its mark stays hidden.
    EXPECT_TRUE(MarkShown(0));
    EXPECT_FALSE(MarkShown(1));
}
