// Starting a game: the new character and its first save, the quick start, a
// start from a save (the local server, the start map, the copy kept before a
// multiplayer start) and the map's checkpoints.
#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/ProfileMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "profile/character/CCharacterProfile.h"

namespace
{
// The process's game control; null before the main core has made it (and in
// tests that run the profile alone).
CClientGameControl* StartGameControl()
{
    if (!CMainCore::HasInstance())
        return nullptr;
    return CMainCore::GetInstance(false)->GetGameControl();
}
} // namespace

void CCharacterProfile::ActivateCheckpoint(int32_t index, bool fromNetwork)
{
    C2MapData* map = GetMapDescription(CurrentMapPath, true);
    if (map == nullptr)
        return;
    if (index >= 0 && index < map->checkpoint.GetCount())
    {
        map->checkpoint[index].reached = true;
        if (!fromNetwork)
        {
            if (CClientGameControl* control = StartGameControl())
            {
                SGCM_ActivateCheckpoint message;
                message.m_Index = index;
                const CGameMessageRecord<SGCM_ActivateCheckpoint::kSize> block = message.ToRecord();
                control->SendGameMessage(1, block.Data(), block.Size(), true, 0);
            }
        }
    }
    // Also for an index the map does not have: reaching the place is progress.
    AutoSave(0.0f, false);
}
