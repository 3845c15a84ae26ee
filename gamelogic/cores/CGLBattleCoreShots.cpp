// What an instant ranged shot hits. A shot at a given target by a unit that is
// not a hero goes straight to the target; the full trace along the segment
// (obstacles, units passed, the miss) and the tracer join with the shots'
// own rules.
#include "app/main/CMainCore.h"
#include "foundation/GameUnbuilt.h"
#include "gamecontrol/LocalRealm.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/soldier/CSoldier.h"

void CGLBattleCore::ResolveShot(const D3DXVECTOR3& /*origin*/, const D3DXVECTOR2& /*direction*/, CSoldier* shooter,
                                CActor* target, const A2Array<SDamage>* damage, SActionContext* extra,
                                int32_t /*passChance*/, float /*slope*/, int32_t extraChance)
{
    if (shooter == nullptr)
        return;
    if (shooter->IsHero() || target == nullptr)
        GameUnbuilt("CGLBattleCore::ResolveShot");
    CMainCore* core = CMainCore::FindInstance();
    const bool host = core == nullptr || core->GetGameControl() == nullptr || GetLocalRealmControl() != nullptr;
    if (host && target->kind == EID_SOLDIER)
        ApplyDamage(static_cast<CSoldier*>(target), shooter, damage, extra, extraChance);
    GameLeastForm("CGLBattleCore::ResolveShot");
}
