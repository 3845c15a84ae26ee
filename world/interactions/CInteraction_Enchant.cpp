/*
 * Parses the enchantment limit once at construction and hands it to the enchant window each time a
 * hero uses the owner.
 */
#include "world/interactions/CInteraction_Enchant.h"

#include "gamelogic/GameWindows.h"
#include "platform/TextNumbers.h"
#include "ui/C2Window.h"
#include "units/hero/CHero.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"

namespace
{
constexpr uint32_t kEnchantWindow = 33;
} // namespace

CInteraction_Enchant::CInteraction_Enchant(const C2String& parameter)
    : CInteraction(INTERACTION_ENCHANT, GetInteractionKindRange(INTERACTION_ENCHANT)),
      m_MaxEnchantCount(platform::ParseLong(UnitsOf(parameter)))
{
}

void CInteraction_Enchant::Interact(CSoldier* user)
{
    if (AsSoldierUser(user) == nullptr)
        return;
    CHero* hero = AsHeroUser(user);
    if (hero == nullptr)
        return;
    C2Window* window = FindServiceWindow(kEnchantWindow);
    auto* enchant = dynamic_cast<IEnchantWindow*>(window);
    // Covers both a missing window and one of another type, so the window pointer is valid below.
    if (enchant == nullptr)
        return;
    // Set before the window is shown, so it opens with this owner's limit.
    enchant->SetMaxEnchantCount(m_MaxEnchantCount);
    window->Show(false);
    RecordInteractionSource(*hero, m_Owner);
}
