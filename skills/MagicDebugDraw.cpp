// The developer view of live casts, trap areas and a spell's area, drawn with
// the battle's debug primitives for one frame.
#include "app/main/CMainCore.h"
#include "foundation/C2String.h"
#include "skills/BattleGathering.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillAction.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "skills/actions/MovementActions.h"
#include "units/registry/CEntityManager.h"
#include "units/traps/CTrap.h"

namespace
{
constexpr uint32_t kMagicDebugColour = static_cast<uint32_t>(-6);
// The renderer's own choice for a circle's smoothness (the view names none).
constexpr int32_t kMagicDebugCircleSegments = 36;
const D3DXVECTOR3 kMagicDebugUnset(FLT_MAX, 0.0f, 0.0f);
} // namespace

void C2Magic::DrawDebug()
{
    if (skill == nullptr || area == nullptr)
        return;
    C2String text = skill->name;
    // The ink rift's developer text shows which phase it is in and for how long still.
    if (skill->name == u"__InkRift")
        if (const auto* rift = dynamic_cast<const CInkRiftAction*>(GetAction(0)))
            text.Append(C2String::FromFormat(u" %d %3.1f", rift->phase, static_cast<double>(rift->timeLeft * 0.001f)));
    DebugDrawText(area->position, text, kMagicDebugColour);
    area->DrawDebugShape(kMagicDebugUnset, kMagicDebugUnset);
}

void CMagicPool::DrawDebug()
{
    for (C2Magic* magic : live)
        if (magic != nullptr)
            magic->DrawDebug();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    for (const auto& entry : entities->GetTraps())
    {
        if (entry.second == nullptr)
            continue;
        for (const CTrap::STrapSpell& trapSpell : entry.second->GetSpells())
            if (trapSpell.triggerArea != nullptr)
                trapSpell.triggerArea->DrawDebugShape(kMagicDebugUnset, kMagicDebugUnset);
    }
}

void C2Spell::DrawArea(const D3DXVECTOR3& position, const D3DXVECTOR3& direction)
{
    if (skill != nullptr && skill->area != nullptr)
    {
        skill->area->DrawDebugShape(position, direction);
        return;
    }
    DebugDrawCircle(D3DXVECTOR2(position.x, position.y), 10.0f, kMagicDebugColour, kMagicDebugCircleSegments, 0);
}
