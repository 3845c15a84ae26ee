// The unit label panel in a battle: which objects have a label and what it
// shows under the three options, the life value, the entrance's map key, and
// the parts hidden when the object projects outside the view.
#include "app/core/S2GUIRenderData.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraBase.h"
#include "cameras/CCameraManager.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/options/C2Options.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/game/C2UISoldierInfo.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CEntranceObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Holds what one GetObjectInfo call reported. Everything starts false, so a flag the call leaves
// untouched reads as not shown. The field order is also the order of the braces in the case table.
struct SLabelShown
{
    bool label = false;
    bool bar = false;
    bool value = false;
    bool name = false;
};

class SoldierInfoTest : public ::testing::Test
{
protected:
    // C2Options is one shared instance that outlives the fixture, so its three values are saved
    // before a test changes them. The enemy stands at the origin, the point UseCamera looks at.
    SoldierInfoTest()
    {
        C2Options* options = C2Options::GetInstance();
        m_saved[0] = options->ShowEnemyHPCsik;
        m_saved[1] = options->ShowAlliedHPCsik;
        m_saved[2] = options->ShowEnemyHitPoints;
        local = battle.AddPlayer();
        enemies = battle.AddPlayer(true);
        CBattleFixture::MakeEnemies(local, enemies);
        battle.SetLocalPlayer(local);
        hero = battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        // The battle knows the local hero by id; the summon cases give the same id to a soldier as
        // its master.
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        enemy = battle.AddSoldier(enemies, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        // The maximum is set first because the reset fills the life up to it: 40 of 40 is the full
        // health the cases start from.
        enemy->SetBaseMaxHealth(40);
        enemy->ResetHealthToMax();
    }
    // Puts the shared options back for later tests. The body runs before battle and harness are
    // destroyed, and the guard covers the tests that never called UseCamera.
    ~SoldierInfoTest() override
    {
        C2Options* options = C2Options::GetInstance();
        options->ShowEnemyHPCsik = m_saved[0];
        options->ShowAlliedHPCsik = m_saved[1];
        options->ShowEnemyHitPoints = m_saved[2];
        if (CCameraManager::HasInstance())
            CCameraManager::DestroyInstance();
    }

    static void SetOptions(bool enemyBars, bool alliedBars, bool enemyValues)
    {
        C2Options* options = C2Options::GetInstance();
        options->ShowEnemyHPCsik = enemyBars;
        options->ShowAlliedHPCsik = alliedBars;
        options->ShowEnemyHitPoints = enemyValues;
    }

    // Runs the label query under the current options and life, so both must be set before the
    // call. The usable flag is dropped; the text goes to the caller only when a string is passed.
    static SLabelShown Info(CActor* object, C2String* text = nullptr)
    {
        SLabelShown shown;
        C2String scratch;
        bool usable = false;
        shown.label = C2UISoldierInfo::GetObjectInfo(object, text != nullptr ? *text : scratch, usable, shown.bar,
                                                     shown.value, shown.name);
        return shown;
    }

    // A camera 100 units behind and above the origin, looking at it (z up).
    static void UseCamera()
    {
        CCameraManager* manager = CCameraManager::GetInstance();
        manager->SetCameraType(2);
        // On failure this leaves only the helper; the calling test goes on without the matrices.
        ASSERT_NE(manager->GetCamera(), nullptr);
        // The matrices are written straight into the camera's own parameters through the
        // reference, so nothing has to be set back.
        S2CameraParams& params = manager->GetCamera()->GetCameraParams();
        const D3DXVECTOR3 eye(0.0f, -100.0f, 100.0f);
        const D3DXVECTOR3 at(0.0f, 0.0f, 0.0f);
        const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
        D3DXMatrixLookAtLH(&params.mView, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&params.mProjection, 0.8f, 1920.0f / 1080.0f, 1.0f, 1000.0f);
    }

    // The render items the panel's parts queue in one draw; quads counts the pictures.
    int32_t DrawPanel(C2UISoldierInfo& panel, int32_t& quads)
    {
        CGameToGraphicsInterchangeData frame;
        // The frame lives on this function's stack. The harness must let go of it before the
        // return, or it would keep a dangling pointer.
        harness.UI().SetFrameData(&frame);
        panel.DrawContent();
        harness.UI().SetFrameData(nullptr);
        quads = 0;
        for (const S2GUIRenderData* item : UIHarness::Items(frame))
            quads += item->nKind == S2GUIRenderData::kKindQuad ? 1 : 0;
        // Counts items of every kind, so text lines are the difference between this number and
        // quads.
        return frame.GetGUIRenderData().GetCount();
    }

    CBattleFixture battle;
    UIHarness harness;
    CPlayer* local = nullptr;
    CPlayer* enemies = nullptr;
    CHero* hero = nullptr;
    CSoldier* enemy = nullptr;
    // Saved in the order enemy bars, allied bars, enemy hit points.
    bool m_saved[3] = {};
};

TEST_F(SoldierInfoTest, WhoHasALabelAndWhatItShows)
{
    CHero* companion = battle.AddHero(local, D3DXVECTOR3(50.0f, 0.0f, 0.0f), true);
    CSoldier* ally = battle.AddSoldier(local, D3DXVECTOR3(60.0f, 0.0f, 0.0f));
    // A unit of another player summoned by the local hero, and one summoned by an enemy.
    CPlayer* neutral = battle.AddPlayer();
    CSoldier* ourSummon = battle.AddSoldier(neutral, D3DXVECTOR3(70.0f, 0.0f, 0.0f));
    // The owner is neither the local player nor the enemy one, so the master id is what separates
    // this summon from the next.
    ourSummon->SetMasterSoldierId(hero->id);
    CSoldier* theirSummon = battle.AddSoldier(neutral, D3DXVECTOR3(80.0f, 0.0f, 0.0f));
    theirSummon->SetMasterSoldierId(enemy->id);
    struct Case
    {
        const char* what;
        CActor* object;
        bool enemyBars, alliedBars, enemyValues;
        float enemyLife;
        SLabelShown expected;
    };
    // An enemy gets its label from being hurt: 39 of 40 shows it, 40 of 40 does not. Allied units
    // at full health follow the allied option, while the hero's summon is labelled with all three
    // options off.
    const Case cases[] = {
        {"full-health enemy", enemy, true, true, true, 40.0f, {false, false, true, true}},
        {"hurt enemy", enemy, true, false, true, 39.0f, {true, true, true, false}},
        {"hurt enemy, no values", enemy, true, false, false, 39.0f, {true, true, false, false}},
        {"hurt enemy, enemy bars off", enemy, false, true, true, 39.0f, {false, false, true, true}},
        {"local hero", hero, true, true, true, 40.0f, {false, false, true, true}},
        {"companion, allied bars on", companion, false, true, false, 40.0f, {true, true, true, true}},
        {"companion, allied bars off", companion, true, false, true, 40.0f, {false, true, true, false}},
        {"own soldier, allied bars on", ally, false, true, false, 40.0f, {true, true, true, true}},
        {"summoned by the local hero", ourSummon, false, false, false, 40.0f, {true, true, true, true}},
        {"summoned by an enemy, full health", theirSummon, true, true, true, 40.0f, {false, false, true, true}},
        {"no object", nullptr, true, true, true, 40.0f, {false, false, true, true}},
    };
    for (const Case& c : cases)
    {
        // Options and the enemy's life carry over between rows, so each row sets them all again,
        // even when it asks about another object.
        SetOptions(c.enemyBars, c.alliedBars, c.enemyValues);
        enemy->SetHealth(c.enemyLife);
        const SLabelShown shown = Info(c.object);
        EXPECT_EQ(shown.label, c.expected.label) << c.what;
        // Without a label the other three flags mean nothing, so their values in such rows are
        // never compared.
        if (!c.expected.label)
            continue;
        EXPECT_EQ(shown.bar, c.expected.bar) << c.what;
        EXPECT_EQ(shown.value, c.expected.value) << c.what;
        EXPECT_EQ(shown.name, c.expected.name) << c.what;
    }
    SetOptions(true, true, true);
    // With every option on, the refusal comes from the object being the local hero. The factory
    // then returns null, which callers must expect.
    EXPECT_FALSE(C2UISoldierInfo::HasInfoFor(hero));
    EXPECT_EQ(C2UI::CreateSoldierInfoPanel(&harness.UI(), hero), nullptr);
}

TEST_F(SoldierInfoTest, EntranceLabelsNameTheTargetMap)
{
    struct Case
    {
        const char16_t* target;
        const char16_t* text;
    };
    // The map name is what follows the last backslash and precedes the semicolon:
    // "Maps\Forest\forest_01;gate" gives forest_01, which is placed between "Battle.GUI.Map." and
    // ".Name".
    const Case cases[] = {
        {u"Maps\\Forest\\forest_01;gate", u"Battle.GUI.Map.forest_01.Name"},
        {u"forest_02;gate", u"Battle.GUI.Map.forest_02.Name"},
        // Level data without either mark: the whole text is the key.
        {u"lair", u"Battle.GUI.Map.lair.Name"},
        {u"Maps\\Cave\\cave_03", u"Battle.GUI.Map.cave_03.Name"},
    };
    for (const Case& c : cases)
    {
        C2EntranceData record;
        record.target = c.target;
        // The entrance is never added to the battle; the pointer owns it for one round of the
        // loop.
        auto entrance = std::make_unique<CEntranceObject>(record);
        C2String text;
        EXPECT_TRUE(Info(entrance.get(), &text).label);
        EXPECT_EQ(text, C2String(c.text));
    }
}

TEST_F(SoldierInfoTest, ThePanelShowsTheLifeAndHidesOutsideTheView)
{
    SetOptions(true, false, true);
    // A fractional life shows that the value is rounded up: 12.2 reads 13, where rounding to the
    // nearest would give 12.
    enemy->SetHealth(12.2f);
    // The test owns the panel and deletes it at the end of its scope.
    std::unique_ptr<C2UISoldierInfo> panel(C2UI::CreateSoldierInfoPanel(&harness.UI(), enemy));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetObject(), enemy);
    EXPECT_EQ(panel->GetActionGlyph(), nullptr);
    UseCamera();

    int32_t quads = 0;
    EXPECT_EQ(DrawPanel(*panel, quads), 5);
    EXPECT_EQ(C2String(panel->GetValueText()->GetText()), C2String(u"13/40"));
    EXPECT_EQ(quads, 4); // the bar's four pictures; the fifth item is the value line
    EXPECT_TRUE(panel->GetBarBack()->IsVisible());
    EXPECT_TRUE(panel->GetValueText()->IsVisible());
    EXPECT_FALSE(panel->GetNameText()->IsVisible());
    // The bar sits 134 wide centred on the projected point, 5 above it.
    const C2Rect back = panel->GetBarLeft()->GetLayoutRect();
    // These offsets are measured from the left piece, whose rectangle back holds. The middle
    // starts at 12 and the right piece at 122, leaving 110 between them; 12 more reach the full
    // 134.
    EXPECT_EQ(panel->GetBarBack()->GetLayoutRect().left, back.left + 12);
    EXPECT_EQ(panel->GetBarRight()->GetLayoutRect().left, back.left + 122);

    // Behind the camera no part is drawn and the bar's pictures are hidden.
    enemy->SetPosition(D3DXVECTOR3(0.0f, -300.0f, 300.0f));
    // The enemy is now on the camera's view axis, about 283 units behind the eye. Dividing by the
    // negative depth would still land it in the middle of the screen, so only a check of the
    // depth's sign hides it.
    EXPECT_EQ(DrawPanel(*panel, quads), 0);
    // The same panel was visible a draw earlier, so these flags must have been switched off by the
    // second draw.
    EXPECT_FALSE(panel->GetBarBack()->IsVisible());
    EXPECT_FALSE(panel->GetBarFill()->IsVisible());
    EXPECT_FALSE(panel->GetBarLeft()->IsVisible());
    EXPECT_FALSE(panel->GetBarRight()->IsVisible());
}
} // namespace
