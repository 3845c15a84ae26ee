/*
 * Turns soldier positions into enter and leave events for a polygon area and starts the scripts
 * tied to them. Test is the driver: it asks Contains about one soldier, keeps that soldier's id in
 * m_SoldierId, and calls OnEnter or OnLeave on a change. The box from ComputeBox serves Contains
 * as a cheap first test. Map records supply and take back the setup through the constructor and
 * StoreToData, while Serialize also carries the soldier currently held.
 */
#include "world/objects/CTrigger.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/GameEvents.h"
#include "scripts/framework/CScriptTriggerBase.h"
#include "scripts/framework/CScriptingModule.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>

namespace
{
// A leave runs the scripts at once, all of them.
constexpr int32_t kTriggerLeaveUpdateCount = 1000;
constexpr float kTriggerFloatMax = 3.4028235e38f;

CScriptingModule* TriggerScripts()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetScriptingModule() : nullptr;
}

D3DXVECTOR2 TriggerPosition2D(CSoldier& soldier)
{
    const D3DXVECTOR3& position = soldier.GetPosition();
    return D3DXVECTOR2(position.x, position.y);
}
} // namespace

CTrigger::CTrigger() = default;

// Script names from the record become type ids here, and StoreToData turns them back into names.
// The box is not part of the record, so it has to be computed once the polygon is in place.
CTrigger::CTrigger(const C2TriggerData& record)
    : m_Active(record.active ? 1 : 0), m_Name(record.name), m_EnterScript(ScriptNameToTypeId(record.onenterscriptid)),
      m_EnterParameter(record.onenterscriptparam), m_LeaveScript(ScriptNameToTypeId(record.onleavescriptid)),
      m_LeaveParameter(record.onleavescriptparam), m_Polygon(record.points)
{
    ComputeBox();
}

void CTrigger::ComputeBox()
{
    // Starting from an inverted box lets the first point set all four sides. With no points the
    // box stays inverted, and Contains then turns away every finite point.
    m_BoxMin = D3DXVECTOR2(kTriggerFloatMax, kTriggerFloatMax);
    m_BoxMax = D3DXVECTOR2(-kTriggerFloatMax, -kTriggerFloatMax);
    for (const D3DXVECTOR2& point : m_Polygon)
    {
        m_BoxMin.x = std::min(m_BoxMin.x, point.x);
        m_BoxMin.y = std::min(m_BoxMin.y, point.y);
        m_BoxMax.x = std::max(m_BoxMax.x, point.x);
        m_BoxMax.y = std::max(m_BoxMax.y, point.y);
    }
    // This is the middle of the box, not of the polygon's area: x from 2 to 10 gives 6. For an
    // L-shaped polygon it can lie outside the shape.
    m_Centre = m_BoxMin + (m_BoxMax - m_BoxMin) / 2.0f;
}

// Crossing count toward +x. An edge counts when the point's y lies in
// [lower end, upper end): a point level with a vertex crosses exactly one of
// the two edges meeting there, and a point on an edge to its right is not
// counted by that edge, so lower and left borders belong, upper and right do
// not. Horizontal edges never count.
bool CTrigger::Contains(const D3DXVECTOR2& point) const
{
    if (m_Active == 0)
        return false;
    // Points on the box border pass on purpose, since the crossing count below decides which
    // borders belong.
    if (point.x < m_BoxMin.x || point.y < m_BoxMin.y || point.x > m_BoxMax.x || point.y > m_BoxMax.y)
        return false;
    const int32_t count = m_Polygon.GetCount();
    const double px = point.x;
    const double py = point.y;
    // Each edge crossed to the right flips the answer, so an odd count means inside. In a square
    // from (0,0) to (10,10), point (0,5) crosses only the edge at x = 10 and is inside; point
    // (10,5) crosses none, as 10 > 10 fails, and is outside.
    bool inside = false;
    for (int32_t i = 0; i < count; ++i)
    {
        const D3DXVECTOR2& a = m_Polygon[i];
        const D3DXVECTOR2& b = m_Polygon[(i + 1) % count];
        const double ay = a.y;
        const double by = b.y;
        if (ay == by)
            continue;
        if (py < std::min(ay, by) || py >= std::max(ay, by))
            continue;
        const double ax = a.x;
        // The x at which the edge reaches the point's height. The division cannot be by zero,
        // because horizontal edges were skipped above.
        const double x = ax + (py - ay) * (static_cast<double>(b.x) - ax) / (by - ay);
        if (x > px)
            inside = !inside;
    }
    return inside;
}

// Looks the soldier up by id on every call instead of holding a pointer, so a soldier that has
// left the registry yields null and not a stale address.
CSoldier* CTrigger::GetSoldier() const
{
    if (m_SoldierId == 0)
        return nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(m_SoldierId) : nullptr;
}

bool CTrigger::Test(CSoldier* soldier, bool silent)
{
    if (m_Active == 0 || soldier == nullptr)
        return false;
    CSoldier* held = GetSoldier();
    // Also reached when the recorded soldier no longer exists: the trigger then counts as empty,
    // and the next soldier inside overwrites the old id without any leave handling.
    if (held == nullptr)
    {
        if (!Contains(TriggerPosition2D(*soldier)))
            return false;
        // Recorded before OnEnter, so that event handlers and scripts calling GetSoldier already
        // find the one who entered.
        m_SoldierId = soldier->id;
        if (!silent)
            OnEnter(soldier);
        return true;
    }
    // One soldier at a time: the others are ignored while it stays inside.
    if (held != soldier || Contains(TriggerPosition2D(*soldier)))
        return false;
    // The id is cleared only after OnLeave. The leave script is given no Activator, but during its
    // run GetSoldier still returns the one leaving.
    if (!silent)
        OnLeave();
    m_SoldierId = 0;
    return true;
}

void CTrigger::OnEnter(CSoldier* soldier)
{
    CEventHandler::RaiseEvent(E2EVENT_TRIGGER_ENTERED, HashName(m_Name.GetBuffer()), this);
    if (m_EnterScript == kScriptTypeNone)
        return;
    CScriptingModule* scripts = TriggerScripts();
    CScriptBase* script = scripts != nullptr ? scripts->CreateScript(m_EnterScript) : nullptr;
    if (auto* triggerScript = dynamic_cast<CScriptTriggerBase*>(script))
    {
        // Only a hero is passed on as Activator. For any other soldier the script still starts,
        // with a null Activator it must allow for.
        triggerScript->Activator = soldier->IsHero() ? soldier : nullptr;
        triggerScript->Trigger = this;
        triggerScript->TriggerParameter = m_EnterParameter;
    }
}

void CTrigger::OnLeave()
{
    CEventHandler::RaiseEvent(E2EVENT_TRIGGER_LEFT, HashName(m_Name.GetBuffer()), this);
    if (m_LeaveScript == kScriptTypeNone)
        return;
    CScriptingModule* scripts = TriggerScripts();
    CScriptBase* script = scripts != nullptr ? scripts->CreateScript(m_LeaveScript) : nullptr;
    auto* triggerScript = dynamic_cast<CScriptTriggerBase*>(script);
    if (triggerScript == nullptr)
        return;
    triggerScript->Trigger = this;
    triggerScript->TriggerParameter = m_LeaveParameter;
    // The module pointer needs no test here: without a module there is no script, the cast of null
    // gives null, and the function has already returned.
    scripts->Update(kTriggerLeaveUpdateCount);
}

// Tests positions afresh and ignores m_SoldierId, so it can find several soldiers while Test
// follows one. Results are added to whatever the array already holds, and an inactive trigger adds
// nothing because Contains refuses.
void CTrigger::CollectSoldiersInside(A2Array<CSoldier*>& out, bool includeDead) const
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    for (const auto& [soldierId, soldier] : entities->GetSoldiers())
    {
        if (soldier == nullptr || (!includeDead && !soldier->IsAlive()))
            continue;
        if (Contains(TriggerPosition2D(*soldier)))
            out.Add(soldier);
    }
}

void CTrigger::PreloadScripts(A2Array<int32_t>& unitTypes, A2Array<C2String>& effectNames)
{
    CScriptingModule* scripts = TriggerScripts();
    if (scripts == nullptr)
        return;
    for (const ESCRIPTTYPEID type : {m_LeaveScript, m_EnterScript})
    {
        if (type == kScriptTypeNone)
            continue;
        // A throwaway instance, made only to be asked for its preloads. It is taken out of the
        // module before it is deleted, so the module does not go on to run it.
        CScriptBase* script = scripts->CreateScript(type);
        if (script == nullptr)
            continue;
        script->CollectPreloads(unitTypes, effectNames);
        scripts->RemoveScript(script);
        delete script;
    }
}

void CTrigger::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        // The reading half below must take the fields in exactly this order.
        archive.WriteInt8(m_Active);
        archive.WriteString(m_Name);
        archive.WriteInt32(static_cast<int32_t>(m_EnterScript));
        archive.WriteInt32(static_cast<int32_t>(m_LeaveScript));
        archive.WriteVector2(m_Centre);
        archive.WriteInt32(m_Polygon.GetCount());
        for (const D3DXVECTOR2& point : m_Polygon)
            archive.WriteVector2(point);
        archive.WriteVector2(m_BoxMin);
        archive.WriteVector2(m_BoxMax);
        archive.WriteInt32(m_SoldierId);
        return;
    }
    // Read whole into a copy first: a form cut short or with a count beyond
    // the bytes left changes nothing.
    CTrigger loaded;
    // The parameters are not in the archive, so they are carried over by hand; otherwise the final
    // assignment would blank them.
    loaded.m_EnterParameter = m_EnterParameter;
    loaded.m_LeaveParameter = m_LeaveParameter;
    int32_t enter = 0;
    int32_t leave = 0;
    int32_t count = 0;
    archive.ReadInt8(loaded.m_Active);
    loaded.m_Name.Load(archive);
    archive.ReadInt32(enter);
    archive.ReadInt32(leave);
    archive.ReadVector2(loaded.m_Centre);
    archive.ReadInt32(count);
    // Checked before the loop so that a bad count cannot drive it: a count of 3 needs 24 bytes
    // still unread. Setting the overrun tells the caller that a negative or oversized count failed
    // too.
    if (archive.HasOverrun() || count < 0 || !archive.CanRead(count, sizeof(float) * 2))
    {
        archive.SetOverrun();
        return;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        D3DXVECTOR2 point(0.0f, 0.0f);
        archive.ReadVector2(point);
        loaded.m_Polygon.Add(point);
    }
    archive.ReadVector2(loaded.m_BoxMin);
    archive.ReadVector2(loaded.m_BoxMax);
    archive.ReadInt32(loaded.m_SoldierId);
    // Catches data that ends after the points, before anything reaches this trigger.
    if (archive.HasOverrun())
        return;
    loaded.m_EnterScript = static_cast<ESCRIPTTYPEID>(enter);
    loaded.m_LeaveScript = static_cast<ESCRIPTTYPEID>(leave);
    *this = loaded;
}

// Writes the setup only. The held soldier is left out, and box and centre are recomputed when a
// trigger is built from the record.
void CTrigger::StoreToData(C2TriggerData& record) const
{
    record.name = m_Name;
    record.onenterscriptid = ScriptTypeIdToName(m_EnterScript);
    record.onenterscriptparam = m_EnterParameter;
    record.onleavescriptid = ScriptTypeIdToName(m_LeaveScript);
    record.onleavescriptparam = m_LeaveParameter;
    record.points = m_Polygon;
    record.active = m_Active != 0;
}
