// The profile while a level runs: its start, once the level has loaded, and
// its step in every battle frame.
#include "profile/character/CCharacterProfile.h"

#include "app/main/CMainCore.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CLairTrapGrid.h"
#include "quests/CQuestManager.h"
#include "units/hero/CHero.h"
#include "ai/CBossfightManager.h"

#include <cstdint>

namespace
{
// A checkpoint is reached within 50 units of the hero.
constexpr float kCheckpointReachSquared = 2500.0f;
} // namespace

void CCharacterProfile::InitExploredMap()
{
    // The saved chat lines go into the battle chat once, in order; a chat
    // window made later takes those not given yet.
    RestoreChatLines();

    ExploredGrid.clear();
    LastExploredPositions.Clear();
    MapRevealed = false;
    // A level whose net gives no usable bounds gets the empty 0 x 0 grid.
    SExploredArea area;
    int32_t width = 0, height = 0;
    if (!GetExploredArea(area) || !GetExploredGridSize(area, width, height))
        width = height = 0;
    ExploredWidth = width;
    ExploredHeight = height;
    ExploredCellCount = width * height;
    ExploredGrid.assign(static_cast<size_t>(ExploredCellCount), 0);

    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (GameState != nullptr && GameState->lair.lairMapName.GetLength() != 0 &&
        GameState->lair.lairMapName.EqualsNoCase(CurrentMapPath))
    {
        MapRevealed = true;
        ExploredGrid.assign(ExploredGrid.size(), 255);
    }
    else if (const C2MapData* map = battle != nullptr ? battle->GetMapDescription() : nullptr)
    {
        for (int32_t index : map->exploredcells)
            if (index >= 0 && index < ExploredCellCount)
                ExploredGrid[static_cast<size_t>(index)] = 255;
    }
    ExploredGridReady = true;
    // ApplySaveData emptied the marks: they are placed for the new level now.
    UpdateQuestMarkers();
    if (LairTrapGrid != nullptr)
        LairTrapGrid->RestoreTraps();
}

void CCharacterProfile::Update(float step)
{
    if (QuestManager != nullptr)
        QuestManager->RefreshRewardWindow();
    if (BossfightManager != nullptr)
        BossfightManager->Update(step);
    UpdateInkMonster(step);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle == nullptr || battle->GetLocalHero() == nullptr)
        return;
    if (InventoryRepairPending)
    {
        RepairInventoryLayouts();
        InventoryRepairPending = false;
    }
    RefreshAttachedQuestMarks();
    UpdateExploredMap();
    UpdateCheckpoints();
    SaveDataJustApplied = false;
    UpdatePendingAutosave(step);
}

void CCharacterProfile::UpdateCheckpoints()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    const C2MapData* map = hero != nullptr ? GetMapDescription(CurrentMapPath, true) : nullptr;
    if (map == nullptr)
        return;
    const D3DXVECTOR3& at = hero->GetPosition();
    for (int32_t i = 0; i < map->checkpoint.GetCount(); ++i)
    {
        const C2CheckpointData& checkpoint = map->checkpoint[i];
        if (checkpoint.reached)
            continue;
        const float dx = checkpoint.position.x - at.x;
        const float dy = checkpoint.position.y - at.y;
        if (dx * dx + dy * dy < kCheckpointReachSquared)
        {
            // One per frame: a second one in reach follows in the next frame.
            ActivateCheckpoint(i, false);
            return;
        }
    }
}
