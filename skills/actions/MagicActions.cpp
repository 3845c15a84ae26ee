/*
 * Lets a running cast start further casts, end itself or raise a wall of obstacles. Actions that
 * cast name a skill, which is looked up by hash when they run; a temporary spell is built from it,
 * raised by the creating spell's level where there is one, and handed to the magic pool. The new
 * cast is then detached from that spell. What must end with the action is remembered by id in
 * Apply and undone in OnStop, so the two have to stay in step. Tooltips of casting actions mostly
 * ask the named skill for its numbers.
 */
#include "skills/actions/MagicActions.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2IntOps.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"

C2SkillAction* CCreateMagicAction::Clone() const { return new CCreateMagicAction(*this); }
C2SkillAction* CMineAction::Clone() const { return new CMineAction(*this); }
C2SkillAction* CMagicMissilesAction::Clone() const { return new CMagicMissilesAction(*this); }
C2SkillAction* CExplosiveRayAction::Clone() const { return new CExplosiveRayAction(*this); }
C2SkillAction* CStopMagicAction::Clone() const { return new CStopMagicAction(*this); }
C2SkillAction* CBarrierAction::Clone() const { return new CBarrierAction(*this); }
C2SkillAction* CCreateTrapAction::Clone() const { return new CCreateTrapAction(*this); }

void CCreateMagicAction::SetLevelValue(float value)
{
    castChance = c2int::TruncSaturated(value);
}

// One model file, or every model of a folder, each with the id it loads under.
void CBarrierAction::AfterRead()
{
    // Both lists are emptied first, so reading again doesn't append to old models and a refused
    // name leaves no models at all.
    modelPaths.Clear();
    modelIds.Clear();
    // A name from a modded file must stay under the models, as a file or as a folder.
    if (modelName.GetLength() > 0 && !IsSafeGamePath(modelName))
        return;
    const C2String path = C2String(u"models\\GameObjects\\skills\\") + modelName;
    // The ending alone decides between file and folder, in any letter case. An empty name leaves
    // just the skills folder, so the models there are listed.
    if (path.Right(4).EqualsNoCase(u".qzm"))
        modelPaths.Add(path);
    else
    {
        // A folder named without its closing backslash still names files inside it.
        C2String folder = path;
        if (folder.Right(1) != C2String(u"\\"))
            folder += u"\\";
        ListFiles(GetBaseDirectory() + folder, u"*.QZM", modelPaths, folder, true);
    }
    for (C2String& model : modelPaths)
    {
        // Lower case comes before the hash, so the id doesn't depend on how the name was typed.
        // Path i and id i must keep describing the same model, as PreloadAssets pairs them by
        // index.
        model = model.ToLower();
        modelIds.Add(static_cast<int32_t>(HashName(model.GetBuffer())));
    }
}

#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/GetText.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "render/device/RenderCoreCommands.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "skills/SActionContext.h"
#include "skills/actions/TemporarySpell.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CObstacleObject.h"

#include <cmath>

namespace
{
// Passed to the pool wherever an action has no second position to give.
const D3DXVECTOR3 kMagicActUnset(FLT_MAX, 0.0f, 0.0f);

CSoldier* MagicActSoldier(const SIDHolder& holder)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return holder.kind == EID_SOLDIER && entities != nullptr ? entities->GetSoldier(holder.id) : nullptr;
}

CMagicPool* MagicActPool()
{
    // Null when there is no core, so callers test the pool before they create anything.
    return CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetMagicPool() : nullptr;
}

// The skill an action names, by the hash of its lower-cased name.
C2Skill* MagicActFindSkill(const C2String& name)
{
    C2SkillMap* skills = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetSkillMap() : nullptr;
    return skills != nullptr ? skills->Find(HashName(name.ToLower().GetBuffer())) : nullptr;
}

int32_t MagicActDraw(int32_t low, int32_t high)
{
    C2RandomGenerator* random = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetRandomGenerator() : nullptr;
    // Without a generator the low end is returned: a chance above zero then succeeds, and the
    // barrier's angle is 0.
    return random != nullptr ? random->RandIntRange(RG_BATTLE_SYSTEM, low, high) : low;
}

// The casts made from a temporary spell keep its level: the creating cast's
// spell lends its effective one.
void MagicActRaiseLevel(CTemporarySpell& temporary, C2Spell* spell)
{
    if (temporary && spell != nullptr)
        temporary->AddLevel(spell->GetLevel(false));
}

void MagicActDetach(C2Magic* created)
{
    // The temporary spell is a local of the calling method while the cast runs on, so this has to
    // happen before that method returns. Null is accepted so that a creation call can be wrapped
    // directly.
    if (created != nullptr)
        created->DetachSpellFromActions();
}

bool MagicActNamedValue(const C2String& name, float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                        int32_t level, int32_t extra, bool& percent)
{
    // Cleared before the lookup, so an unknown skill leaves a defined flag even though the value
    // stays untouched.
    percent = false;
    const C2Skill* named = MagicActFindSkill(name);
    if (named == nullptr)
        return false;
    value = named->GetActionValue(valueKind, powerupKind, level, extra, percent);
    return true;
}

void MagicActNamedRange(const C2String& name, ESkillTextValueKind valueKind, int32_t level, EPowerupType powerupKind,
                        int32_t extra, CSoldier* caster, float& min, float& max)
{
    const C2Skill* named = MagicActFindSkill(name);
    if (named == nullptr)
        return;
    // The skill's range is fetched into its own pair and then added, which keeps what other
    // actions have already put into min and max.
    float low = 0.0f;
    float high = 0.0f;
    named->GetDisplayRange(valueKind, extra, caster, level, powerupKind, low, high);
    min += low;
    max += high;
}
} // namespace

void CCreateMagicAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    // A nonzero id means an earlier run made casts that OnStop still has to end. It is set only
    // with canStopMagic; without that, each run may cast again.
    if (createdSpellId != 0)
        return;
    int32_t a = castChance;
    if (powerup != POWERUP_NONE)
    {
        const int32_t level = GetPowerupLevel(powerup);
        if (magic == nullptr || level <= 0)
            return;
        // The bonus adds to the chance: 20 with a level of 2 and a bonus of 10 gives 40.
        a += c2int::TruncSaturated(static_cast<float>(level) * powerupBonus);
    }
    // With a chance of 40, draws of 0 to 39 pass and 40 or more fail. A total of zero or less
    // skips the draw and casts every time.
    if (a > 0 && MagicActDraw(0, 100) >= a)
        return;
    C2Skill* skill = MagicActFindSkill(skillName);
    CMagicPool* pool = MagicActPool();
    if (skill == nullptr)
        return;
    CTemporarySpell temporary(skill, context.source);
    if (!temporary)
        return;
    MagicActRaiseLevel(temporary, spell);
    // Hands the running cast's powerup levels on to the new spell, for the types the named skill
    // has in its three slots. The count is set only once the spell has accepted the powerup.
    for (int32_t i = 0; i < 3; ++i)
    {
        const EPowerupType type = skill->GetPowerupType(i);
        const int32_t level = type != POWERUP_NONE && magic != nullptr ? magic->GetPowerupLevel(type) : 0;
        if (level != 0 && temporary->SetPowerup(type, true))
            temporary->SetPowerupCount(type, level);
    }
    if (pool == nullptr)
        return;
    if (turretMode && context.casterObject != nullptr)
    {
        CIDHolder* shooter = context.casterObject;
        D3DXVECTOR3 facing = shooter->GetDirection();
        D3DXVec3Normalize(&facing, &facing);
        // The facing was normalised, so shootDistance is a true distance: a shooter at (10, 0)
        // facing along x with a distance of 5 aims at (15, 0).
        D3DXVECTOR3 point = shooter->GetPosition() + shootDistance * facing;
        // The first target's position replaces the point ahead if that target is a soldier.
        // However many targets there are, this mode makes a single cast.
        if (!targets.IsEmpty())
            if (CSoldier* first = MagicActSoldier(targets[0]))
                point = first->GetPosition();
        MagicActDetach(pool->CreateMagicAtPosition(temporary.Get(), point, kMagicActUnset, nullptr));
    }
    else
    {
        for (const SIDHolder& target : targets)
        {
            if (MagicActSoldier(target) != nullptr)
                MagicActDetach(pool->CreateMagicAtTarget(temporary.Get(), target, kMagicActUnset, nullptr));
            else if (target.kind == EID_MAGIC && actionTarget == ACTION_TARGET_OWNER && magic != nullptr)
                MagicActDetach(pool->CreateMagicAtPosition(temporary.Get(), magic->GetPosition(), kMagicActUnset,
                                                           &context));
        }
    }
    if (canStopMagic)
        createdSpellId = temporary.GetId();
}

void CCreateMagicAction::OnStop(SActionContext&)
{
    if (!canStopMagic)
        return;
    if (CMagicPool* pool = MagicActPool(); pool != nullptr && createdSpellId != 0)
        pool->StopMagicsOfSpell(createdSpellId);
    // Zero lets a later Apply cast again.
    createdSpellId = 0;
}

bool CCreateMagicAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                                         int32_t level, int32_t extra, bool& percent) const
{
    return MagicActNamedValue(skillName, value, valueKind, powerupKind, level, extra, percent);
}

void CCreateMagicAction::AddValueRange(ESkillTextValueKind valueKind, int32_t level, EPowerupType powerupKind,
                                       int32_t extra, CSoldier* caster, int32_t, float& min, float& max) const
{
    MagicActNamedRange(skillName, valueKind, level, powerupKind, extra, caster, min, max);
}

void CMineAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext&)
{
    // Detection only asks the cast to stop. The blast is made in OnStop, which doesn't ask why the
    // mine ended.
    if (magic != nullptr && detectTargets && !targets.IsEmpty())
        magic->Stop();
}

void CMineAction::OnStop(SActionContext&)
{
    if (magic == nullptr)
        return;
    C2Skill* skill = MagicActFindSkill(skillName);
    CMagicPool* pool = MagicActPool();
    if (skill == nullptr)
        return;
    // The blast belongs to no one: it is the mine's area that names the side.
    CTemporarySpell temporary(skill, SIDHolder());
    if (!temporary || pool == nullptr)
        return;
    MagicActRaiseLevel(temporary, spell);
    // The blast stands where the mine stood and is given the mine's context.
    C2Magic* blast = pool->CreateMagicAtPosition(temporary.Get(), magic->GetPosition(), kMagicActUnset,
                                                 &magic->context);
    if (blast == nullptr)
        return;
    if (magic->area != nullptr)
        blast->SetAreaOwner(magic->area->source);
    blast->DetachSpellFromActions();
}

bool CMineAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind, int32_t level,
                                  int32_t extra, bool& percent) const
{
    return MagicActNamedValue(skillName, value, valueKind, powerupKind, level, extra, percent);
}

void CMineAction::AddValueRange(ESkillTextValueKind valueKind, int32_t level, EPowerupType powerupKind, int32_t extra,
                                CSoldier* caster, int32_t, float& min, float& max) const
{
    MagicActNamedRange(skillName, valueKind, level, powerupKind, extra, caster, min, max);
}

void CMagicMissilesAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext&)
{
    if (missileCount <= 0)
        return;
    C2Skill* skill = MagicActFindSkill(skillName);
    CMagicPool* pool = MagicActPool();
    if (skill == nullptr)
        return;
    CTemporarySpell temporary(skill, GetCaster());
    if (!temporary || pool == nullptr)
        return;
    // Missiles go round the target list, each search starting after the last soldier hit. Three
    // targetable soldiers and five missiles give indexes 0, 1, 2, 0, 1.
    const int32_t n = targets.GetCount();
    int32_t next = 0; // where the next missile's search starts
    for (int32_t k = 0; k < missileCount; ++k)
    {
        int32_t chosen = -1;
        for (int32_t i = next; i < n; ++i)
        {
            CSoldier* soldier = MagicActSoldier(targets[i]);
            if (soldier != nullptr && soldier->IsTargetable())
            {
                chosen = i;
                break;
            }
        }
        // A search that ran off the end finds nothing for the later missiles either.
        if (chosen < 0)
            break;
        // The start returns to 0 only when the last entry itself was chosen.
        next = chosen + 1 < n ? chosen + 1 : 0;
        MagicActDetach(pool->CreateMagicAtTarget(temporary.Get(), targets[chosen], kMagicActUnset, nullptr));
    }
}

void CExplosiveRayAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext&)
{
    // The blasts exist only through this powerup, whose level also scales their damage below.
    const int32_t level = GetPowerupLevel(POWERUP_EXPLOSIVE_RAY);
    if (magic == nullptr || level <= 0)
        return;
    C2SkillMap* skills = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetSkillMap() : nullptr;
    // The name is hashed as written, not lower-cased.
    C2Skill* skill = skills != nullptr ? skills->Find(HashName(skillName.GetBuffer())) : nullptr;
    CMagicPool* pool = MagicActPool();
    if (skill == nullptr)
        return;
    CTemporarySpell temporary(skill, GetCaster());
    if (!temporary || pool == nullptr)
        return;
    for (const SIDHolder& target : targets)
    {
        CSoldier* corpse = MagicActSoldier(target);
        // Only the dead burst; living soldiers and holders that can't be resolved are passed over.
        if (corpse == nullptr || corpse->IsAlive())
            continue;
        C2Magic* blast = pool->CreateMagicAtTarget(temporary.Get(), target, kMagicActUnset, nullptr);
        if (blast == nullptr)
            continue;
        // Each blast gets its own amount because corpses differ in maximum health: 200 health, a
        // share of 0.1 and level 2 make 40. The amount is replaced only if the blast's first
        // action is plain damage; otherwise the skill's own numbers stand.
        if (C2SkillAction* first = blast->GetAction(0); first != nullptr && first->actionType == ACTION_TYPE_DAMAGE)
            first->SetLevelValue(static_cast<float>(corpse->GetMaxHealth(false)) * damageOfMaxHp *
                                 static_cast<float>(level));
        blast->DetachSpellFromActions();
    }
}

bool CExplosiveRayAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                                          int32_t level, int32_t extra, bool& percent) const
{
    if (valueKind != SKILL_TEXT_VALUE_EXPLOSIVE_DAMAGE)
        return C2SkillAction::GetTooltipValue(value, valueKind, powerupKind, level, extra, percent);
    // Shown as a percentage of maximum health: a share of 0.1 at level 2 reads 20. For another
    // powerup kind the level is left out.
    value = damageOfMaxHp;
    if (powerupKind == POWERUP_EXPLOSIVE_RAY)
        value *= static_cast<float>(level);
    value *= 100.0f;
    percent = true;
    return true;
}

void CStopMagicAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext&)
{
    if (magic == nullptr)
        return;
    // With no distance set the cast ends at once, whatever the targets are.
    if (maxDistance == 0)
    {
        magic->Stop();
        return;
    }
    CSoldier* caster = MagicActSoldier(GetCaster());
    // Without a caster there is nothing to measure from, so the cast goes on.
    if (caster == nullptr)
        return;
    const D3DXVECTOR3& from = caster->GetPosition();
    const float reach = static_cast<float>(maxDistance);
    for (const SIDHolder& target : targets)
    {
        CSoldier* tethered = MagicActSoldier(target);
        // A target that is dead or can't be found counts as a broken tether, whatever the
        // distance.
        bool broken = tethered == nullptr || !tethered->IsAlive();
        if (!broken)
        {
            const float dx = tethered->GetPosition().x - from.x;
            const float dy = tethered->GetPosition().y - from.y;
            // Height is ignored, and a target exactly at the limit still holds: offsets of 3 and 4
            // make 5, which doesn't break a limit of 5.
            broken = std::sqrt(dx * dx + dy * dy) > reach;
        }
        if (broken)
        {
            // One broken tether ends the whole cast, so the remaining targets needn't be checked.
            magic->Stop();
            return;
        }
    }
}

void CBarrierAction::PreloadAssets()
{
    // AfterRead has to run first, since it fills both lists; if they are empty or differ in
    // length, nothing is posted.
    if (modelPaths.IsEmpty() || modelPaths.GetCount() != modelIds.GetCount() || !CMainCore::HasInstance())
        return;
    for (int32_t i = 0; i < modelPaths.GetCount(); ++i)
        CMainCore::PostRenderCommand(new CCTID_RC_LoadAuxModel(modelPaths[i], modelIds[i]));
}

void CBarrierAction::GetWallPoints(const D3DXVECTOR3& soldierAt, float angleDegrees, A2Array<D3DXVECTOR3>& points,
                                   D3DXVECTOR3& wallDirection) const
{
    points.Clear();
    const float a = angleDegrees * 3.14159265358979f / 180.0f;
    const D3DXVECTOR3 u(std::cos(a), std::sin(a), 0.0f);
    // The wall runs at a right angle to the line from the soldier to it: at angle 0 that line is
    // (1, 0) and the wall goes along (0, -1).
    wallDirection = D3DXVECTOR3(u.y, -u.x, 0.0f);
    const int32_t n = modelIds.GetCount();
    // The 1 only avoids a division by zero; with no models the loop below adds no points.
    const float spacing = n != 0 ? static_cast<float>(length) / static_cast<float>(n) : 1.0f;
    // Moves out by the radius, then back by half the length. For a soldier at (0, 0), angle 0,
    // radius 100, length 400 and four models, the points are (100, 200), (100, 100), (100, 0) and
    // (100, -100).
    const D3DXVECTOR3 start = soldierAt + static_cast<float>(radius) * u -
                              static_cast<float>(length / 2) * wallDirection;
    for (int32_t i = 0; i < n; ++i)
    {
        D3DXVECTOR3 point = start + static_cast<float>(i) * spacing * wallDirection;
        // Height is left at zero here; Apply fills it in from the ground.
        point.z = 0.0f;
        points.Add(point);
    }
}

void CBarrierAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext&)
{
    if (targets.GetCount() != 1)
        return;
    CSoldier* soldier = MagicActSoldier(targets[0]);
    if (soldier == nullptr)
        return;
    // The draw counts tens of degrees, so 9 puts the wall at 90 degrees from the soldier.
    const int32_t step = MagicActDraw(0, 36);
    A2Array<D3DXVECTOR3> points;
    D3DXVECTOR3 wall;
    GetWallPoints(soldier->GetPosition(), static_cast<float>(step * 10), points, wall);
    const C2QuadNet* net = CMainCore::FindQuadNet();
    // Each piece stands at the ground height of its own point; without the net all share the
    // soldier's height.
    for (D3DXVECTOR3& point : points)
        point.z = net != nullptr ? net->GetHeightAt(0, point.x, point.y) : soldier->GetPosition().z;
    // The battle's game object manager raises the wall; without one none rises.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (objects == nullptr)
        return;
    const C2String name(GetText(u"Skills.Obstacles.Barrier.Name"));
    // Point i takes model i, so each model of the folder is used for one piece of the wall.
    for (int32_t i = 0; i < points.GetCount() && i < modelPaths.GetCount(); ++i)
    {
        CObstacleObject* obstacle = objects->CreateObstacle(name, modelPaths[i], obstacleHp, points[i], wall,
                                                            modelScale);
        if (obstacle == nullptr)
            continue;
        // Drawn separately for each piece, so the pieces may take different times.
        obstacle->SetTransitionTime(static_cast<float>(MagicActDraw(400, 900)));
        // Ids are kept rather than pointers, because an obstacle may be gone before OnStop looks
        // for it.
        obstacleIds.Add(static_cast<int32_t>(obstacle->id));
    }
}

void CBarrierAction::OnStop(SActionContext&)
{
    // The raised obstacles fall with the action.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    // Obstacles that can no longer be found are skipped.
    if (objects != nullptr)
        for (int32_t obstacleId : obstacleIds)
            if (CObstacleObject* obstacle = objects->FindObstacle(static_cast<uint32_t>(obstacleId)))
                obstacle->Destroy(nullptr);
    // Emptied even without a manager, so a later wall doesn't inherit old ids.
    obstacleIds.Clear();
}
