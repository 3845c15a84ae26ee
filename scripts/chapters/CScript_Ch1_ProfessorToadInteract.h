#pragma once
// Professor Toad's question: the hero who used his menu interaction gets the
// entry "Has_Bone_Relic" when that hero's user carries a "Bone_Relic", else
// "No_Bone_Relic". Realm master only; ends once it has answered. Another
// user's bag is asked of that user's machine (CActingUserInventory), so the
// script may wait a few updates for the answer.
#include "foundation/SIDHolder.h"
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CScript_Ch1_ProfessorToadInteract : public CScriptBase
{
public:
    ~CScript_Ch1_ProfessorToadInteract() override;

    bool Update() override;
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_CH1_PROFESSOR_TOAD_INTERACT; }
    int32_t GetSide() override { return 1; }
    bool SaveState(C2ScriptData&) override { return false; }

private:
    // The activator and the professor are borrowed: while an answer is awaited
    // they are found again by identity (the professor may be a unit or an
    // object of the map).
    uint32_t m_nActivatorId = 0;
    SIDHolder m_SourceHolder;
    bool m_bAsked = false;
};
