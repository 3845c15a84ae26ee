/*
 * Keeps one spell running over a list of circles, cast through the object's own caster component.
 * Points, level and active flag are stored first and then put into effect by Refresh, which stops
 * the spell's magics and, for an active object, casts again and copies the points into the area of
 * the new magic.
 */
#include "world/objects/CAreaEffectObject.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/LocalRealm.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "units/components/CComponent_Caster.h"

static CMagicPool* AreaEffectMagicPool()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetMagicPool() : nullptr;
}

CAreaEffectObject::CAreaEffectObject(const C2String& name, uint32_t skillId, int32_t value, bool active)
    : CActor(EID_AREA_EFFECT), m_Name(name), m_Value(value), m_Active(active ? 1 : 0)
{
    auto* caster = static_cast<CComponent_Caster*>(CreateComponent(COMPONENT_CASTER));
    m_Size = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_SizeXSquared = 0.0f;
    m_Position = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_Direction = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    if (caster != nullptr)
        caster->AddSpell(skillId);
}

CAreaEffectObject::~CAreaEffectObject()
{
    // The magics are reached through the pool and refer to this object by kind and id, so those
    // that name it as caster or as target are stopped before it goes.
    if (CMagicPool* pool = AreaEffectMagicPool())
    {
        const SIDHolder self(kind, id);
        pool->StopMagicsOfCaster(self);
        pool->StopMagicsOnTarget(self);
    }
}

void CAreaEffectObject::ResetTransform()
{
    Refresh();
    m_Refreshed = 1;
}

CPlayer* CAreaEffectObject::GetPlayer()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalPlayer() : nullptr;
}

void CAreaEffectObject::AddPoint(const D3DXVECTOR2& point, int32_t radius)
{
    // The object stands at the point added last; the earlier centres remain only in m_Points.
    SetPosition(D3DXVECTOR3(point.x, point.y, 0.0f));
    m_Points.Add(SPoint(point, radius));
    Refresh();
}

void CAreaEffectObject::SetValue(int32_t value)
{
    if (value == m_Value)
        return;
    m_Value = value;
    // Before the level's refresh the value waits for it.
    if (m_Refreshed != 0)
        Refresh();
}

void CAreaEffectObject::SetActive(bool active)
{
    // Unlike SetValue, this neither skips an unchanged flag nor waits for ResetTransform, so
    // setting true again restarts the casting.
    m_Active = active ? 1 : 0;
    Refresh();
}

void CAreaEffectObject::Refresh()
{
    auto* caster = static_cast<CComponent_Caster*>(GetComponent(COMPONENT_CASTER));
    // Casting needs a local realm control; without one the stored values change but no magic is
    // touched.
    if (GetLocalRealmControl() == nullptr || caster == nullptr || caster->GetSpells().GetCount() == 0)
        return;
    C2Spell* spell = caster->GetSpells()[0];
    spell->StopMagics(false);
    if (m_Active == 0)
        return;
    // AddLevel takes a difference: with m_Value 5 and a spell at level 2 it adds 3, with m_Value 1
    // it adds -1.
    spell->AddLevel(m_Value - spell->GetLevel(true));
    spell->ActivatePassive();
    CMagicPool* pool = AreaEffectMagicPool();
    if (pool == nullptr || spell->skill == nullptr)
        return;
    C2Magic* magic = pool->FindMagic(SIDHolder(kind, id), spell->skill->id);
    if (magic == nullptr || magic->area == nullptr || magic->area->areaType != SKILL_AREA_MULTI_CIRCLE)
        return;
    // The cast relies on the areaType check above; other area shapes have no circle list to fill.
    auto* circles = static_cast<CMultiCircleArea*>(magic->area);
    for (const SPoint& point : m_Points)
        circles->circles.Add(CMultiCircleArea::SCircle{point.first.x, point.first.y, point.second});
}

void CAreaEffectObject::StoreToData(A2Array<C2AreaEffectData>& out)
{
    auto* caster = static_cast<CComponent_Caster*>(GetComponent(COMPONENT_CASTER));
    // Skill id 0 is written when there is no spell to ask, and an object without points writes no
    // record.
    uint32_t skillId = 0;
    if (caster != nullptr && caster->GetSpells().GetCount() > 0 && caster->GetSpells()[0]->skill != nullptr)
        skillId = caster->GetSpells()[0]->skill->id;
    for (const SPoint& point : m_Points)
    {
        C2AreaEffectData record;
        record.name = m_Name;
        record.position = point.first;
        record.radius = point.second;
        record.skilllevel = m_Value;
        record.skill = skillId;
        out.Add(record);
    }
}
