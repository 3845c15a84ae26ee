#pragma once
// Opens the enchant window, telling it how many enchantments it may add.
#include "foundation/C2String.h"
#include "world/interactions/CInteraction.h"

#include <cstdint>

class CInteraction_Enchant : public CInteraction
{
public:
    // The parameter is the count in decimal; text that is no number gives 0.
    explicit CInteraction_Enchant(const C2String& parameter);

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }

    int32_t GetMaxEnchantCount() const { return m_MaxEnchantCount; }

private:
    int32_t m_MaxEnchantCount = 0;
};
