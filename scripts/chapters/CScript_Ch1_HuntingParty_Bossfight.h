#pragma once
// The hunting party's fight at the forest's ancient waypoint: a werewolf walks
// to the waypoint and vanishes while the heroes line up, the fight runs inside
// the fenced area with its electric fence closed, and the fight's end (told
// through story data) brings the closing conversation.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/ScriptTypeIds.h"

#include <cstdint>

class CScript_Ch1_HuntingParty_Bossfight : public CScriptBase
{
public:
    static constexpr int32_t kTypeId = 2022;

    struct SEffectData
    {
        C2String effectFile;
        uint32_t objectNameHash = 0;
    };

    CScript_Ch1_HuntingParty_Bossfight();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    bool SkipCutscene() override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;
    bool GetMusicOverride(A2Array<C2String>& tracks) override;

    void SetState(int32_t state);
    void CollectHeroesInArea(bool preparing);

    int32_t GetState() const { return m_State; }
    int32_t GetHeroId() const { return m_HeroId; }
    uint32_t GetCutsceneTimer() const { return m_CutsceneTimer; }
    const A2Array<int32_t>& GetHeroList() const { return m_HeroList; }

private:
    void SetSquadControl(bool locked);

    A2Array<int32_t> m_HeroList;
    int32_t m_State = 0;
    uint32_t m_FightEndHash = 0;
    bool m_EffectsDirty = true;
    uint32_t m_CutsceneTimer = 0;
    uint32_t m_WerewolfId = 0;
    D3DXVECTOR2 m_WaypointPosition{0.0f, 0.0f};
    uint32_t m_EffectWait = 0;
    uint32_t m_WaypointTriggerHash = 0;
    uint32_t m_AreaTriggerHash = 0;
    int32_t m_HeroId = 0;
    A2Array<SEffectData> m_FenceEffects;
    bool m_DoorsDirty = true;
};
