/*
 * Shows a service window for a hero and records the owner as the source of the use; when there is
 * no hero or no window, the use ends with nothing recorded.
 */
#include "world/interactions/CInteraction_InkMonster.h"

#include "ui/C2Window.h"
#include "units/hero/CHero.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"

namespace
{
constexpr uint32_t kInkMonsterWindow = 39;
} // namespace

CInteraction_InkMonster::CInteraction_InkMonster()
    : CInteraction(INTERACTION_INK_MONSTER, GetInteractionKindRange(INTERACTION_INK_MONSTER))
{
}

void CInteraction_InkMonster::Interact(CSoldier* user)
{
    CHero* hero = AsHeroUser(user);
    if (hero == nullptr)
        return;
    auto* window = FindServiceWindow(kInkMonsterWindow);
    if (window == nullptr)
        return;
    window->Show(false);
    RecordInteractionSource(*hero, m_Owner);
}
