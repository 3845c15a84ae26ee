#pragma once
// The closed streets around the Fulmigati headquarters: the first entry into
// each of four street triggers plays a banter numbered by the order in which
// the streets are found; with all four found "Street_banters_done" is set.
// The triggers stay enabled; the found list keeps a street from speaking twice.
#include "foundation/A2Array.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch3_Fulmigatis_Headquarter : public CScriptBase
{
public:
    CScript_Ch3_Fulmigatis_Headquarter();

    // Everything happens in its events: its turns cost nothing.
    bool Update() override
    {
        SleepUntilWoken();
        return true;
    }
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH3_FULMIGATIS_HEADQUARTER; }
    int32_t GetSide() override { return 1; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    const A2Array<uint32_t>& GetFound() const { return m_Found; }

private:
    A2Array<uint32_t> m_Found; // street trigger hashes in the order found
    A2Array<uint32_t> m_Streets;
};
