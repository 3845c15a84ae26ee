#pragma once
// The bridge controller machine of "ch2_kill_the_beast": a camera path with a
// banter at the machine, a conversation at the overcharge regulator, the
// explosion once the machine is used, the enemy bridges moving into place,
// then the six enemy outposts watched and marked on the minimap until they
// are all wiped out. Never finishes.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CTerrainGameObject;

class CScript_Ch2_Kill_the_Beast_Bridge : public CScriptBase
{
public:
    struct SSoldierGroups
    {
        uint32_t nameHash = 0;
        uint32_t squadId = 0;
        uint32_t poiKey = 0;
        bool done = false;
    };

    CScript_Ch2_Kill_the_Beast_Bridge();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST_BRIDGE; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    bool SkipCutscene() override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);
    // Poses a bridge: 0 first pose, 1 the bridge moves, 2 end pose at once.
    static void SetBridgeObjectStage(CTerrainGameObject* bridge, int32_t stage);

    int32_t GetState() const { return m_nState; }
    uint32_t GetHeroId() const { return m_nHeroId; }
    int32_t GetSceneryStage() const { return m_nSceneryStage; }
    const A2Array<SSoldierGroups>& GetOutposts() const { return m_Outposts; }
    bool GetOutpostCheck() const { return m_bCheckOutposts; }

private:
    void ApplyScenery();
    void CheckOutposts();

    int32_t m_nState = 0;
    uint32_t m_nCutsceneTrigger = 0;
    uint32_t m_nRegulatorTrigger = 0;
    uint32_t m_nHeroId = 0;
    bool m_bRefreshScenery = true;
    int32_t m_nSceneryStage = -1;
    C2String m_SwitchOnEffect;
    C2String m_SwitchOffEffect;
    C2String m_ExplosionEffect;
    A2Array<SSoldierGroups> m_Outposts;
    bool m_bCheckOutposts = true;
};
