#pragma once
// The werewolf leader's fight at the end of the search for the village mayor:
// a first fight it cannot lose, the move of the area into the ink world, the
// hunt of the summoner sigils that keep calling ink wolves, a second fight,
// the return and the boss's fate chosen through its "boss_beaten" entry.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/ScriptTypeIds.h"

#include <cfloat>
#include <cstdint>

class CSoldier;

class CScript_Ch1_FindTheMayor_Bossfight : public CScriptBase
{
public:
    static constexpr int32_t kTypeId = 2018;

    // One summoner sigil: a destructible obstacle that calls ink wolves.
    struct SSigilData
    {
        uint32_t obstacleId = 0; // 0 until its obstacle exists on this machine
        C2String name;           // "Sigil%d": key of its minimap point and its wolves' name
        D3DXVECTOR2 position{0.0f, 0.0f};
        uint32_t nextSpawn = 0;   // game clock
        A2Array<int32_t> spawned; // its ink wolves, oldest first
    };

    CScript_Ch1_FindTheMayor_Bossfight();
    ~CScript_Ch1_FindTheMayor_Bossfight() override;
    CScript_Ch1_FindTheMayor_Bossfight(const CScript_Ch1_FindTheMayor_Bossfight&) = delete;
    CScript_Ch1_FindTheMayor_Bossfight& operator=(const CScript_Ch1_FindTheMayor_Bossfight&) = delete;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override;
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    bool SkipCutscene() override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);
    void MoveToInkWorld(bool enter);
    void SwapExploredMap(bool enter);
    void SpawnSigil(SSigilData& sigil);
    void SpawnInkWolves(SSigilData& sigil, int32_t count);
    void ShowNextSigil();

    int32_t GetState() const { return m_State; }
    uint32_t GetBossId() const { return m_BossId; }
    const A2Array<SSigilData>& GetSigils() const { return Sigils; }
    A2Array<SSigilData>& GetSigils() { return Sigils; }
    const D3DXVECTOR2& GetInkOffset() const { return InkOffset; }
    bool HasSavedFog() const { return m_SavedFog != nullptr; }
    int32_t GetSavedFogWidth() const { return m_SavedFogWidth; }
    int32_t GetSavedFogHeight() const { return m_SavedFogHeight; }
    const D3DXVECTOR2& GetLastDeadSigilPosition() const { return m_LastDeadSigilPosition; }
    uint32_t GetBanterDue() const { return m_BanterDue; }

private:
    CSoldier* Boss();
    void OnObstacleHit(uint32_t obstacleId);
    void CreateSigils();
    void SpawnFirstPacks();
    void BringBossBack(CSoldier& boss);
    void BeatBoss(CSoldier& boss);
    void KillBoss(CSoldier& boss);
    void Hunt();
    bool AnimationPassedMark(CSoldier& boss) const;
    void PlayBossEffect(CSoldier& boss, const C2String& effect, bool atBody);
    void RemoveSigilPoint(const SSigilData& sigil);
    void SendSigil(const SSigilData& sigil);
    void SendDestroySigil(uint32_t obstacleId);
    void FreeSavedFog();

    int32_t m_State = 0;
    uint32_t m_BossId = 0;
    uint32_t m_MayorId = 0;
    uint32_t m_MayorGhostId = 0;
    uint32_t m_KilledHash = 0;
    uint32_t m_SparedHash = 0;
    A2Array<SSigilData> Sigils;
    D3DXVECTOR3 m_SigilScale{1.5f, 1.5f, 1.5f};
    int32_t m_SpawnIntervalMin = 8000;
    int32_t m_SpawnIntervalMax = 13000;
    int32_t m_WolfLimit = 31;
    int32_t m_WolvesPerSpawn = 1;
    int32_t m_WolvesPerHit = 1;
    int32_t m_NearBonus = 5000;
    float m_NearDistanceSq = 40000.0f;
    D3DXVECTOR2 InkOffset{0.0f, 0.0f};
    uint8_t* m_SavedFog = nullptr; // owned (new[])
    int32_t m_SavedFogWidth = 0;
    int32_t m_SavedFogHeight = 0;
    bool m_Resumed = false;
    uint32_t m_WaitUntil = 0;
    int32_t m_TourIndex = 0;
    uint32_t m_TourNext = 0;
    D3DXVECTOR2 m_LastDeadSigilPosition{FLT_MAX, FLT_MAX};
    C2String m_TransformEffect;
    bool m_VanishPlayed = false;
    C2String m_VanishEffect;
    C2String m_SigilEffect0;
    C2String m_SigilAuraEffect;
    C2String m_SigilHurtEffect;
    C2String m_SigilEffect1;
    uint32_t m_BanterDue = 0;
    int32_t m_BanterInterval = 120000;
};
