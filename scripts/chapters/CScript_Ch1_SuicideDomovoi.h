#pragma once
// The chapter-1 domovoi that nobody can order: heroes near it, or a hit, send
// it running to a fixed point; it stops when the heroes fall behind. Every hit
// spills a pile of loot for the hero behind it. At the point it plays its
// special animation, turns untargettable, a banter plays and it is removed;
// the piles go to the deed statistics. Realm master only.
#include "platform/D3DXMath.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CSoldier;

class CScript_Ch1_SuicideDomovoi : public CScriptBase
{
public:
    static constexpr int32_t kDeedType = 33;

    CScript_Ch1_SuicideDomovoi();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_CH1_SUICIDE_DOMOVOI; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    int32_t GetState() const { return m_nState; }
    bool GetHit() const { return m_bHit; }
    uint32_t GetDomovoiId() const { return m_nDomovoiId; }
    int32_t GetLootCount() const { return m_nLootCount; }

private:
    // Any user's hero (companions left out) below the distance of the domovoi.
    static bool HeroWithin(CSoldier& domovoi, float distance, bool& anyHero);

    int32_t m_nState = 0;
    bool m_bHit = false;
    uint32_t m_nDomovoiId = 0;
    D3DXVECTOR2 m_TargetPoint{-368.0f, -1796.0f};
    float m_fAlertRadius = 220.0f;
    int32_t m_nLootCount = 0;
};
