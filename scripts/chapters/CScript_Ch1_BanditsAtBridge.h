#pragma once
// Three bandits at the chapter-1 bridge speak three fixed lines once they
// notice an enemy, in the order they noticed it, at least two seconds apart.
// Every machine speaks them itself; nothing is saved or sent.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "foundation/SIDHolder.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch1_BanditsAtBridge : public CScriptBase
{
public:
    static constexpr uint32_t kLineGapMs = 2000;

    CScript_Ch1_BanditsAtBridge();

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_CH1_BANDITS_AT_BRIDGE; }
    int32_t GetSide() override { return 0; }
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool SaveState(C2ScriptData& /*data*/) override { return true; }

    // The text key and voice file of a line, as the text table and the voice
    // folders name them.
    static C2String LineTextKey(const C2String& line);
    static C2String LineVoiceFile(const C2String& line);

    const A2Array<SIDHolder>& GetSpeakers() const { return m_Speakers; }
    int32_t GetLinesLeft() const { return m_Lines.GetCount(); }

private:
    A2Array<C2String> m_BanditNames;
    A2Array<C2String> m_Lines;
    uint32_t m_nLastLineTime = 0;
    A2Array<SIDHolder> m_Speakers;
};
