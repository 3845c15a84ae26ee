/*
 * Moves a scoring zone between map triggers and pays the heroes inside it. UpdateMode first
 * replaces a hill that is missing, too old or used up through ChooseHill, then holds a scoring
 * round if the interval has passed. Both share m_Hill and m_PointsLeft, and ChooseHill can end the
 * match, so the state is tested again after it.
 */
#include "gamecontrol/CGameMode_KingOfTheHill.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/StampOrder.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTrigger.h"

namespace
{
CGameObjectManager* HillObjects()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetGameObjectManager() : nullptr;
}
} // namespace

CGameMode_KingOfTheHill::CGameMode_KingOfTheHill(bool teams)
    : CGameModeBase(teams ? GAME_MODE_TEAM_KING_OF_THE_HILL : GAME_MODE_KING_OF_THE_HILL)
{
    if (IsTeamMode())
        CreateTwoTeams();
}

void CGameMode_KingOfTheHill::ChooseHill()
{
    A2Array<int32_t> candidates;
    if (CGameObjectManager* objects = HillObjects())
    {
        const A2Array<CTrigger*>& triggers = objects->GetTriggers();
        const C2String hillName(u"king_of_the_hill");
        // The current hill is left out, so a map with a single matching trigger has no candidate
        // once that hill is spent, and the match ends.
        for (int32_t i = 0; i < triggers.GetCount(); ++i)
            if (i != m_Hill && triggers[i] != nullptr && triggers[i]->GetName().ToLower() == hillName)
                candidates.Add(i);
    }
    if (candidates.IsEmpty())
    {
        SetState(kStateEnded);
        return;
    }
    m_Hill = candidates[DrawIndex(candidates.GetCount())];
    SendModeMessage(kMessageHill, {m_Hill});
    m_PointsLeft = kPointsPerHill;
}

void CGameMode_KingOfTheHill::UpdateMode(float)
{
    if (m_State != kStateRunning)
        return;
    const uint32_t now = Now();
    if (m_Hill < 0 || IsClockPast(now, m_HillTime + kHillLifetime) || m_PointsLeft <= 0)
    {
        ChooseHill();
        m_HillTime = now;
    }
    // The last hill may have ended the match.
    // 0: no scoring yet, the first comes at once.
    if (m_Hill < 0 || m_State != kStateRunning ||
        (m_LastScoring != 0 && !IsClockPast(now, m_LastScoring + kScoringInterval)))
        return;
    // Stamped even if nobody stands on the hill, and kept when the hill changes, so rounds stay
    // more than 1000 ms apart.
    m_LastScoring = KeepClockValue(now);
    CGameObjectManager* objects = HillObjects();
    CClientGameControl* client = Client();
    if (objects == nullptr || client == nullptr || m_Hill >= objects->GetTriggers().GetCount())
        return;
    const CTrigger* hill = objects->GetTriggers()[m_Hill];
    for (CHero* hero : client->GetUserHeroes(true))
    {
        // The hill's points can run out within a round: with 3 left and 5 heroes inside, the first
        // 3 in the list score.
        if (m_PointsLeft <= 0 || m_State != kStateRunning)
            break;
        const D3DXVECTOR3& position = hero->GetPosition();
        if (hill == nullptr || !hill->Contains(D3DXVECTOR2(position.x, position.y)))
            continue;
        const uint32_t user = client->FindUserIdByHero(hero->id);
        AddPlayerScore(user, 1);
        if (IsTeamMode())
            AddTeamScore(user, GetTeamOfUser(user), 1, false);
        // In team mode a hero's point and its team's point together use up only one of the hill's.
        --m_PointsLeft;
    }
}

void CGameMode_KingOfTheHill::OnGameSliceSent()
{
    if (m_Hill >= 0)
        SendModeMessage(kMessageHill, {m_Hill});
}
