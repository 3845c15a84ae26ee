#include "ui/windows/battle/CBattleMapBase.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "foundation/Geometry.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/ConditionEnums.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "ui/game/C2UIMinimap.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Caster.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Entrance.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CShrineObject.h"
#include "world/objects/CWaypointObject.h"

#include <cmath>

namespace
{
constexpr uint32_t kHero = 1;
constexpr uint32_t kOwnUnit = 2;
constexpr uint32_t kOwnUnitOutside = 3;
constexpr uint32_t kFriendly = 4;
constexpr uint32_t kHostile = 5;
constexpr uint32_t kExit = 8;
constexpr uint32_t kWaypoint = 15;
constexpr uint32_t kShrine = 17;
constexpr int32_t kShrineTitleColour = 48;
constexpr float kNetMargin = 0.1f;
constexpr float kPi = 3.14159265358979f;

// The services a menu of interactions is asked about, in the order asked.
struct SServiceType
{
    EINTERACTION_TYPE kind;
    uint32_t type;
};
constexpr SServiceType kServices[] = {
    {INTERACTION_ENCHANT, 18},        {INTERACTION_ALCHEMY, 14},     {INTERACTION_ARTIFACT_FORGE, 22},
    {INTERACTION_TRAINER, 19},        {INTERACTION_GAMBLE, 20},      {INTERACTION_RESET_ABILITY, 21},
    {INTERACTION_RESET_SKILL, 21},    {INTERACTION_RESET_VIRAVEZE, 21}, {INTERACTION_SHOP, 7},
    {INTERACTION_MULTI_ENTRANCE, 8},  {INTERACTION_STORAGE, 16},
};

C2String Text(const C2String& key)
{
    return C2String(GetText(key.GetBuffer() != nullptr ? key.GetBuffer() : u""));
}

D3DXVECTOR2 Flat(const D3DXVECTOR3& position)
{
    return D3DXVECTOR2(position.x, position.y);
}

void AddPoint(C2UIMinimap& minimap, uint32_t type, const D3DXVECTOR2& position, const C2String& name)
{
    minimap.GetDynamicPois().Add(CPoiData(type, position, name, C2String()));
}

// A unit's name, with the name of what it offers in brackets.
C2String UnitPointName(CUnitActor& unit)
{
    C2String name;
    unit.GetDisplayName(name);
    if (unit.GetInteraction() != nullptr)
    {
        const C2String offer = unit.GetInteractionDisplayName();
        if (offer.GetLength() > 0)
            name += C2String(u" (") + offer + u")";
    }
    return name;
}

bool IsFake(CUnitActor& unit)
{
    const CUnitProperties* properties = unit.GetUnitProperties();
    return properties != nullptr && properties->isfake;
}

// Hostile units show only when forced onto the map or recently seen, and
// then only alive and when a hero, forced, or fighting.
bool IsListed(CSoldier& soldier, CSoldier* controlled, const A2Array<uint32_t>& seen)
{
    const bool forced = soldier.HasSoldierFlag(SOLDIERFLAG_FORCESHOWONMAP);
    if (controlled != nullptr && soldier.IsEnemy(controlled))
    {
        if (!(forced || seen.BinarySearch(soldier.id) >= 0) || !soldier.IsAlive())
            return false;
        const CSoldierAIBase* ai = soldier.GetAIController();
        const int32_t state = ai != nullptr ? ai->GetState() : 0;
        return soldier.IsHero() || forced || state == 3 || state == 4;
    }
    if (!soldier.IsHero() && !soldier.IsAlive())
        return false;
    return !soldier.HasSoldierFlag(SOLDIERFLAG_INVISIBLE);
}

// Keeps a marker inside the view: where the line from the centre towards it
// leaves the view rectangle, in the turned picture.
bool PullToEdge(D3DXVECTOR2& position, const D3DXVECTOR2& centre, const D3DXVECTOR2& half, float rotation)
{
    D3DXVECTOR2 turned(position.x - centre.x, position.y - centre.y);
    RotateVector2(&turned, rotation);
    D3DXVECTOR2 p(centre.x + turned.x, centre.y + turned.y);
    if (p.x >= centre.x - half.x && p.x <= centre.x + half.x && p.y >= centre.y - half.y && p.y <= centre.y + half.y)
        return false;
    D3DXVECTOR2 q = p;
    if (p.x < centre.x - half.x || p.x > centre.x + half.x)
    {
        const float k = half.x / std::fabs(p.x - centre.x);
        q = D3DXVECTOR2(centre.x + (p.x - centre.x) * k, centre.y + (p.y - centre.y) * k);
    }
    if (q.y < centre.y - half.y || q.y > centre.y + half.y)
    {
        const float k = half.y / std::fabs(p.y - centre.y);
        q = D3DXVECTOR2(centre.x + (p.x - centre.x) * k, centre.y + (p.y - centre.y) * k);
    }
    D3DXVECTOR2 back(q.x - centre.x, q.y - centre.y);
    RotateVector2(&back, -rotation);
    position = D3DXVECTOR2(centre.x + back.x, centre.y + back.y);
    return true;
}

C2String ShrineName(CShrineObject& shrine)
{
    C2String title = u"Egyfos";
    C2String description = u"Mer' hogy nincs is ilyen spell.";
    auto* caster = static_cast<CComponent_Caster*>(shrine.GetComponent(COMPONENT_CASTER));
    C2Spell* spell = caster != nullptr ? caster->FindSpell(shrine.GetSkill()) : nullptr;
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    if (skill != nullptr)
    {
        title = Text(C2String(u"Skills.") + skill->name + u".Name");
        WrapInColorTag(title, kShrineTitleColour);
        description = skill->BuildDescription(nullptr, spell->GetLevel(), false, false);
    }
    return Text(title + u"\n" + description);
}
} // namespace

uint32_t CBattleMapBase::GetPoiTypeForObject(CActor* object, uint32_t defaultType, C2String* name)
{
    if (object == nullptr || object->GetInteractionType() != INTERACTION_INTERACTION)
        return 0;
    if (auto* menu = dynamic_cast<CInteraction_Interaction*>(object->GetInteraction()))
    {
        for (const SServiceType& service : kServices)
        {
            if (!menu->HasItemOfKind(service.kind, true))
                continue;
            if (service.kind == INTERACTION_STORAGE && name != nullptr)
                *name = Text(C2String(u"battle.GUI.storage.label"));
            return service.type;
        }
    }
    // The players carry no map switch of their own: every soldier of a player
    // is shown.
    if (CSoldier* soldier = object->AsSoldier())
        return soldier->GetPlayer() != nullptr ? defaultType : 0;
    return defaultType;
}

void CBattleMapBase::UpdatePois(C2UIMinimap& minimap, bool followHero)
{
    A2Array<CPoiData>& points = minimap.GetDynamicPois();
    points.Clear();
    D3DXVECTOR2 centre(0.0f, 0.0f);
    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (core == nullptr || battle == nullptr || battle->GetHumanPlayer() == nullptr)
        return;
    CCharacterProfile* profile = core->GetProfile();
    if (profile == nullptr)
        return;

    for (const auto& entry : profile->PointsOfInterest)
        points.Add(entry.second);

    C2Selector* selector = C2Selector::HasInstance() ? C2Selector::GetInstance() : nullptr;
    CSoldier* controlled = selector != nullptr ? selector->GetControlledSoldier() : nullptr;
    const uint32_t humanId = static_cast<uint32_t>(battle->GetHumanPlayerId());
    CEntityManager* entities = core->GetEntityManager();
    if (entities != nullptr)
    {
        A2Array<uint32_t> seen = battle->GetIdMapKeys();
        seen.Sort();
        for (const auto& entry : entities->GetSoldiers())
        {
            CSoldier* soldier = entry.second;
            if (soldier == nullptr || !IsListed(*soldier, controlled, seen))
                continue;
            const D3DXVECTOR2 position = Flat(soldier->GetPosition());
            if (soldier->HasSoldierFlag(SOLDIERFLAG_INVISIBLE) || !profile->IsExplored(position) || IsFake(*soldier))
                continue;
            const bool hostile = controlled != nullptr && soldier->IsEnemy(controlled);
            uint32_t type = 0;
            if (!hostile && soldier->GetPlayerId() == humanId)
            {
                C2String name;
                soldier->GetDisplayName(name);
                if (selector != nullptr && selector->IsControlledSoldier(soldier->id))
                {
                    AddPoint(minimap, kHero, position, name);
                    D3DXVECTOR2 facing;
                    soldier->GetDirection2D(facing);
                    minimap.SetHeroDirection(facing.x, facing.y);
                    centre = position;
                }
                else
                {
                    AddPoint(minimap, kOwnUnit, position, name);
                }
                type = kHostile;
            }
            else if (hostile)
            {
                type = kHostile;
            }
            else
            {
                type = GetPoiTypeForObject(soldier, kFriendly);
                if (type == 0)
                    continue;
            }
            AddPoint(minimap, type, position, UnitPointName(*soldier));
        }
        for (const auto& entry : entities->GetUnitActors())
        {
            CUnitActor* actor = entry.second;
            if (actor == nullptr || IsFake(*actor) || !profile->IsExplored(Flat(actor->GetPosition())))
                continue;
            if (const uint32_t type = GetPoiTypeForObject(actor, kFriendly))
                AddPoint(minimap, type, Flat(actor->GetPosition()), UnitPointName(*actor));
        }
        // Critters are left out: the entity manager gives no walk over them yet.
    }

    D3DXVECTOR2 netMin, netMax;
    C2QuadNet* net = core->GetQuadNet();
    if (followHero)
    {
        if (net != nullptr && net->GetTotalBounds(netMin, netMax))
        {
            const float mx = (netMax.x - netMin.x) * kNetMargin;
            const float my = (netMax.y - netMin.y) * kNetMargin;
            minimap.SetViewCenter(centre.x, centre.y);
            minimap.SetMapImageWorldRect(netMin.x - mx, netMin.y - my, netMax.x + mx, netMax.y + my);
        }
    }
    else
    {
        centre = minimap.GetViewCenter();
    }

    C2LevelPropertyContainer* level = core->GetLevelPropertyContainer();
    if (level == nullptr)
        return;
    if (CGameObjectManager* objects = battle->GetGameObjectManager())
    {
        for (CEntranceObject* entrance : objects->GetEntrances())
        {
            if (entrance == nullptr || !entrance->IsInteractionEnabled() ||
                !profile->IsExplored(Flat(entrance->GetPosition())))
                continue;
            C2String target;
            if (auto* door = dynamic_cast<CInteraction_Entrance*>(entrance->GetInteraction()))
                target = door->GetTarget();
            const int32_t cut = target.Find(u';');
            if (cut >= 0)
                target = target.Left(cut);
            AddPoint(minimap, kExit, Flat(entrance->GetPosition()),
                     Text(C2String(u"Battle.GUI.map.") + target + u".name"));
        }
        for (CWaypointObject* waypoint : objects->GetWaypoints())
        {
            if (waypoint != nullptr && waypoint->IsActivated() && profile->IsExplored(Flat(waypoint->GetPosition())))
                AddPoint(minimap, kWaypoint, Flat(waypoint->GetPosition()),
                         Text(C2String(u"Battle.GUI.waypointwindow.label")));
        }
        for (CInteractableObject* object : objects->GetInteractables())
        {
            if (object == nullptr || !object->IsVisible() || !profile->IsExplored(Flat(object->GetPosition())))
                continue;
            C2String name;
            if (const uint32_t type = GetPoiTypeForObject(object, 0, &name))
                AddPoint(minimap, type, Flat(object->GetPosition()), name);
        }
        for (CShrineObject* shrine : objects->GetShrines())
        {
            if (shrine != nullptr && profile->IsExplored(Flat(shrine->GetPosition())))
                AddPoint(minimap, kShrine, Flat(shrine->GetPosition()), ShrineName(*shrine));
        }
    }

    const D3DXVECTOR2 half = minimap.GetViewHalfExtent();
    const float rotation = minimap.GetRotation();
    for (int32_t i = points.GetCount() - 1; i >= 0; --i)
    {
        CPoiData& point = points[i];
        const bool quest = point.Type >= 9 && point.Type <= 13;
        if ((point.Type == 9 || point.Type == 10) && !profile->IsExplored(point.Position))
        {
            points.RemoveAt(i);
            continue;
        }
        if (m_bFullMap || !(point.Type == kOwnUnit || quest))
            continue;
        if (PullToEdge(point.Position, centre, half, rotation) && point.Type == kOwnUnit)
            point.Type = kOwnUnitOutside;
    }

    const D3DXVECTOR2& v = level->m_vViewDirection;
    const float angle = std::atan2(v.y, v.x) - std::atan2(1.0f, 0.0f);
    minimap.SetRotation(kPi - angle);
}
