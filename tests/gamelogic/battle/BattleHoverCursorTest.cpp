// The battle core's cursor and hover label, picked as the frame picks: the
// selector looks from a camera above the level through a cursor held at the
// screen's centre, which shows the ground point (500, 500).
#include "app/main/CMainCore.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIPopup.h"
#include "ui/C2Window.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "foundation/GetText.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction.h"
#include "world/interactions/CInteraction_Entrance.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The same two sizes feed the battle's screen size, the cursor source and the camera, so the
// cursor at (640, 360) is the middle of the view in all three.
constexpr float kHoverWidth = 1280.0f;
constexpr float kHoverHeight = 720.0f;
// The camera looks straight at this point and the test objects are placed on it, so whatever
// stands here is what the centred cursor meets.
const D3DXVECTOR3 kUnderCursor(500.0f, 500.0f, 0.0f);

// Installed through SetCursorSource, so the selector reads a fixed position and no test depends on
// a real mouse.
void HoverCentreCursor(float& x, float& y)
{
    x = kHoverWidth * 0.5f;
    y = kHoverHeight * 0.5f;
}

class CHoverHero : public CHero
{
public:
    CHoverHero(const CHeroProperties& hero, const CSoldierProperties& soldier) : CHero(hero, soldier) {}
    // Writes the member directly, so a test can switch sets without giving the hero weapons.
    void SetFirstWeaponSetForTest(bool first) { m_FirstWeaponSet = first; }
};

class CHoverInteraction : public CInteraction
{
public:
    CHoverInteraction() : CInteraction(INTERACTION_TALK, 100.0f) {}
    // Does nothing, because these tests need only an interaction that is present, not one that is
    // carried out.
    void Interact(CSoldier*) override {}
};

class CKindElement : public C2UIElement
{
public:
    // Sets the kind directly; the cursor tells interface elements apart by it.
    explicit CKindElement(int32_t kind) { m_nKind = kind; }
};

// A window that holds the input while shown modal, as the game menu does.
class CHoldingWindow : public C2Window
{
public:
    using C2Window::C2Window;
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
};

class BattleHoverCursor : public ::testing::Test
{
protected:
    BattleHoverCursor()
    {
        battle.Core()->SetScreenSize(static_cast<int32_t>(kHoverWidth), static_cast<int32_t>(kHoverHeight));
        own = battle.AddPlayer();
        foe = battle.AddPlayer();
        other = battle.AddPlayer();
        CBattleFixture::MakeEnemies(own, foe);
        battle.SetLocalPlayer(own);
        battle.SetHumanPlayer(own);
        // The hero stands at y = 300, 200 units short of the point under the cursor, so the pick
        // never meets the hero itself.
        hero = new CHoverHero(CHeroProperties(), battle.SoldierType(u"hoverhero", true));
        battle.AddUnit(hero, own, D3DXVECTOR3(500.0f, 300.0f, 0.0f));
        C2Selector::SetCursorSource(&HoverCentreCursor);
        selector = C2Selector::GetInstance();
        S2CameraParams camera;
        // The eye is 300 units off the target in y as well as 1500 above it. Straight above, the
        // view direction would be parallel to the up vector (0, 0, 1) and the view would have no
        // defined orientation.
        camera.vEye = D3DXVECTOR3(500.0f, 200.0f, 1500.0f);
        camera.vTarget = kUnderCursor;
        camera.vUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
        camera.fAspect = kHoverWidth / kHoverHeight;
        camera.DeriveView(kHoverWidth * 0.5f, kHoverHeight * 0.5f, kHoverWidth, kHoverHeight);
        selector->SetCameraParams(camera);
        selector->SetControlledSoldier(hero->id);
        // A global flag, cleared here and again in the destructor so that no test inherits it from
        // another.
        PointerOverUI = false;
    }
    ~BattleHoverCursor() override
    {
        // A popup is a local of its test body and is already gone when this runs, so the battle
        // has to let go of the pointer before it is torn down itself. Removing the cursor source
        // and the selector instance gives the next test a fresh pick.
        battle.UsePopup(nullptr);
        PointerOverUI = false;
        C2Selector::SetCursorSource(nullptr);
        C2Selector::DestroyInstance();
    }

    // The selector's pick of this frame, then the cursor.
    int32_t Cursor()
    {
        // The pick comes first: RunCursor judges what the selector last found, so without this
        // update it would see the scene as it was before the test's changes.
        selector->Update(16.0f, nullptr);
        return battle.RunCursor();
    }
    void Hover()
    {
        selector->Update(16.0f, nullptr);
        battle.RunHoverInfo();
    }
    CSoldier* UnderCursor(CPlayer* player)
    {
        CBattleFixture::SSoldierOptions options;
        // A box around the cursor's ground point, big enough for the centre ray to meet it.
        options.size = D3DXVECTOR3(20.0f, 20.0f, 60.0f);
        return battle.AddSoldier(player, kUnderCursor, options);
    }

    CBattleFixture battle;
    CPlayer* own = nullptr;
    CPlayer* foe = nullptr;
    CPlayer* other = nullptr;
    CHoverHero* hero = nullptr;
    C2Selector* selector = nullptr;
};

TEST_F(BattleHoverCursor, TheGroundShowsWhereTheHeroMayWalk)
{
    struct Case
    {
        char quad; // the net's quad under the cursor
        bool cinematic;
        int32_t cursor;
    };
    // Open ground gives 3, while a blocked quad and a quad without ground both give 11. Cinematic
    // mode gives 0 even over open ground.
    const Case cases[] = {{'.', false, 3}, {'#', false, 11}, {' ', false, 11}, {'.', true, 0}};
    for (const Case& c : cases)
    {
        std::vector<std::string> rows(20, std::string(20, '.'));
        // Row 10 and column 10 at 50 units a quad lie at (500, 500), the point under the cursor;
        // the other quads stay open.
        rows[10][10] = c.quad;
        battle.UseNet(rows, 50.0f);
        selector->SetControlledSoldier(hero->id); // a new net resets the selector
        battle.Battle()->SetCinematicMode(c.cinematic, false, c.cinematic);
        EXPECT_EQ(Cursor(), c.cursor) << "quad '" << c.quad << "'" << (c.cinematic ? " cinematic" : "");
        battle.Battle()->SetCinematicMode(false, false, false);
    }
}

TEST_F(BattleHoverCursor, AHostileSoldierShowsTheAttackOfTheWeaponSet)
{
    UnderCursor(foe);
    EXPECT_EQ(Cursor(), 5);
    // Only the weapon set changes between the two checks, so the step from 5 to 12 comes from it
    // alone.
    hero->SetFirstWeaponSetForTest(false);
    EXPECT_EQ(Cursor(), 12);
    // A soldier that is no enemy and no one's to select shows the ground.
    hero->SetFirstWeaponSetForTest(true);
    // The flag goes on the hero, not on the soldier under the cursor. The two players are still
    // enemies, yet the cursor falls back to 3, the value for walkable ground.
    hero->SetSoldierFlag(SOLDIERFLAG_GHOST, true, -1.0f, true);
    EXPECT_EQ(Cursor(), 3);
}

TEST_F(BattleHoverCursor, APendingSpellShowsWhetherTheUnitUnderTheCursorIsAccepted)
{
    C2Skill* skill = battle.AddSkill(u"hoverbolt");
    CCastTarget target;
    target.castTarget = CAST_TARGET_SOLDIER;
    target.targetSoldierSide = TARGET_SIDE_ENEMY;
    // The skill accepts one kind of target, an enemy soldier, so bare ground must be refused and
    // the foe's soldier accepted.
    skill->castTargets.Add(target);
    SBattleInfo pending;
    pending.Mode = 3;
    pending.Spell = battle.Learn(hero, skill);
    battle.Battle()->SetPendingAction(pending);
    EXPECT_EQ(Cursor(), 8); // nothing under the cursor
    UnderCursor(foe);
    EXPECT_EQ(Cursor(), 7);
}

TEST_F(BattleHoverCursor, TheInterfaceUnderTheMouseShowsSelectOnlyForItsLootLabels)
{
    UnderCursor(foe);
    C2UI* ui = battle.UseUI();
    struct Case
    {
        int32_t kind;
        int32_t cursor;
    };
    // Kind 30 gives 6, the cursor an entrance also gets; kind 1 stands for the other elements and
    // gives 1. A hostile soldier is under the cursor throughout, so both results show that the
    // interface wins over the world.
    for (const Case c : {Case{30, 6}, Case{1, 1}})
    {
        CKindElement element(c.kind);
        ui->SetFocus(&element);
        EXPECT_EQ(battle.RunCursor(), c.cursor) << "element kind " << c.kind;
        // The element dies at the end of this pass, so the focus must be dropped first or the
        // interface would keep a dangling pointer.
        ui->SetFocus(nullptr);
    }
    // With the focus gone the soldier behind the interface counts again and gives the attack
    // cursor.
    EXPECT_EQ(Cursor(), 5);
}

TEST_F(BattleHoverCursor, TheLabelFollowsTheObjectUnderTheMouseAndGoesWithIt)
{
    C2UIPopup popup;
    battle.UsePopup(&popup);
    // This player is neither the local player nor, so far, an enemy, which is what lets the label
    // appear.
    CSoldier* friendly = UnderCursor(other);
    friendly->SetInteraction(new CHoverInteraction());
    Hover();
    EXPECT_EQ(battle.Battle()->GetHoveredObject().id, friendly->id);
    EXPECT_TRUE(popup.IsVisible());
    C2String name;
    friendly->GetDisplayName(name);
    EXPECT_EQ(std::u16string(popup.GetPopupText().GetBuffer()), std::u16string(name.GetBuffer()));

    // A hostile soldier's interaction gives no label.
    other->AddEnemyPlayer(own);
    // Enmity is entered on both players, so the pair is hostile from either side.
    own->AddEnemyPlayer(other);
    Hover();
    EXPECT_EQ(battle.Battle()->GetHoveredObject().id, 0u);
    EXPECT_FALSE(popup.IsVisible());

    // Nothing registered under the mouse: the popup hides and nothing is hovered.
    popup.SetVisible(true);
    friendly->SetPosition(D3DXVECTOR3(900.0f, 900.0f, 0.0f));
    friendly->UpdatePlacement(false);
    Hover();
    EXPECT_EQ(battle.Battle()->GetHoveredObject().id, 0u);
    EXPECT_FALSE(popup.IsVisible());
}

TEST_F(BattleHoverCursor, AnEntranceIsLabelledWithTheMapBetweenTheLastBackslashAndTheSemicolon)
{
    C2UIPopup popup;
    battle.UsePopup(&popup);
    auto entrance = std::make_unique<CActor>(EID_ENTRANCE);
    entrance->SetPosition(kUnderCursor);
    entrance->SetSize(D3DXVECTOR3(20.0f, 20.0f, 60.0f));
    // From this path the label takes "Glade": the text after the last backslash is "Glade;North",
    // and the semicolon cuts off the rest. That name goes into the middle of the text key checked
    // below.
    entrance->SetInteraction(new CInteraction_Entrance(C2String(u"Maps\\Forest\\Glade;North"), 0, false, true, false));
    Hover();
    EXPECT_EQ(battle.Battle()->GetHoveredObject().id, entrance->id);
    EXPECT_EQ(std::u16string(popup.GetPopupText().GetBuffer()), std::u16string(GetText(u"Battle.GUI.Map.Glade.Name")));
    EXPECT_EQ(Cursor(), 6);
}
} // namespace

TEST_F(BattleHoverCursor, NoLabelWhileAWindowHoldsTheInput)
{
    C2UIPopup popup;
    battle.UsePopup(&popup);
    CSoldier* friendly = UnderCursor(other);
    friendly->SetInteraction(new CHoverInteraction());
    auto* menu = new CHoldingWindow(battle.UseUI(), 47);
    menu->Show(true);
    // Without a modal window the hidden popup below would prove nothing, so the test stops here if
    // the window did not take the input.
    ASSERT_TRUE(battle.UseUI()->IsModalActive());
    Hover();
    EXPECT_FALSE(popup.IsVisible());
    menu->Hide();
    // The soldier and the cursor have not moved, so the label that now appears shows that the
    // window alone held it back.
    Hover();
    EXPECT_TRUE(popup.IsVisible());
    EXPECT_EQ(battle.Battle()->GetHoveredObject().id, friendly->id);
}
