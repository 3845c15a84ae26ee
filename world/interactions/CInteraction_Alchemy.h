#pragma once
// Opens the alchemy window with the tabs its parameter names ("gem_enchant",
// "gem_combine", "item_enchant", "item_dismantle").
#include "foundation/C2String.h"
#include "world/interactions/CInteraction.h"

class CInteraction_Alchemy : public CInteraction
{
public:
    explicit CInteraction_Alchemy(const C2String& parameter);

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }

    const C2String& GetParameter() const { return m_Parameter; }

private:
    C2String m_Parameter;
};
