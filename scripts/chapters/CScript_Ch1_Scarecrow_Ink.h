#pragma once
// The ink scarecrow ("Scarecrow"): an opening scene (the scarecrow shows
// itself, the camera path "ink2_scarecrow_birth", a fade to black and back),
// the birth of eight harpies, then harpies coming in groups from the
// "harpy_spawn" points at the local hero until the scarecrow dies; then every
// hostile unit dies, the boss fight ends and "Scarecrow_death" plays. The
// realm master decides the states; the others follow.
#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/SharedScriptFunctions.h"

#include <cstdint>

class CSoldier;

class CScript_Ch1_Scarecrow_Ink : public CScriptBase
{
public:
    struct SSpawnGroup
    {
        D3DXVECTOR2 position{0.0f, 0.0f};
        D3DXVECTOR2 facing{0.0f, 0.0f};
        uint32_t nextSpawn = 0; // game clock, ms
    };

    static constexpr int32_t kBirthCount = 8;
    static constexpr float kRevealMs = 10000.0f;
    // Saved groups beyond the map's spawn points and this many more are not
    // read back: a record can name no more places than the map has.
    static constexpr int32_t kExtraSavedGroups = 16;

    CScript_Ch1_Scarecrow_Ink() = default;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_SCARECROW_INK; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;
    void OnScriptMessage(const uint8_t* block, uint32_t length) override;

    void SetState(int32_t state);

    int32_t GetState() const { return m_nState; }
    const A2Array<SSpawnGroup>& GetSpawnGroups() const { return m_SpawnGroups; }
    bool IsBirthPending() const { return m_bBirthPending; }
    // The most groups a saved record may bring back on this map.
    static int32_t MaxSavedGroups();

private:
    CSoldier* Scarecrow() const;
    void BearHarpies(CSoldier& scarecrow);
    void SpawnGroupHarpies(const SSpawnGroup& group, CSoldier& target);

    int32_t m_nState = 0;
    A2Array<SSpawnGroup> m_SpawnGroups;
    CScriptSoldierRef m_Scarecrow; // by id, once found
    int32_t m_nIntervalMin = 7000;
    int32_t m_nIntervalMax = 10000;
    int32_t m_nUnitLimit = 25;
    int32_t m_nPerSpawnMin = 1;
    int32_t m_nPerSpawnMax = 3;
    bool m_bBirthPending = true;
};
