/*
 * Offers a fallen hero three ways back: on the spot, at the checkpoint or in town. The death event
 * of the local hero opens the window, and OnShow has UpdateOptions work out which buttons are
 * enabled and what each costs. The game mode lobby, a running boss fight, the lair and a scripted
 * query all have a say in that. A click computes the price again, takes the gold, sends the chosen
 * option to the game control and closes the window. Closing it in another way charges nothing and
 * sends no option.
 */
#include "ui/windows/battle/BattleCaptionStyle.h"
#include "ui/windows/mouse/MouseCaptionStyle.h"
#include "ui/windows/lair/CBattleRespawnWindow.h"

#include "ai/CBossfight.h"
#include "ai/CBossfightManager.h"
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CTutorialManager.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"

#include <cmath>

namespace
{
using RespawnHandler = C2FuncPostHFSpec<CBattleRespawnWindow>;
// The first event is listened to and opens the window; the second is raised by UpdateOptions to
// let others answer whether respawning on the spot is allowed.
constexpr int32_t kRespawnEventHeroDied = 15;
constexpr int32_t kRespawnEventQuery = 45;
constexpr int32_t kRespawnTutorialHotkeys = 24;
constexpr uint32_t kRespawnGamepadClose = 188;
constexpr uint32_t kRespawnTitleColour = 0xFFF0B446u;
constexpr uint32_t kRespawnOptionColour = 0xFFDCDCDCu;
constexpr uint32_t kRespawnClose = 2;
constexpr const char16_t* kRespawnCoin = u"UI\\BATTLE_UI\\PropertyPopup\\Arany_kep.tga";
constexpr const char16_t* kRespawnDefaultTown = u"terep_falu";

// A colour of 0 means none is set and the text keeps its default, so fully transparent black
// cannot be asked for here.
C2UIText* RespawnAddText(C2Window* window, uint32_t control, const C2Rect& rect, uint32_t colour)
{
    auto* text = window->AddElementAt(new C2UIText(), control, rect);
    text->SetFont(12, 0, 0, 0);
    if (colour != 0)
        text->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    return text;
}

// One stem names three image files: "Close_ikon" gives Close_ikon_idle.tga,
// Close_ikon_rollover.tga and Close_ikon_pressed.tga, so all three have to exist under that
// pattern.
C2UIIcon* RespawnAddIcon(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* stem)
{
    auto* icon = window->AddElementAt(new C2UIIcon(true), control, rect);
    const C2String base(stem);
    const C2String idle = base + u"_idle.tga";
    const C2String rollover = base + u"_rollover.tga";
    const C2String pressed = base + u"_pressed.tga";
    icon->SetIconImages(idle.GetBuffer(), rollover.GetBuffer(), pressed.GetBuffer(), false);
    return icon;
}

// A control that does not exist is skipped silently, as in RespawnEnable.
void RespawnSetText(C2Window* window, uint32_t control, const C2String& text)
{
    if (C2UIElement* element = window->ElementAt(control))
        element->SetProperty(UIProp::Text, 0.0f, UnitsOf(text), 0);
}

void RespawnEnable(C2Window* window, uint32_t control, bool enabled)
{
    if (C2UIElement* element = window->ElementAt(control))
        element->SetProperty(UIProp::Enabled, 0.0f, nullptr, enabled ? 1 : 0);
}

// Null means no boss fight is running, or there is no profile or manager to ask. Callers then fall
// back to the ordinary rules.
const CBossfight* RespawnRunningBossfight(const CCharacterProfile* profile)
{
    return profile != nullptr && profile->BossfightManager != nullptr ? profile->BossfightManager->GetCurrentBossfight()
                                                                      : nullptr;
}

// No game control counts as no lobby.
bool RespawnHasLobby()
{
    const CClientGameControl* control = CMainCore::FindGameControl();
    return control != nullptr && control->HasGameModeLobby();
}

// gold x fraction, truncated; a product outside the int32 range (a modded
// fraction) saturates rather than converting out of range.
int32_t RespawnTruncate(float value)
{
    // NaN is the one value that differs from itself. It has to be caught first, because it would
    // fail both range checks below and reach the cast.
    if (!(value == value))
        return 0;
    // This is the largest float below 2^31; the next one up no longer fits an int32.
    if (value >= 2147483520.0f)
        return INT32_MAX;
    // -2^31 is exact as a float, so everything at or below it becomes INT32_MIN. OnRespawnClick
    // has to allow for that value when it negates the price.
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}
} // namespace

CBattleRespawnWindow::CBattleRespawnWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    CEventHandler::Register(this, static_cast<E2Event>(kRespawnEventHeroDied));

    AddElementAt(new C2UIImage(), 0, C2Rect(0, 0, 480, 500))
        ->SetImage(u"UI\\RespawnWindow\\Respawn_hatter.tga", false);
    RespawnAddText(this, 1, C2Rect(30, 15, 450, 45), kRespawnTitleColour);
    auto* close = RespawnAddIcon(this, kRespawnClose, C2Rect(440, 10, 470, 40), u"UI\\Alap_UI\\ikonok\\Close_ikon");
    SetCloseCaptionStyles(close);
    // Chosen once, at construction: switching the gamepad on or off later does not rewire the
    // close icon.
    const EUIMsgType closeMessage =
        g_bGamepadEnabled.load() ? static_cast<EUIMsgType>(kRespawnGamepadClose) : UIMSG_LEFT_CLICK;
    close->SetMessageHandler(closeMessage, new RespawnHandler(this, &CBattleRespawnWindow::OnCloseClick));
    for (int32_t option = 0; option < 3; ++option)
    {
        // Each option owns a block of consecutive control numbers. OnRespawnClick turns a button's
        // number back into its option by the same arithmetic, so the two must change together.
        const uint32_t first = kFirstOptionControl + kOptionControls * static_cast<uint32_t>(option);
        // Rows start at 70, 190 and 310. The last button ends at 385, above the gold line at 440.
        const int32_t top = 70 + 120 * option;
        RespawnAddText(this, first + kOptionTitle, C2Rect(30, top, 450, top + 30), kRespawnOptionColour);
        RespawnAddText(this, first + kOptionCostLabel, C2Rect(30, top + 40, 150, top + 70), 0);
        RespawnAddText(this, first + kOptionPrice, C2Rect(150, top + 40, 230, top + 70), 0);
        AddElementAt(new C2UIImage(), first + kOptionCoin, C2Rect(232, top + 42, 258, top + 68))
            ->SetImage(kRespawnCoin, false);
        SetCaptionStyles(RespawnAddIcon(this, first + kOptionButton, C2Rect(290, top + 35, 450, top + 75),
                                        u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_nagy"))
            ->SetMessageHandler(UIMSG_LEFT_CLICK, new RespawnHandler(this, &CBattleRespawnWindow::OnRespawnClick));
    }
    RespawnAddText(this, kGold, C2Rect(150, 440, 230, 470), 0);
    AddElementAt(new C2UIImage(), kGoldCoin, C2Rect(232, 442, 258, 468))->SetImage(kRespawnCoin, false);

    ApplyTexts();
    SetAnchor(12);
    SetPosition(800.0f, 300.0f);
    C2Window::Hide();
}

CBattleRespawnWindow::~CBattleRespawnWindow() = default;

// Leaves the hero where he fell: no gold is taken and no respawn event is sent.
bool CBattleRespawnWindow::OnEscape()
{
    Hide();
    return true;
}

void CBattleRespawnWindow::ApplyTexts()
{
    RespawnSetText(this, 1, C2String(GetText(u"battle.gui.respawnwindow.title")));
    RespawnSetText(this, kRespawnClose, C2String(GetText(u"common.close")));
    // The literal numbers follow the option blocks, five controls apart: 3, 8 and 13 are titles,
    // 4, 9 and 14 cost labels, 7, 12 and 17 buttons. Title 13 is left to UpdateOptions, since it
    // contains the town's name.
    RespawnSetText(this, 3, C2String(GetText(u"battle.gui.respawnwindow.respawn_here")));
    RespawnSetText(this, 8, C2String(GetText(u"battle.gui.respawnwindow.respawn_checkpoint")));
    for (uint32_t control : {4u, 9u, 14u})
        RespawnSetText(this, control, C2String(GetText(u"battle.gui.respawnwindow.cost")));
    for (uint32_t control : {7u, 12u, 17u})
        RespawnSetText(this, control, C2String(GetText(u"battle.gui.respawnwindow.respawn")));
    // The town's price is fixed text, matching GetRespawnCost, which gives 0 for that option.
    RespawnSetText(this, 15, C2String(u"0"));
}

bool CBattleRespawnWindow::CanShow(bool)
{
    return !RespawnHasLobby();
}

void CBattleRespawnWindow::OnShow()
{
    UpdateOptions();
}

// The tutorial manager hangs on the battle core, so without a battle no tutorial is shown.
void CBattleRespawnWindow::OnHide()
{
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (CTutorialManager* tutorials = battle != nullptr ? battle->GetTutorialManager() : nullptr)
        tutorials->Show(kRespawnTutorialHotkeys);
}

void CBattleRespawnWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    if (static_cast<int32_t>(event) != kRespawnEventHeroDied)
        return;
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    const CCharacterProfile* profile = CMainCore::FindProfile();
    // An id of 0 is turned down first, or a parameter of 0 would match when there is no local
    // hero. The id passes through uint32 so that a negative one is not sign-extended to 64 bits
    // and still compares equal to a 32-bit parameter.
    if (battle == nullptr || battle->GetLocalHeroId() == 0 ||
        parameter != static_cast<uint64_t>(static_cast<uint32_t>(battle->GetLocalHeroId())))
        return;
    // A hardcore character has no way back.
    if (profile == nullptr || profile->GameState == nullptr || profile->GameState->hardcore)
        return;
    Show(true);
}

// The lobby is asked first, then a running boss fight, which decides alone: if it does not make
// the hero leave the map, the checkpoint is free even in the lair. Without a fight, the lair is
// what costs.
bool CBattleRespawnWindow::ChargesCheckpoint()
{
    if (RespawnHasLobby())
        return false;
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (const CBossfight* fight = RespawnRunningBossfight(profile))
        return fight->GetProperties().leaveMapOnDeath;
    return profile != nullptr && profile->IsInLair();
}

int32_t CBattleRespawnWindow::GetRespawnCost(int32_t option)
{
    // Half the price of respawning on the spot, rounded down: 249 gives 124. The call recurses
    // once, since kOptionHere does not come back to this branch.
    if (option == kOptionCheckpoint)
        return ChargesCheckpoint() ? GetRespawnCost(kOptionHere) / 2 : 0;
    if (option != kOptionHere)
        return 0;
    const CCharacterProfile* profile = CMainCore::FindProfile();
    const C2GameStateData* state = profile != nullptr ? profile->GameState : nullptr;
    if (state == nullptr)
        return 0;
    int32_t constant = 0;
    // The difficulty selects which constant holds the share of gold lost; a value outside 0 to 3
    // makes the respawn free.
    switch (state->difficulty)
    {
    case 0:
        constant = ConstId::SOLDIER_CASUAL_GOLD_LOST_ON_DEATH;
        break;
    case 1:
        constant = ConstId::SOLDIER_NORMAL_GOLD_LOST_ON_DEATH;
        break;
    case 2:
        constant = ConstId::SOLDIER_HARD_GOLD_LOST_ON_DEATH;
        break;
    case 3:
        constant = ConstId::SOLDIER_HEROIC_GOLD_LOST_ON_DEATH;
        break;
    default:
        return 0;
    }
    // The price is a share of the gold carried, so it changes with every coin gained or spent.
    // With 999 gold and a fraction of 0.25 the product 249.75 becomes 249.
    return RespawnTruncate(static_cast<float>(state->gold) * C2ConstArray::GetFloat(constant));
}

void CBattleRespawnWindow::UpdateOptions()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    const C2GameStateData* state = profile != nullptr ? profile->GameState : nullptr;
    // Negative gold is shown and compared as 0. GetRespawnCost reads the state itself and does not
    // use this value.
    const int32_t gold = state != nullptr && state->gold > 0 ? state->gold : 0;
    const int32_t priceHere = GetRespawnCost(kOptionHere);
    const int32_t priceCheckpoint = GetRespawnCost(kOptionCheckpoint);

    bool here = true;
    bool checkpoint = true;
    bool town = profile != nullptr && profile->IsInLair();
    if (RespawnHasLobby())
    {
        here = false;
        checkpoint = false;
        town = false;
    }
    // Comes after the lobby rule and overrides it. A fight never allows respawning on the spot;
    // one that makes the hero leave the map offers the town, and the checkpoint just when a single
    // user is in the realm.
    if (const CBossfight* fight = RespawnRunningBossfight(profile))
    {
        const CClientGameControl* control = CMainCore::FindGameControl();
        CRealmControl* realm = control != nullptr ? control->GetLocalRealm() : nullptr;
        here = false;
        checkpoint = realm != nullptr && realm->GetUsers().GetCount() == 1;
        town = true;
        // When the hero may stay on the map, the checkpoint is open whatever the number of users,
        // and the town is closed.
        if (!fight->GetProperties().leaveMapOnDeath)
        {
            checkpoint = true;
            town = false;
        }
    }
    // Scripts may forbid coming back where the hero fell.
    CEventHandler::RaiseEvent(static_cast<E2Event>(kRespawnEventQuery), 0, &here);

    RespawnSetText(this, 5, C2String::FromFormat(u"%d", priceHere));
    // Both conditions must hold: the option is allowed and the gold covers its price. The town
    // needs no gold check because it is free.
    RespawnEnable(this, ButtonOf(kOptionHere), gold >= priceHere && here);
    RespawnSetText(this, 10, C2String::FromFormat(u"%d", priceCheckpoint));
    RespawnEnable(this, ButtonOf(kOptionCheckpoint), gold >= priceCheckpoint && checkpoint);
    RespawnEnable(this, ButtonOf(kOptionTown), town);

    C2String map(kRespawnDefaultTown);
    if (profile != nullptr && state != nullptr && profile->GetLairMapDescription() != nullptr)
        map = state->lair.lairMapName;
    // The map name may carry a folder, but the text key needs the bare name: "maps\terep_falu"
    // becomes "terep_falu" and the key "Battle.GUI.map.terep_falu.name". A name without a
    // backslash is used whole.
    const int32_t slash = map.ReverseFind(u'\\');
    if (slash >= 0)
        map = map.Mid(slash + 1);
    const C2String key = C2String::FromFormat(u"Battle.GUI.map.%s.name", map.GetBuffer());
    const C2String townName(GetText(key.GetBuffer()));
    RespawnSetText(this, 13, FormatText(C2String(GetText(u"battle.gui.respawnwindow.respawn_town")), townName));

    RespawnSetText(this, kGold, C2String::FromFormat(u"%d", gold));
}

void CBattleRespawnWindow::OnRespawnClick(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The low 16 bits of the key hold the control number.
    const int32_t control = static_cast<int32_t>(key & 0xFFFFu);
    // With blocks of five starting at 3, button 12 gives (12 - 3) / 5 = 1, the second option. The
    // casts keep the subtraction signed, so a number below the first block does not wrap to a huge
    // one.
    const int32_t option =
        (control - static_cast<int32_t>(kFirstOptionControl)) / static_cast<int32_t>(kOptionControls);
    if (option < kOptionHere || option > kOptionTown)
        return;
    // The price may have changed since the window opened: the click pays today's.
    const int32_t price = GetRespawnCost(option);
    // INT32_MIN has no positive counterpart in int32, so it is replaced by INT32_MAX instead of
    // being negated. The gold is taken before the respawn event is sent.
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->AddGold(price > INT32_MIN ? -price : INT32_MAX);
    // The option is passed as the address of a local, which is valid for the length of this call.
    if (CClientGameControl* game = CMainCore::FindGameControl())
        game->SendSoldierEvent(1, &option);
    Hide();
}

void CBattleRespawnWindow::OnCloseClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    Hide();
}
