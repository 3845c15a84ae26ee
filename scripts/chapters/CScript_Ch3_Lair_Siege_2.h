#pragma once
// The second siege of the hero's lair, in chapter 3: the design of the
// chapter-2 siege with its own wave table, no boss and no epilogue. Once the
// waves are over it records the result as story data and stays in its last
// state. It does nothing until "Lair_protection2_begin" is set.
#include "scripts/chapters/LairSiegeCommon.h"

#include <cstdint>

class CScript_Ch3_Lair_Siege_2 : public CLairSiegeScript
{
public:
    CScript_Ch3_Lair_Siege_2();
    ~CScript_Ch3_Lair_Siege_2() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH3_LAIR_SIEGE_2; }
    bool GetMusicOverride(A2Array<C2String>& tracks) override;

    void SetState(int32_t state) override;

private:
    void OnLoaded(const C2ScriptData& data) override;
    void Refresh();

    uint32_t m_nBeginHash = 0;
};
