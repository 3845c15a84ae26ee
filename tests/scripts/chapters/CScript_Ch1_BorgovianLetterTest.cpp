// The letter remark: the skills window open, the local hero at level 2 or
// more and no aggressive enemy near; then the banter once, and the end.
#include "scripts/chapters/CScript_Ch1_BorgovianLetter.h"

#include "tests/scripts/chapters/support/VillagePlaces.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

namespace
{
// The test meets the script's conditions one after another and calls Update after each change:
// true means that it still waits, false that it has played the remark and is finished. The window
// here has no behaviour of its own and only gives the script something to find open or closed.
class CLetterSkillsWindow : public C2Window
{
public:
    // Takes the id from the script itself, so the window is the one that the script looks for.
    explicit CLetterSkillsWindow(C2UI* manager) : C2Window(manager, CScript_Ch1_BorgovianLetter::kSkillsWindowId) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
};
} // namespace

TEST(CScript_Ch1_BorgovianLetter, TheLetterWaitsForTheOpenWindowALevelAndAQuietMoment)
{
    SideQuestWorld world({"dialogue_letter"});
    auto* skills = new CLetterSkillsWindow(world.battle.UseUI());
    world.battle.Battle()->AddWindow(skills);
    CScript_Ch1_BorgovianLetter script;

    // Each step leaves one condition unmet: here the window is open and only the level is missing,
    // and next the level is reached but the window is hidden.
    skills->Show(false);
    EXPECT_TRUE(script.Update()) << "level 1";
    world.own->LevelUp(1);
    ASSERT_EQ(world.own->GetLevel(), 2);
    skills->Hide();
    EXPECT_TRUE(script.Update()) << "the window is closed";
    EXPECT_FALSE(world.BanterAsked(u"dialogue_letter"));
    skills->Show(false);

    // An aggressive enemy among the seen enemies holds the remark back.
    CPlayer* enemies = world.battle.AddPlayer(true);
    CBattleFixture::MakeEnemies(enemies, world.local);
    CSoldier* enemy = world.battle.AddSoldier(enemies, D3DXVECTOR3(110.0f, 100.0f, 0.0f));
    enemy->SetSoldierFlag(SOLDIERFLAG_AGGRESSIVE, true, -1.0f, true);
    world.battle.Battle()->SetSightTime(enemy->id, 1000.0f);
    // Makes sure that the enemy counts as near and aggressive, so the wait that follows can be put
    // down to it.
    ASSERT_TRUE(IsAggressiveEnemyNear(world.own));
    EXPECT_TRUE(script.Update());
    EXPECT_FALSE(world.BanterAsked(u"dialogue_letter"));
    // Only the flag is cleared; the enemy stays in place and in sight, so its mere presence does
    // not hold the remark back.
    enemy->SetSoldierFlag(SOLDIERFLAG_AGGRESSIVE, false, -1.0f, true);
    EXPECT_FALSE(script.Update()) << "plays and ends";
    EXPECT_TRUE(world.BanterAsked(u"dialogue_letter"));
    EXPECT_TRUE(world.Calls("Send", EGCM_PLAY_BANTER).empty()) << "the letter is not sent";
    EXPECT_TRUE(world.Calls("SendToPeer", EGCM_PLAY_BANTER).empty());
}

TEST(CScript_Ch1_BorgovianLetter, AClientWithoutItsHeroWaits)
{
    SideQuestWorld world({"dialogue_letter"});
    auto* skills = new CLetterSkillsWindow(world.battle.UseUI());
    world.battle.Battle()->AddWindow(skills);
    skills->Show(false);
    // Id 0 leaves the battle without a local hero. Update must then return true, because false
    // would end the script before the hero is there.
    world.battle.Battle()->SetLocalHeroId(0);
    CScript_Ch1_BorgovianLetter script;
    EXPECT_TRUE(script.Update());
    EXPECT_FALSE(world.BanterAsked(u"dialogue_letter"));
}
