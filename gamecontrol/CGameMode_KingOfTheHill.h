#pragma once
// King of the hill, alone or in two teams: one of the map's "king_of_the_hill"
// triggers at a time is the hill; each second every hero inside it scores a
// point, until the hill has given 50 points or lived 60000 ms and another is
// chosen. With no other hill left the match ends.
#include "gamecontrol/CGameModeBase.h"

class CGameMode_KingOfTheHill : public CGameModeBase
{
public:
    static constexpr uint32_t kHillLifetime = 60000; // ms
    static constexpr int32_t kPointsPerHill = 50;
    static constexpr uint32_t kScoringInterval = 1000; // ms

    explicit CGameMode_KingOfTheHill(bool teams);

    void OnGameSliceSent() override;
    void UpdateMode(float frameTime) override;
    void ChooseHill();

    int32_t GetHill() const { return m_Hill; }
    int32_t GetPointsLeft() const { return m_PointsLeft; }

private:
    int32_t m_Hill = -1; // index into the map's triggers
    uint32_t m_HillTime = 0;
    int32_t m_PointsLeft = 0;
    uint32_t m_LastScoring = 0;
};
