#pragma once
// Opens the trainer window with the auras and buffs the trainer teaches.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "world/interactions/CInteraction.h"

#include <cstdint>

class CInteraction_Trainer : public CInteraction
{
public:
    // Skill names separated by ";": aura skills (category 4) go to the aura
    // list, other known skills to the buff list, unknown names are dropped.
    explicit CInteraction_Trainer(const C2String& parameter);

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }

    const A2Array<uint32_t>& GetAuras() const { return m_Auras; }
    const A2Array<uint32_t>& GetBuffs() const { return m_Buffs; }

private:
    A2Array<uint32_t> m_Auras;
    A2Array<uint32_t> m_Buffs;
};
