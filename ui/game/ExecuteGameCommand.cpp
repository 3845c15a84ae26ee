/*
 * Turns a key or pad message and a command number into an action in the game. ExecuteGameCommand
 * sorts the message into press or release and offers the command first to the hero rows, which see
 * both edges, and then to the press rows or the release rows. A row function that returns true has
 * claimed the command, even when it could do nothing, and that ends the search. Held inputs span
 * two messages: the camera keys, the item highlight, the buff keys and the controller actions are
 * set on press and cleared on release. Battle core, hero, profile and windows are looked up anew
 * for each command, and a missing one normally makes the key do nothing.
 */
#include "ui/game/ExecuteGameCommand.h"

#include "app/core/MainWindowState.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "audio/AudioSoundTables.h"
#include "audio/CAudioManager.h"
#include "cameras/CCameraManager.h"
#include "foundation/PathUtils.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "render/device/RenderCoreCommands.h"
#include "render/device/RenderCoreSettings.h"
#include "render/device/core/CRenderCore.h"
#include "ui/C2UI.h"
#include "ui/CommandKeys.h"
#include "ui/windows/battle/C2BattleActionSelectorWindow.h"
#include "ui/windows/battle/C2BattleChatWindow.h"
#include "ui/windows/battle/C2BattleIdentifyProgressWindow.h"
#include "ui/windows/battle/CBattleCutsceneWindow.h"
#include "ui/windows/gamepad/CBattleMainWindow_XBOX.h"
#include "ui/windows/lair/CBattleEnchantWindow.h"
#include "ui/windows/mouse/CBattleAlchemyWindow_Win.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"

namespace
{
// Key messages: the keyboard's and the pad's press and release.
constexpr int32_t kCommandKeyDown = 256;
constexpr int32_t kCommandKeyUp = 257;
constexpr int32_t kCommandPadDown = 266;
constexpr int32_t kCommandPadUp = 267;

constexpr uint32_t kCommandCutsceneWindow = 69;
constexpr uint32_t kCommandActionSelectorWindow = 50;
// The battle core's key flags of the two controller actions and the two buff keys.
constexpr int32_t kCommandControllerKey = 5;
constexpr int32_t kCommandBuffKey = 7;
constexpr int32_t kCommandSoundCleared = 10;
constexpr EFeedbackSoundType kCommandFeedbackNoRage = static_cast<EFeedbackSoundType>(4);

// Without a current audio manager the sound is simply dropped.
void CommandFeedback(EFeedbackSoundType type)
{
    if (CAudioManager* audio = CAudioManager::GetCurrent())
        audio->PlayFeedbackSound(type);
}

// A queued powerup for each skill-bar slot; the refusal sound when neither took
// it and one refused for want of rage.
template <typename Add>
void CommandQueueOnBothSlots(Add add)
{
    // One flag serves both calls, so a refusal for want of rage by either slot is remembered.
    bool notEnoughRage = false;
    const bool first = add(0, notEnoughRage);
    // Both results go into locals first. Joined directly with ||, a success on slot 0 would skip
    // slot 1 altogether.
    const bool second = add(1, notEnoughRage);
    if (!first && !second && notEnoughRage)
        CommandFeedback(kCommandFeedbackNoRage);
}

// The hero rows of the table: true when the command is one of them.
bool CommandRunHeroRow(int32_t command, bool press)
{
    // Either pointer may be null here; each row checks what it needs and still claims its command,
    // so the later tables do not see it.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (command >= CKT_POWERUP_0 && command <= CKT_POWERUP_3)
    {
        if (!press)
            return true;
        // The range test includes both ends, so this is 0 to 3.
        const int32_t powerup = command - CKT_POWERUP_0;
        C2Window* window = battle != nullptr ? battle->FindWindow(kCommandCutsceneWindow) : nullptr;
        // With the gamepad enabled the cutscene window does not capture these commands. Without it
        // a visible window swallows the key even if the cast fails, so no powerup is queued during
        // a conversation.
        if (!g_bGamepadEnabled.load() && window != nullptr && window->IsVisible())
        {
            // The conversation's answers take the number keys while it shows.
            if (auto* cutscene = dynamic_cast<CBattleCutsceneWindow*>(window))
                cutscene->ChooseAnswer(powerup);
            return true;
        }
        // Only 0 to 2 can be queued; the fourth command has an effect only as an answer in the
        // cutscene window.
        if (hero != nullptr && powerup <= 2)
            CommandQueueOnBothSlots(
                [&](int32_t slot, bool& notEnoughRage) { return hero->AddSlotAction(slot, powerup, notEnoughRage); });
        return true;
    }
    if (command >= CKT_STORE_ACTION_1 && command < CKT_STORE_ACTION_1 + 8)
    {
        C2Window* window = battle != nullptr ? battle->FindWindow(kCommandActionSelectorWindow) : nullptr;
        // The selector window must exist even when the key is only meant to apply a stored action.
        if (!press || hero == nullptr || window == nullptr)
            return true;
        auto* selector = dynamic_cast<C2BattleActionSelectorWindow*>(window);
        // The same key has two meanings: while the selector is open it assigns to the slot,
        // otherwise it uses what the slot stores.
        if (selector != nullptr && window->IsVisible())
            selector->AssignToSlot(command - CKT_STORE_ACTION_1);
        else
            hero->ApplyStoredAction(command - CKT_STORE_ACTION_1);
        return true;
    }
    switch (command)
    {
    case CKT_POWERUP_CLEAR:
        if (press && hero != nullptr)
            for (int32_t slot = 0; slot < 2; ++slot)
            {
                // Counted before the clearing below, which would leave nothing to count. The sound
                // is asked for once per slot that held something, so two filled slots ask twice.
                if (hero->CountSlotAction(slot, 0) + hero->CountSlotAction(slot, 1) + hero->CountSlotAction(slot, 2) > 0)
                    if (CAudioManager* audio = CAudioManager::GetCurrent())
                        audio->PlayPreloadedSound(kCommandSoundCleared);
                hero->ClearSlotActions(slot);
            }
        return true;
    case CKT_POWERUP_SET:
        if (press && hero != nullptr)
            CommandQueueOnBothSlots(
                [&](int32_t slot, bool& notEnoughRage) { return hero->FillSlotActions(slot, notEnoughRage); });
        return true;
    case CKT_WEAPON_SWITCH:
        if (press && hero != nullptr)
            hero->RequestWeaponSwitch();
        return true;
    case CKT_VIRAVEZE_SWITCH_FORM:
        if (press && hero != nullptr)
            if (auto* companion = dynamic_cast<CCompanion*>(hero->GetCompanion()))
                companion->ToggleGhostBehaviour();
        return true;
    case CKT_AUTOLOOT_ITEMS:
        if (press && hero != nullptr)
            hero->PickUpNearbyLoot();
        return true;
    case CKT_USE_BUFF_1:
    case CKT_USE_BUFF_2:
        // Both edges are written, so the flag follows the key: the first buff command uses flag 7,
        // the second flag 8. No hero is needed for this row.
        if (battle != nullptr)
            battle->SetKey(kCommandBuffKey + command - CKT_USE_BUFF_1, press);
        return true;
    case CKT_CONTROLLER_ACTION_1:
    case CKT_CONTROLLER_ACTION_2:
    {
        if (battle == nullptr || hero == nullptr)
            return true;
        const int32_t slot = command - CKT_CONTROLLER_ACTION_1;
        // The battle core's flag is the memory between messages. It pairs each accepted press with
        // one release: repeats while held do nothing, and neither does a release without an
        // accepted press.
        const bool held = battle->GetKeys()[kCommandControllerKey + slot] != 0;
        // A repeated key-down while held is no second press.
        if (press && !held)
        {
            hero->UseActionSlot(1, slot, false, false);
            battle->SetKey(kCommandControllerKey + slot, true);
        }
        else if (!press && held)
        {
            hero->UseActionSlot(1, slot, true, true);
            battle->SetKey(kCommandControllerKey + slot, false);
        }
        return true;
    }
    case CKT_CONTROLLER_INTERACTION:
        // Unlike its neighbours this row acts on the release; the press is claimed and ignored.
        if (!press && hero != nullptr)
            hero->UseActionSlot(4, 0, false, false);
        return true;
    case CKT_SWITCH_SKILLSET:
        if (press && hero != nullptr)
            hero->SwitchSkillBarPage(false);
        return true;
    default:
        // Not a hero command, so ExecuteGameCommand goes on to the press or release rows.
        return false;
    }
}
} // namespace

namespace
{
// The camera's control keys in the order the movement commands 0-9 name them.
constexpr int32_t kCommandCameraKeys[10] = {2, 3, 4, 5, 0, 1, 7, 6, 9, 8};
// Camera types of the four camera-type commands.
constexpr int32_t kCommandCameraTypes[4] = {0, 1, 2, 12};
constexpr int32_t kCommandOrthoCamera = 5;
constexpr float kCommandWeatherTransitionMs = 2000.0f;
// The render core's developer view distance starts at this value; the view
// distance factor holds it as a multiple of it.
constexpr float kCommandViewDistance = 1500.0f;
// A game speed at or below this counts as stopped for the pause key.
constexpr float kCommandStoppedSpeed = 0.0001f;

constexpr uint32_t kCommandConsoleWindow = 2;
constexpr uint32_t kCommandHelpWindow = 4;
constexpr uint32_t kCommandAlchemyWindow = 31;
constexpr uint32_t kCommandEnchantWindow = 33;
constexpr uint32_t kCommandChatWindow = 48;
constexpr uint32_t kCommandWindowManager = 56;
constexpr uint32_t kCommandIdentifyWindow = 59;
constexpr uint32_t kCommandMapWindow = 24;
constexpr int32_t kCommandPotionSlot = 12;
constexpr int32_t kCommandPotionTypes[2] = {22, 23};
constexpr uint32_t kCommandPortalDurationMs = 1400;

// The windows that a command key toggles while a level runs.
struct SCommandWindowKey
{
    int32_t command;
    uint32_t windowId;
};
constexpr SCommandWindowKey kCommandWindowKeys[] = {
    {54, 13}, {55, 16}, {56, 15}, {57, 43}, {58, 42}, {59, 41},
    {CKT_CHARACTER_SHEET, 18}, {CKT_INVENTORY, 19}, {CKT_MAP, kCommandMapWindow}, {CKT_SKILLS, 22},
    {CKT_PET_WINDOW, 26}, {CKT_JOURNAL_WINDOW, 21}, {CKT_ACTIVE_QUEST_WINDOW, 9}, {CKT_PERK_WINDOW, 25},
    {CKT_HEROIC_DEEDS_WINDOW, 23},
};

// The camera type the ortho key switches back to.
int32_t g_CommandRememberedCamera = 0;
// The developer's quad-net view.
bool g_CommandQuadNetShown = false;

bool CommandInLevel()
{
    return CMainCore::GetCoreMode() == CMainCore::kModeLevel;
}

// Null stands for no battle core as well as for no such window, so callers need only one test.
C2Window* CommandFindWindow(uint32_t windowId)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->FindWindow(windowId) : nullptr;
}

// Casting null yields null, so a missing window and one of another type look the same to the
// caller.
template <class T> T* CommandFindWindowAs(uint32_t windowId)
{
    return dynamic_cast<T*>(CommandFindWindow(windowId));
}

// The modal flag matters only on the way in; hiding ignores it.
void CommandToggleWindow(uint32_t windowId, bool modal)
{
    C2Window* window = CommandFindWindow(windowId);
    if (window == nullptr)
        return;
    if (window->IsVisible())
        window->Hide();
    else
        window->Show(modal);
}

// Speed and pause keys act only on a loaded level of a single-user server game,
// and not while the game menu holds them back.
CGLBattleCore* CommandSpeedCore()
{
    if (!CommandInLevel())
        return nullptr;
    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (core == nullptr || battle == nullptr || !core->IsSinglePlayerServer() || battle->IsLevelLoaded() == 0 ||
        !battle->IsGameInputAllowed())
        return nullptr;
    return battle;
}

// The camera keys do nothing before the game thread made its camera manager.
CCameraManager* CommandCamera()
{
    return CCameraManager::HasInstance() ? CCameraManager::GetInstance() : nullptr;
}

// The three ranges are tested before the switch, and each test also keeps the index derived from
// the command within 0 to 3.
void CommandRunCamera(int32_t command)
{
    CCameraManager* camera = CommandCamera();
    if (camera == nullptr)
        return;
    if (command >= CKT_CAMERA_TYPE_1 && command < CKT_CAMERA_TYPE_1 + 4)
    {
        // The types are not consecutive: the third command selects type 2, the fourth type 12.
        camera->SetCameraType(kCommandCameraTypes[command - CKT_CAMERA_TYPE_1]);
        return;
    }
    if (command >= CKT_STORECAM_SLOT1 && command < CKT_STORECAM_SLOT1 + 4)
    {
        camera->SaveCameraSlot(command - CKT_STORECAM_SLOT1);
        return;
    }
    if (command >= CKT_RESTORECAM_SLOT1 && command < CKT_RESTORECAM_SLOT1 + 4)
    {
        camera->LoadCameraSlot(command - CKT_RESTORECAM_SLOT1);
        return;
    }
    switch (command)
    {
    case CKT_JOIN_CAMERA_TO_SOLDIER:
    {
        CSoldier* controlled = C2Selector::GetInstance()->GetControlledSoldier();
        // Tracking starts only if a soldier is controlled and none is tracked yet. In every other
        // case, including no controlled soldier, the key stops the tracking.
        if (controlled != nullptr && camera->GetTrackedSoldier() == nullptr)
            camera->TrackSoldier(controlled);
        else
            camera->StopTrackingSoldier();
        return;
    }
    case CKT_INTELLIGENT_ZOOM:
        camera->SetIntelligentZoom(!camera->IsIntelligentZoomActive());
        return;
    case CKT_CAMERA_TOGGLEMOVEFAST:
        camera->SetFastMove(!camera->IsFastMove());
        return;
    case CKT_ORTHOCAM:
        // From type 2 the first press remembers 2 and selects 5, and the next press returns to 2.
        // The current type has to be read before it is replaced. If nothing was remembered yet,
        // the way back leads to type 0.
        if (camera->GetCameraType() == kCommandOrthoCamera)
        {
            camera->SetCameraType(g_CommandRememberedCamera);
        }
        else
        {
            g_CommandRememberedCamera = camera->GetCameraType();
            camera->SetCameraType(kCommandOrthoCamera);
        }
        return;
    default:
        return;
    }
}

// The developer rows: graphics-thread posts, players, physics and capture.
bool CommandRunDeveloperRow(int32_t command)
{
    // Ten consecutive commands map to weather indices 0 to 9.
    if (command >= CKT_WEATHER_DEFAULT && command < CKT_WEATHER_DEFAULT + 10)
    {
        CGraphicsCoreThread::PostCommand(
            new CCTID_RC_ChangeWeather(command - CKT_WEATHER_DEFAULT, kCommandWeatherTransitionMs));
        return true;
    }
    switch (command)
    {
    case CKT_GUI_SHOW_HIDE:
        CRenderCore::SetGUIRenderingEnabled(!CRenderCore::IsGUIRenderingEnabled());
        return true;
    case CKT_SHOWNET:
        // The state is kept on this side and the command carries the new value, so nothing has to
        // be read back from the renderer.
        g_CommandQuadNetShown = !g_CommandQuadNetShown;
        CMainCore::PostRenderCommand(new CCTID_RC_EnableQuadnetRender(g_CommandQuadNetShown ? 1 : 0));
        return true;
    case CKT_LOAD_SHADERS:
        CGraphicsCoreThread::PostCommand(new CCTID_RC_LoadShaders());
        return true;
    case CKT_SWAPPLAYERS:
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
            battle->CycleHumanPlayer();
        return true;
    case CKT_PHYSICSTEST:
        // The developer's push: the soldiers around the ground under the cursor fly off.
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
            battle->ExplodeAtCursor();
        return true;
    case 50:
    {
        // Switches between a near and a far view. Factor 1 means 1500, which is within 10000, so
        // the factor becomes 100; the next press finds 150000 and multiplies by 0.01, back to
        // about 1. A starting factor of 7 means 10500 and already counts as far, so it drops to
        // 0.07.
        const float distance = GetViewDistanceFactor() * kCommandViewDistance;
        SetViewDistanceFactor(GetViewDistanceFactor() * (distance <= 10000.0f ? 100.0f : 0.01f));
        return true;
    }
    case 51:
        if (CGraphicsCoreThread::IsCapturing())
            CGraphicsCoreThread::StopCapture();
        else
            CGraphicsCoreThread::StartCapture();
        return true;
    default:
        return false;
    }
}

void CommandRunSpeedRow(int32_t command)
{
    // One check covers all three keys: null means that speed and pause may not be touched now.
    CGLBattleCore* battle = CommandSpeedCore();
    if (battle == nullptr)
        return;
    if (command == CKT_TIME_RETARDER)
    {
        battle->SetGameSpeed(-1.0f);
    }
    else if (command == CKT_TIME_ACCELERATOR)
    {
        battle->SetGameSpeed(1.0f);
    }
    else if (battle->GetGameSpeed() > kCommandStoppedSpeed)
    {
        // While time runs the key toggles by the pause count: a count below 1 pauses, anything
        // higher asks to resume.
        battle->SetPaused(battle->GetPauseCount() < 1);
    }
    else
    {
        // Reached by the pause key when the speed is practically zero. Lifting the pause alone
        // would not set time moving, so the speed is dealt with first.
        battle->SetGameSpeed(1.0f);
        battle->SetPaused(false);
    }
}

void CommandTownPortal()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr || !profile->CanUseTownPortal())
        return;
    // With the progress window present, this function only starts it, with a duration of 1400 ms,
    // and does not teleport itself. Without the window the teleport is requested at once.
    if (auto* progress = CommandFindWindowAs<C2BattleIdentifyProgressWindow>(kCommandIdentifyWindow))
        progress->Start(1, kCommandPortalDurationMs, 0, C2String());
    else
        profile->TeleportToLair(0.0f);
}

// Must be called only with the two potion commands, since the difference indexes a table of two:
// the first looks for type 22, the second for type 23. The lookup's result goes straight to
// EquipItem, whose false return covers every kind of refusal.
void CommandUsePotion(int32_t command)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (hero == nullptr || profile == nullptr)
        return;
    // No potion of the kind, a full hero or the drink's wait: the key does
    // nothing, and the hero says so as he does for a skill he cannot use now.
    if (!hero->EquipItem(profile->HeroInventory.FindQuickUseItem(kCommandPotionTypes[command - CKT_USE_POTION_1]),
                         kCommandPotionSlot))
        CommandFeedback(FEEDBACK_HERO_CANT_DO);
}

// The rows that act on a key-down; true when the command is one of them.
bool CommandRunPressRow(int32_t command)
{
    // The command itself is the table index, so this range must stay 0 to 9 in the table's order:
    // command 0 sets camera key 2, command 4 sets key 0. The key stays set until the release row
    // clears it.
    if (command >= CKT_FORWARD && command <= CKT_LOOK_UP)
    {
        if (CCameraManager* camera = CommandCamera())
            camera->SetControlKey(kCommandCameraKeys[command], true);
        return true;
    }
    if (command == CKT_TIME_RETARDER || command == CKT_TIME_ACCELERATOR || command == CKT_PAUSE)
    {
        CommandRunSpeedRow(command);
        return true;
    }
    // Asked before the camera and window tables, so a number used in both places would run the
    // developer action. At present 50 and 51 are taken there and the window keys begin at 54.
    if (CommandRunDeveloperRow(command))
        return true;
    // The last range relies on the order of the command values: the store slots, the restore slots
    // and the ortho key must all lie between its ends to reach CommandRunCamera.
    if ((command >= CKT_JOIN_CAMERA_TO_SOLDIER && command <= CKT_CAMERA_TOGGLEMOVEFAST) ||
        (command >= CKT_CAMERA_TYPE_1 && command < CKT_CAMERA_TYPE_1 + 4) ||
        (command >= CKT_STORECAM_SLOT1 && command <= CKT_ORTHOCAM))
    {
        CommandRunCamera(command);
        return true;
    }
    for (const SCommandWindowKey& key : kCommandWindowKeys)
    {
        if (key.command != command)
            continue;
        // Outside a level the key is still claimed but does nothing. Only the map can open as
        // modal, and only with the gamepad enabled.
        if (CommandInLevel())
            CommandToggleWindow(key.windowId, command == CKT_MAP && g_bGamepadEnabled.load());
        return true;
    }
    switch (command)
    {
    case CKT_ESCAPE:
        if (CMainCore* core = CMainCore::FindInstance())
            core->OnEscapeKey();
        return true;
    case CKT_CONSOLE:
        // The message goes to the main core's active UI, so unlike the window keys this does not
        // depend on a battle core.
        if (CMainCore* core = CMainCore::FindInstance())
            if (C2UI* ui = core->GetActiveUI())
                ui->SendWindowMessage(kCommandConsoleWindow, UIMSG_WINDOW_SHOW, 1.0f, nullptr, 2);
        return true;
    case CKT_TOWN_PORTAL:
        CommandTownPortal();
        return true;
    case CKT_HIGHLIGHT_ITEMS:
        // Lasts as long as the key is held; CommandRunReleaseRow switches it off.
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
            battle->SetItemHighlight(true);
        return true;
    case CKT_USE_POTION_1:
    case CKT_USE_POTION_2:
        CommandUsePotion(command);
        return true;
    case CKT_OPEN_CHAT:
        if (auto* chat = CommandFindWindowAs<C2BattleChatWindow>(kCommandChatWindow))
            chat->StartTyping(C2String());
        return true;
    case CKT_ENCHANT:
    {
        C2Window* enchant = CommandFindWindow(kCommandEnchantWindow);
        C2Window* alchemy = CommandFindWindow(kCommandAlchemyWindow);
        // The enchant window takes precedence: if both are visible, only it gets the key. With
        // neither visible nothing happens.
        if (enchant != nullptr && enchant->IsVisible())
        {
            if (auto* window = dynamic_cast<CBattleEnchantWindow*>(enchant))
                window->Enchant();
        }
        else if (alchemy != nullptr && alchemy->IsVisible())
        {
            if (auto* window = dynamic_cast<CBattleAlchemyWindow_Win*>(alchemy))
                window->ConfirmApply();
        }
        return true;
    }
    case CKT_DISENCHANT:
    {
        C2Window* enchant = CommandFindWindow(kCommandEnchantWindow);
        // Acts only on a visible window, so a stray key cannot clear the enchantments of a hidden
        // one.
        if (enchant != nullptr && enchant->IsVisible())
            if (auto* window = dynamic_cast<CBattleEnchantWindow*>(enchant))
                window->ClearEnchantments();
        return true;
    }
    case CKT_HELP:
        if (auto* main = CommandFindWindowAs<CBattleMainWindow_XBOX>(kCommandHelpWindow))
            main->SetPopupOpen(true);
        return true;
    default:
        return false;
    }
}

// The rows that act on a key-up.
void CommandRunReleaseRow(int32_t command)
{
    if (command >= CKT_FORWARD && command <= CKT_LOOK_UP)
    {
        // Uses the same table as the press; with a different mapping the pressed camera key would
        // stay set.
        if (CCameraManager* camera = CommandCamera())
            camera->SetControlKey(kCommandCameraKeys[command], false);
        return;
    }
    switch (command)
    {
    case CKT_SCREENSHOT:
    {
        // Into the player's own folder: the graphics core's working folder is
        // the level's, inside the game's data.
        const C2String folder = C2Options::GetInstance()->GetUserFolder() + u"Screenshots\\";
        // Done before the post, so that the folder is there when the graphics side comes to write
        // the picture.
        CreateDirectoryPath(folder, false);
        CGraphicsCoreThread::PostCommand(new CCTID_RC_ScreenShot(0, folder + DefaultScreenshotName(), -1, -1));
        return;
    }
    case CKT_HIGHLIGHT_ITEMS:
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
            battle->SetItemHighlight(false);
        return;
    case CKT_WINDOW_MANAGER:
        // Only ever shows the window, as modal; this key does not toggle it.
        if (C2Window* window = CommandFindWindow(kCommandWindowManager))
            window->Show(true);
        return;
    default:
        return;
    }
}
} // namespace

// Keyboard and pad are treated alike: 256 and 266 are presses, 257 and 267 releases, and any other
// message is ignored. The results of the row functions are not passed on, so a command that no row
// knows ends without effect.
void ExecuteGameCommand(int32_t message, int32_t command)
{
    const bool press = message == kCommandKeyDown || message == kCommandPadDown;
    const bool release = message == kCommandKeyUp || message == kCommandPadUp;
    if (!press && !release)
        return;
    // The hero rows come first because they need both edges; whatever they claim never reaches the
    // tables below.
    if (CommandRunHeroRow(command, press))
        return;
    if (press)
        CommandRunPressRow(command);
    else
        CommandRunReleaseRow(command);
}
