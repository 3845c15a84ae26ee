/*
 * Swaps a wisp's running effect for its fight effect and plays the transformation effect on top,
 * both addressed by name hash.
 */
#include "scripts/chapters/WispFightLook.h"

#include "foundation/HashName.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Effect.h"
#include "units/soldier/CSoldier.h"

namespace
{
constexpr int32_t kWispEffectLinkKind = 3;
constexpr int32_t kWispEffectBodyPart = 2;
} // namespace

void ApplyFightLook(CSoldier& wisp, const C2String& fightEffect, const C2String& transformEffect)
{
    if (auto* effects = static_cast<CComponent_Effect*>(wisp.GetComponent(COMPONENT_EFFECT)))
    {
        // Only the first effect in the table is removed, others stay. An empty table has no first
        // entry to read.
        if (!effects->GetEffects().IsEmpty())
            effects->RemoveEffect(effects->GetEffects().begin()->first, -1);
        const D3DXVECTOR3 none(0.0f, 0.0f, 0.0f);
        effects->AddEffect(static_cast<int32_t>(HashName(UnitsOf(fightEffect))), kWispEffectLinkKind,
                           kWispEffectBodyPart, false, false, false, none, none, 1.0f, true, 0.0f, 0.0f, 0, 0, false,
                           false, false, false);
    }
    // Played on the soldier itself, so it also happens without an effect component.
    wisp.PlayEffect(HashName(UnitsOf(transformEffect)), kWispEffectLinkKind, kWispEffectBodyPart, 0, 0, 0, 0);
}
