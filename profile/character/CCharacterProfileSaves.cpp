// The profile's share of the frame, the automatic save and the save data
// that the items need. Story data, deeds, quests, scripts, the explored map
// and the save files themselves join with the profile.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "foundation/GameUnbuilt.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"

namespace
{
constexpr uint32_t kAutoSaveSpacingMs = 30000;
constexpr float kMapEntryAutoSaveDelayMs = 500.0f;
constexpr int32_t kEventSaveAllowed = 46;

bool HasLocalHero()
{
    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = core != nullptr ? core->GetBattleCore() : nullptr;
    return battle != nullptr && battle->GetLocalHero() != nullptr;
}

// Any receiver of the event may veto saving now (a conversation, the point-reset windows).
bool SavingIsAllowedNow()
{
    bool allowed = true;
    CEventHandler::RaiseEvent(static_cast<E2Event>(kEventSaveAllowed), 1, &allowed);
    return allowed;
}

bool AutoSaveIsOn() { return C2ConstArray::GetInt(ConstId::AUTOSAVE_ON) != 0; }

// The save itself joins with the save games.
void SaveNow() { GameLeastForm("CCharacterProfile::SaveCurrentGame"); }
} // namespace

void CCharacterProfile::AutoSave(float delay, bool force)
{
    if (!AutoSaveIsOn() || !SavingIsAllowedNow())
        return;
    // No bossfight can run before the bossfights exist.
    if (!force && platform::TimeGetTime() - LastSaveTime < kAutoSaveSpacingMs)
        return;
    if (delay != 0.0f)
    {
        PendingAutosaveDelay = delay;
        return;
    }
    LastSaveTime = platform::TimeGetTime();
    PendingAutosaveDelay = 0.0f;
    SaveNow();
}

void CCharacterProfile::Update(float step)
{
    // The quest window, the bossfight and the ink monster join with their managers.
    if (!HasLocalHero())
        return;
    if (InventoryRepairPending)
    {
        RepairInventoryLayouts();
        InventoryRepairPending = false;
    }
    // Quest marks, the explored map and the checkpoints join with the profile.
    if (PendingAutosaveDelay > 0.0f)
    {
        PendingAutosaveDelay -= step;
        if (PendingAutosaveDelay < 0.0f)
        {
            PendingAutosaveDelay = 0.0f;
            if (AutoSaveIsOn() && SavingIsAllowedNow() && platform::TimeGetTime() - LastSaveTime >= kAutoSaveSpacingMs)
            {
                LastSaveTime = platform::TimeGetTime();
                SaveNow();
            }
        }
    }
}

void CCharacterProfile::UpdateSaveData(bool /*withPositions*/)
{
    if (GameState == nullptr)
        return;
    // The storage goes to the shared stash file, not into the campaign state.
    HeroInventory.StoreToData(GameState->heroInventory);
    CompanionInventory.StoreToData(GameState->companionInventory);
    GameLeastForm("CCharacterProfile::UpdateSaveData");
}

void CCharacterProfile::ApplySaveData()
{
    if (GameState == nullptr)
        return;
    ResetItems();
    HeroInventory.RestoreFromData(GameState->heroInventory);
    CompanionInventory.RestoreFromData(GameState->companionInventory);
    GameLeastForm("CCharacterProfile::ApplySaveData");
    if (!InventoryRepairPending)
        AutoSave(kMapEntryAutoSaveDelayMs, false);
}
