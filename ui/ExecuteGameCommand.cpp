/*
 * Carries out a command when its key or pad button goes down or up. ExecuteGameCommand reduces the
 * message to press or release and offers the command to CommandRunHeroRow, which acts on the local
 * hero, the battle core or an open battle window. That function answers whether the command was
 * one of its own, not whether anything happened, so a hero command outside a battle is quietly
 * used up. What it does not claim is handled afterwards.
 */
#include "ui/ExecuteGameCommand.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "audio/AudioSoundTables.h"
#include "audio/CAudioManager.h"
#include "foundation/GameUnbuilt.h"
#include "profile/options/CommandKeys.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "ui/windows/battle/C2BattleActionSelectorWindow.h"
#include "ui/windows/battle/CBattleCutsceneWindow.h"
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
// The two ranges adjoin: 5 and 6 are the controller actions, 7 and 8 the buff keys.
constexpr int32_t kCommandBuffKey = 7;
constexpr int32_t kCommandSoundCleared = 10;
constexpr EFeedbackSoundType kCommandFeedbackNoRage = static_cast<EFeedbackSoundType>(4);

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
    bool notEnoughRage = false;
    // Both results are stored before they are tested, so the second slot is tried even when the
    // first accepts. The sound plays only if both refused and rage was short.
    const bool first = add(0, notEnoughRage);
    const bool second = add(1, notEnoughRage);
    if (!first && !second && notEnoughRage)
        CommandFeedback(kCommandFeedbackNoRage);
}

// The hero rows of the table: true when the command is one of them.
bool CommandRunHeroRow(int32_t command, bool press)
{
    // Both pointers may be null when there is no battle, so each row below checks what it uses.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (command >= CKT_POWERUP_0 && command <= CKT_POWERUP_3)
    {
        // The release is claimed too, or it would fall through to the code after the hero rows.
        if (!press)
            return true;
        // Commands 71 to 74 become 0 to 3. Index 3 can only choose an answer, since powerups stop
        // at 2.
        const int32_t powerup = command - CKT_POWERUP_0;
        C2Window* window = battle != nullptr ? battle->FindWindow(kCommandCutsceneWindow) : nullptr;
        if (!g_bGamepadEnabled.load() && window != nullptr && window->IsVisible())
        {
            // The conversation's answers take the number keys while it shows.
            if (auto* cutscene = dynamic_cast<CBattleCutsceneWindow*>(window))
                cutscene->ChooseAnswer(powerup);
            return true;
        }
        if (hero != nullptr && powerup <= 2)
            CommandQueueOnBothSlots(
                [&](int32_t slot, bool& notEnoughRage) { return hero->AddSlotAction(slot, powerup, notEnoughRage); });
        return true;
    }
    if (command >= CKT_STORE_ACTION_1 && command < CKT_STORE_ACTION_1 + 8)
    {
        C2Window* window = battle != nullptr ? battle->FindWindow(kCommandActionSelectorWindow) : nullptr;
        // The window must exist even when the stored action is merely used, not assigned.
        if (!press || hero == nullptr || window == nullptr)
            return true;
        auto* selector = dynamic_cast<C2BattleActionSelectorWindow*>(window);
        // The same key has two uses: with the selector open it assigns to the slot, otherwise it
        // applies what the slot holds.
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
                // Counted before the clearing, so an empty slot makes no sound.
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
        // Passes on press and release alike, so the battle key follows the button; no hero is
        // needed.
        if (battle != nullptr)
            battle->SetKey(kCommandBuffKey + command - CKT_USE_BUFF_1, press);
        return true;
    case CKT_CONTROLLER_ACTION_1:
    case CKT_CONTROLLER_ACTION_2:
    {
        if (battle == nullptr || hero == nullptr)
            return true;
        const int32_t slot = command - CKT_CONTROLLER_ACTION_1;
        // The battle core's key flag remembers the press between calls. It is set after the action
        // starts and cleared after it ends, so a release without a recorded press is ignored.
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
        // Acts on the release; the press is only claimed.
        if (!press && hero != nullptr)
            hero->UseActionSlot(4, 0, false, false);
        return true;
    case CKT_SWITCH_SKILLSET:
        if (press && hero != nullptr)
            hero->SwitchSkillBarPage(false);
        return true;
    default:
        return false;
    }
}
} // namespace

void ExecuteGameCommand(int32_t message, int32_t command)
{
    const bool press = message == kCommandKeyDown || message == kCommandPadDown;
    const bool release = message == kCommandKeyUp || message == kCommandPadUp;
    // Other messages stop here, so below this point a command that is not a press is surely a
    // release.
    if (!press && !release)
        return;
    if (CommandRunHeroRow(command, press))
        return;
    if (command == CKT_PHYSICSTEST)
    {
        // The developer's push: the soldiers around the ground under the cursor fly off.
        if (press)
            if (CGLBattleCore* battle = CMainCore::FindBattleCore())
                battle->ExplodeAtCursor();
        // Returns for the release as well, which has no effect of its own.
        return;
    }
    // The camera, window, speed and developer rows come with their own subsystems.
    GameLeastForm("ExecuteGameCommand");
}
