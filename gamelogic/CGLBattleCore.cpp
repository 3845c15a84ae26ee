#include "gamelogic/CGLBattleCore.h"

#include "app/main/CMainCore.h"
#include "gamedata/map/C2MapData.h"

CGLBattleCore::~CGLBattleCore()
{
    delete m_pMapData;
    m_pMapData = nullptr;
}

void CGLBattleCore::SetMapDescription(const C2MapData& map)
{
    auto* copy = new C2MapData(map);
    delete m_pMapData;
    m_pMapData = copy;
}

void CGLBattleCore::OnForegroundVideoPlayed(int32_t /*videoId*/)
{
    // The level's music joins with the level; so far only the flag ends.
    if (CMainCore::HasInstance())
        CMainCore::GetInstance(true)->SetForegroundVideoPlaying(false);
}
