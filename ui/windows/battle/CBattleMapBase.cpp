#include "ui/windows/battle/CBattleMapBase.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "gamedata/units/CSoldierProperties.h"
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
#include "profile/character/ExploredCell.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "ui/game/C2UIMinimap.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Caster.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Entrance.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/objects/CEntranceObject.h"
#include "world/objects/CInteractableObject.h"
#include "world/objects/CShrineObject.h"
#include "world/objects/CWaypointObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <utility>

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
// The kept name of a slot made from a unit (exits and shrines keep their point type).
constexpr uint32_t kKeptUnit = 0;
constexpr uint32_t kNoIcon = ~0u;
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

bool SameUnits(const C2String& a, const C2String& b)
{
    return a.GetLength() == b.GetLength() &&
           (a.GetLength() == 0 ||
            std::memcmp(a.GetBuffer(), b.GetBuffer(), static_cast<size_t>(a.GetLength()) * sizeof(char16_t)) == 0);
}

const C2String& NoTarget()
{
    static const C2String none;
    return none;
}

// The point types' own icons as strings, made once: a slot that changes type
// copies its new type's icon without building a string.
const C2String& DefaultIcon(uint32_t type)
{
    constexpr uint32_t kTypes = 32;
    static const std::array<C2String, kTypes> icons = [] {
        std::array<C2String, kTypes> made;
        for (uint32_t t = 0; t < kTypes; ++t)
            made[t] = C2String(CPoiData::GetDefaultIcon(t));
        return made;
    }();
    if (type < kTypes)
        return icons[type];
    thread_local C2String other;
    other = CPoiData::GetDefaultIcon(type);
    return other;
}

// The explored test for the many points of a frame: the area and the grid
// are looked up once, each point then costs its cell's arithmetic alone.
class CExploredLookup
{
public:
    explicit CExploredLookup(const CCharacterProfile& profile)
    {
        m_bAny = CCharacterProfile::GetExploredArea(m_Area) && profile.ExploredWidth > 0 &&
                 profile.ExploredHeight > 0 &&
                 static_cast<int64_t>(profile.ExploredGrid.size()) >=
                     static_cast<int64_t>(profile.ExploredWidth) * profile.ExploredHeight;
        m_pGrid = profile.ExploredGrid.data();
        m_nWidth = profile.ExploredWidth;
        m_nHeight = profile.ExploredHeight;
    }
    bool operator()(const D3DXVECTOR2& at) const
    {
        return m_bAny && explored::IsCellExplored(m_pGrid, m_nWidth, m_nHeight, m_Area.x0, m_Area.y0, m_Area.x1,
                                                  m_Area.y1, at);
    }

private:
    CCharacterProfile::SExploredArea m_Area;
    bool m_bAny = false;
    const uint8_t* m_pGrid = nullptr;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};

// A turn by a matrix made once for many points: D3DXVec3TransformCoord's
// arithmetic for a point with z = 0, term by term. A turn about z gives a w of
// exactly 1, and a division by 1 changes no bit, so it is left out then. The
// terms that do not depend on the point are taken once, with the same bits.
class CTurn
{
public:
    explicit CTurn(const D3DXMATRIX& m)
        : m_11(m._11), m_12(m._12), m_21(m._21), m_22(m._22), m_14(m._14), m_24(m._24), m_41(m._41), m_42(m._42),
          m_44(m._44), m_z1(0.0f * m._31), m_z2(0.0f * m._32), m_z4(0.0f * m._34),
          // With w's column (0, 0, finite, 1), w = x * 0 + y * 0 + 0 * m._34 + 1
          // is exactly 1 for every finite point, and NaN otherwise.
          m_bUnitW(m._14 == 0.0f && m._24 == 0.0f && m_z4 == 0.0f && m._44 == 1.0f)
    {
    }
    void operator()(D3DXVECTOR2& v) const
    {
        const float x = v.x * m_11 + v.y * m_21 + m_z1 + m_41;
        const float y = v.x * m_12 + v.y * m_22 + m_z2 + m_42;
        if (m_bUnitW && std::isfinite(v.x) && std::isfinite(v.y))
        {
            v = D3DXVECTOR2(x, y);
            return;
        }
        const float w = v.x * m_14 + v.y * m_24 + m_z4 + m_44;
        v = w == 1.0f ? D3DXVECTOR2(x, y) : D3DXVECTOR2(x / w, y / w);
    }

private:
    float m_11, m_12, m_21, m_22, m_14, m_24, m_41, m_42, m_44;
    float m_z1, m_z2, m_z4;
    bool m_bUnitW;
};

// Hostility to the controlled soldier for the many soldiers of a frame. A
// soldier's own answer depends on its player alone, so it is asked once per
// player; a hero also counts teams (CHero::IsEnemy, the only other answer),
// so a hero whose player is not hostile is asked itself. Whether a kind of
// soldier is a hero is found once per kind.
class CHostility
{
public:
    explicit CHostility(CSoldier* controlled) : m_pControlled(controlled) {}
    bool operator()(CSoldier& soldier)
    {
        if (m_pControlled == nullptr)
            return false;
        if (PlayerHostile(soldier))
            return true;
        return IsHeroKind(soldier) && soldier.IsEnemy(m_pControlled);
    }

private:
    static constexpr int32_t kKept = 8;
    bool PlayerHostile(CSoldier& soldier)
    {
        const CPlayer* player = soldier.GetPlayer();
        for (int32_t i = 0; i < m_nPlayers; ++i)
            if (m_Players[i].player == player)
                return m_Players[i].hostile;
        const bool hostile = soldier.CSoldier::IsEnemy(m_pControlled);
        if (m_nPlayers < kKept)
            m_Players[m_nPlayers++] = {player, hostile};
        return hostile;
    }
    bool IsHeroKind(CSoldier& soldier)
    {
        const std::type_info* kind = &typeid(soldier);
        for (int32_t i = 0; i < m_nKinds; ++i)
            if (m_Kinds[i].kind == kind)
                return m_Kinds[i].hero;
        const bool hero = dynamic_cast<CHero*>(&soldier) != nullptr;
        if (m_nKinds < kKept)
            m_Kinds[m_nKinds++] = {kind, hero};
        return hero;
    }

    CSoldier* m_pControlled;
    struct SPlayer
    {
        const CPlayer* player;
        bool hostile;
    };
    struct SKind
    {
        const std::type_info* kind;
        bool hero;
    };
    SPlayer m_Players[kKept] = {};
    SKind m_Kinds[kKept] = {};
    int32_t m_nPlayers = 0;
    int32_t m_nKinds = 0;
};

D3DXVECTOR2 Flat(const D3DXVECTOR3& position)
{
    return D3DXVECTOR2(position.x, position.y);
}

// A unit's name, with the name of what it offers in brackets.
void WriteUnitPointName(CUnitActor& unit, C2String& name)
{
    unit.GetDisplayName(name);
    if (unit.GetInteraction() != nullptr)
    {
        const C2String offer = unit.GetInteractionDisplayName();
        if (offer.GetLength() > 0)
        {
            name += u" (";
            name += offer;
            name += u')';
        }
    }
}

bool IsFake(CUnitActor& unit)
{
    const CUnitProperties* properties = unit.GetUnitProperties();
    return properties != nullptr && properties->isfake;
}

// Hostile units show only when forced onto the map or recently seen, and
// then only alive and when a hero, forced, or fighting.
// hostile: an enemy of the controlled soldier.
bool IsListed(CSoldier& soldier, bool hostile, const A2Map<uint32_t, float>& seen)
{
    const bool forced = soldier.HasSoldierFlag(SOLDIERFLAG_FORCESHOWONMAP);
    if (hostile)
    {
        if (!(forced || seen.Contains(soldier.id)) || !soldier.IsAlive())
            return false;
        const CSoldierAIBase* ai = soldier.GetAIController();
        const int32_t state = ai != nullptr ? ai->GetState() : 0;
        return soldier.IsHero() || forced || state == 3 || state == 4;
    }
    if (!soldier.IsAlive() && !soldier.IsHero())
        return false;
    return !soldier.HasSoldierFlag(SOLDIERFLAG_INVISIBLE);
}

// Keeps a marker inside the view: where the line from the centre towards it
// leaves the view rectangle, in the turned picture.
bool PullToEdge(D3DXVECTOR2& position, const D3DXVECTOR2& centre, const D3DXVECTOR2& half, const CTurn& turn,
                const CTurn& turnBack)
{
    D3DXVECTOR2 turned(position.x - centre.x, position.y - centre.y);
    turn(turned);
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
    turnBack(back);
    position = D3DXVECTOR2(centre.x + back.x, centre.y + back.y);
    return true;
}

// A shrine's spell and its skill; both null when the shrine has none.
void FindShrineSpell(CShrineObject& shrine, C2Spell*& spell, const C2Skill*& skill)
{
    auto* caster = static_cast<CComponent_Caster*>(shrine.GetComponent(COMPONENT_CASTER));
    spell = caster != nullptr ? caster->FindSpell(shrine.GetSkill()) : nullptr;
    skill = spell != nullptr ? spell->GetSkill() : nullptr;
}

// The name goes into out, the key built in text; a shrine without its spell
// makes no new string.
void WriteShrineName(C2Spell* spell, const C2Skill* skill, C2String& text, C2String& out)
{
    if (skill != nullptr)
    {
        text = Text(C2String(u"Skills.") + skill->name + u".Name");
        WrapInColorTag(text, kShrineTitleColour);
        text += u"\n";
        text += skill->BuildDescription(nullptr, spell->GetLevel(), false, false);
    }
    else
    {
        text = u"Egyfos\nMer' hogy nincs is ilyen spell.";
    }
    out = GetText(text.GetBuffer());
}
} // namespace

// Refills the points in place: a slot of the last update is written over, so
// an update with no more points than the last allocates no storage. Every
// slot is handed out here, with what it kept from the last frame.
class CBattleMapBase::CPoiFiller
{
public:
    CPoiFiller(A2Array<CPoiData>& points, std::vector<SPointSlot>& slots) : m_Points(points), m_Slots(slots)
    {
        Ready();
    }
    CPoiFiller(const CPoiFiller&) = delete;
    CPoiFiller& operator=(const CPoiFiller&) = delete;
    // Points left over from the last update go, whichever way the update ends.
    ~CPoiFiller()
    {
        for (int32_t last = m_Points.GetCount() - 1; last >= m_Used; --last)
            m_Points.RemoveAt(last);
    }

    // A visible point with the type's own icon; the caller writes its name,
    // so the slot's kept name is forgotten.
    CPoiData& Add(uint32_t type, const D3DXVECTOR2& position)
    {
        SPointSlot* kept = nullptr;
        CPoiData& point = AddKept(type, position, kept);
        kept->source = nullptr;
        return point;
    }
    // The same, with what the slot kept: the caller names the point only when
    // the kept key no longer holds, and keeps the new one.
    CPoiData& AddKept(uint32_t type, const D3DXVECTOR2& position, SPointSlot*& kept)
    {
        CPoiData& point = Slot(kept);
        point.Type = type;
        point.Position = position;
        // A slot mostly holds the same kind of point as last frame: its icon
        // is written only when it was another type's.
        if (kept->iconType != type)
        {
            point.IconPath = DefaultIcon(type);
            kept->iconType = type;
        }
        point.Visible = true;
        return point;
    }
    void AddCopy(const CPoiData& source)
    {
        SPointSlot* kept = nullptr;
        CPoiData& point = Slot(kept);
        kept->source = nullptr;
        kept->iconType = kNoIcon;
        // Field by field, so that texts the slot already holds are not copied.
        static_assert(sizeof(CPoiData) == 24 + 2 * sizeof(C2String), "a new field of CPoiData is copied here too");
        point.Type = source.Type;
        point.Position = source.Position;
        if (!SameUnits(point.Name, source.Name))
            point.Name = source.Name;
        if (!SameUnits(point.IconPath, source.IconPath))
            point.IconPath = source.IconPath;
        point.Visible = source.Visible;
    }

private:
    // Every point of a frame comes through here: while the last frame's
    // points and slots last, a slot costs two pointer steps.
    CPoiData& Slot(SPointSlot*& kept)
    {
        if (m_Used < m_Ready) [[likely]]
        {
            kept = m_pSlots + m_Used;
            return m_pPoints[m_Used++];
        }
        return GrowSlot(kept);
    }
    CPoiData& GrowSlot(SPointSlot*& kept)
    {
        const bool fresh = m_Used == m_Points.GetCount();
        if (fresh)
            m_Points.AddInPlace();
        if (m_Slots.size() <= static_cast<size_t>(m_Used))
            m_Slots.resize(static_cast<size_t>(m_Used) + 1);
        kept = &m_Slots[static_cast<size_t>(m_Used)];
        // A new point holds nothing of what the slot kept.
        if (fresh)
        {
            kept->source = nullptr;
            kept->iconType = kNoIcon;
        }
        CPoiData& point = m_Points[m_Used++];
        Ready();
        return point;
    }
    // The points and slots that both exist, where the frame writes over them.
    void Ready()
    {
        m_Ready = std::min(m_Points.GetCount(), static_cast<int32_t>(m_Slots.size()));
        m_pPoints = m_Points.IsEmpty() ? nullptr : &m_Points[0];
        m_pSlots = m_Slots.data();
    }

    A2Array<CPoiData>& m_Points;
    std::vector<SPointSlot>& m_Slots;
    int32_t m_Used = 0;
    int32_t m_Ready = 0;
    CPoiData* m_pPoints = nullptr;
    SPointSlot* m_pSlots = nullptr;
};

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
    // What the slots kept describes the points this logic left last frame.
    if (&points != m_pSlotPoints || points.GetCount() != m_nSlotPointCount)
    {
        for (SPointSlot& slot : m_Slots)
        {
            slot.source = nullptr;
            slot.iconType = kNoIcon;
        }
        m_pSlotPoints = &points;
    }
    D3DXVECTOR2 centre(0.0f, 0.0f);
    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CCharacterProfile* profile = core != nullptr ? core->GetProfile() : nullptr;
    bool filled = false;
    {
        CPoiFiller filler(points, m_Slots);
        filled = battle != nullptr && battle->GetHumanPlayer() != nullptr && profile != nullptr &&
                 FillPois(filler, *core, *battle, *profile, minimap, followHero, centre);
    }
    if (filled)
        PlacePois(points, *profile, minimap, centre, *core->GetLevelPropertyContainer());
    m_nSlotPointCount = points.GetCount();
}

bool CBattleMapBase::FillPois(CPoiFiller& filler, CMainCore& core, CGLBattleCore& battle, CCharacterProfile& profile,
                              C2UIMinimap& minimap, bool followHero, D3DXVECTOR2& centre)
{
    m_nFrameTextRevision = GetTextRevision();
    for (const auto& entry : profile.GetPois())
        filler.AddCopy(entry.second);
    // The explored grid's area comes from the net's bounds: found once a frame.
    const CExploredLookup explored(profile);

    C2Selector* selector = C2Selector::HasInstance() ? C2Selector::GetInstance() : nullptr;
    CSoldier* controlled = selector != nullptr ? selector->GetControlledSoldier() : nullptr;
    CHostility hostility(controlled);
    const uint32_t humanId = static_cast<uint32_t>(battle.GetHumanPlayerId());
    if (CEntityManager* entities = core.GetEntityManager())
    {
        const A2Map<uint32_t, float>& seen = battle.GetSightTimes();
        // The registry's soldiers in id order as one list: no tree walk, and
        // the soldiers' own reads do not wait on one another's nodes.
        for (const CEntityManager::SoldierEntry* entry : entities->GetSoldierEntries())
        {
            CSoldier* soldier = entry->second;
            if (soldier == nullptr)
                continue;
            const bool hostile = hostility(*soldier);
            if (!IsListed(*soldier, hostile, seen))
                continue;
            const D3DXVECTOR2 position = Flat(soldier->GetPosition());
            if (soldier->HasSoldierFlag(SOLDIERFLAG_INVISIBLE) || !explored(position) || IsFake(*soldier))
                continue;
            uint32_t type = 0;
            if (!hostile && soldier->GetPlayerId() == humanId)
            {
                const bool isHero = selector != nullptr && selector->IsControlledSoldier(soldier->id);
                SPointSlot* kept = nullptr;
                CPoiData& own = filler.AddKept(isHero ? kHero : kOwnUnit, position, kept);
                WriteSoldierName(*soldier, *kept, own.Name, false);
                if (isHero)
                {
                    D3DXVECTOR2 facing;
                    soldier->GetDirection2D(facing);
                    minimap.SetHeroDirection(facing.x, facing.y);
                    centre = position;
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
            SPointSlot* kept = nullptr;
            CPoiData& point = filler.AddKept(type, position, kept);
            WriteSoldierName(*soldier, *kept, point.Name, true);
        }
        for (const auto& entry : entities->GetUnitActors())
        {
            CUnitActor* actor = entry.second;
            if (actor == nullptr || IsFake(*actor) || !explored(Flat(actor->GetPosition())))
                continue;
            if (const uint32_t type = GetPoiTypeForObject(actor, kFriendly))
                WriteUnitPointName(*actor, filler.Add(type, Flat(actor->GetPosition())).Name);
        }
        for (const auto& entry : entities->GetCritters())
        {
            CCritter* critter = entry.second;
            if (critter == nullptr || !explored(Flat(critter->GetPosition())))
                continue;
            if (const uint32_t type = GetPoiTypeForObject(critter, kFriendly))
                critter->GetDisplayName(filler.Add(type, Flat(critter->GetPosition())).Name);
        }
    }

    D3DXVECTOR2 netMin, netMax;
    C2QuadNet* net = core.GetQuadNet();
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

    // Without level properties the update ends here.
    if (core.GetLevelPropertyContainer() == nullptr)
        return false;
    CGameObjectManager* objects = battle.GetGameObjectManager();
    if (objects == nullptr)
        return true;
    const uint64_t revision = m_nFrameTextRevision;
    for (CEntranceObject* entrance : objects->GetEntrances())
    {
        if (entrance == nullptr || !entrance->IsInteractionEnabled() || !explored(Flat(entrance->GetPosition())))
            continue;
        SPointSlot* kept = nullptr;
        CPoiData& point = filler.AddKept(kExit, Flat(entrance->GetPosition()), kept);
        // The name comes from the target's level alone.
        auto* door = dynamic_cast<CInteraction_Entrance*>(entrance->GetInteraction());
        const C2String& target = door != nullptr ? door->GetTarget() : NoTarget();
        if (kept->source == entrance && kept->sourceKind == kExit && kept->textRevision == revision &&
            SameUnits(kept->keyText, target))
            continue;
        m_PoiText.Assign(u"Battle.GUI.map.");
        const int32_t cut = target.Find(u';');
        m_PoiText.Append(target.GetBuffer(), cut >= 0 ? cut : target.GetLength());
        m_PoiText.Append(u".name");
        point.Name = GetText(m_PoiText.GetBuffer());
        kept->source = entrance;
        kept->sourceKind = kExit;
        kept->textRevision = revision;
        kept->keyText = target;
    }
    for (CWaypointObject* waypoint : objects->GetWaypoints())
    {
        if (waypoint != nullptr && waypoint->IsActivated() && explored(Flat(waypoint->GetPosition())))
            filler.Add(kWaypoint, Flat(waypoint->GetPosition())).Name = GetText(u"Battle.GUI.waypointwindow.label");
    }
    for (CInteractableObject* object : objects->GetInteractables())
    {
        if (object == nullptr || !object->IsVisible() || !explored(Flat(object->GetPosition())))
            continue;
        m_PoiText.Clear();
        if (const uint32_t type = GetPoiTypeForObject(object, 0, &m_PoiText))
            filler.Add(type, Flat(object->GetPosition())).Name = m_PoiText;
    }
    for (CShrineObject* shrine : objects->GetShrines())
    {
        if (shrine == nullptr || !explored(Flat(shrine->GetPosition())))
            continue;
        SPointSlot* kept = nullptr;
        CPoiData& point = filler.AddKept(kShrine, Flat(shrine->GetPosition()), kept);
        // The name comes from the spell's skill and level alone.
        C2Spell* spell = nullptr;
        const C2Skill* skill = nullptr;
        FindShrineSpell(*shrine, spell, skill);
        const int32_t level = spell != nullptr ? spell->GetLevel() : 0;
        if (kept->source == shrine && kept->sourceKind == kShrine && kept->properties == skill &&
            kept->soldierProperties == spell && kept->quality == level && kept->textRevision == revision)
            continue;
        WriteShrineName(spell, skill, m_PoiText, point.Name);
        kept->source = shrine;
        kept->sourceKind = kShrine;
        kept->properties = skill;
        kept->soldierProperties = spell;
        kept->quality = level;
        kept->textRevision = revision;
    }
    return true;
}

void CBattleMapBase::WriteSoldierName(CSoldier& soldier, SPointSlot& kept, C2String& out, bool withOffer)
{
    // What a unit offers comes from its menu, which the key does not cover:
    // the few units with one are named every frame.
    if (withOffer && soldier.GetInteraction() != nullptr)
    {
        kept.source = nullptr;
        WriteUnitPointName(soldier, out);
        return;
    }
    const CSoldierProperties* records = soldier.GetSoldierProperties();
    const int32_t quality = records != nullptr ? static_cast<int32_t>(records->quality) : 0;
    const uint64_t revision = m_nFrameTextRevision;
    // The slot still holds the name made from this key.
    if (kept.source == &soldier && kept.sourceKind == kKeptUnit && kept.unitId == soldier.id &&
        kept.properties == soldier.GetUnitProperties() && kept.soldierProperties == records &&
        kept.quality == quality && kept.textRevision == revision &&
        SameUnits(kept.keyText, soldier.GetDisplayNameOverride()))
        return;
    soldier.GetDisplayName(out);
    kept.source = &soldier;
    kept.sourceKind = kKeptUnit;
    kept.unitId = soldier.id;
    kept.properties = soldier.GetUnitProperties();
    kept.soldierProperties = records;
    kept.quality = quality;
    kept.textRevision = revision;
    kept.keyText = soldier.GetDisplayNameOverride();
}

void CBattleMapBase::DropUnitNameSlot(int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_Slots.size())
        return;
    // Swapped down rather than erased: each slot keeps its text block, so the
    // next frame writes into it without allocating.
    for (size_t i = static_cast<size_t>(slot); i + 1 < m_Slots.size(); ++i)
    {
        SPointSlot& here = m_Slots[i];
        SPointSlot& next = m_Slots[i + 1];
        std::swap(here.source, next.source);
        std::swap(here.sourceKind, next.sourceKind);
        std::swap(here.unitId, next.unitId);
        std::swap(here.properties, next.properties);
        std::swap(here.soldierProperties, next.soldierProperties);
        std::swap(here.quality, next.quality);
        std::swap(here.textRevision, next.textRevision);
        std::swap(here.iconType, next.iconType);
        here.keyText.Swap(next.keyText);
    }
    m_Slots.back().source = nullptr;
    m_Slots.back().iconType = kNoIcon;
}

void CBattleMapBase::PlacePois(A2Array<CPoiData>& points, CCharacterProfile& profile, C2UIMinimap& minimap,
                               const D3DXVECTOR2& centre, const C2LevelPropertyContainer& level)
{
    const D3DXVECTOR2 half = minimap.GetViewHalfExtent();
    const float rotation = minimap.GetRotation();
    D3DXMATRIX turn, turnBack;
    D3DXMatrixRotationZ(&turn, rotation);
    D3DXMatrixRotationZ(&turnBack, -rotation);
    const CTurn turning(turn), turningBack(turnBack);
    const CExploredLookup explored(profile);
    for (int32_t i = points.GetCount() - 1; i >= 0; --i)
    {
        CPoiData& point = points[i];
        const bool quest = point.Type >= 9 && point.Type <= 13;
        if ((point.Type == 9 || point.Type == 10) && !explored(point.Position))
        {
            points.RemoveAt(i);
            DropUnitNameSlot(i);
            continue;
        }
        if (m_bFullMap || !(point.Type == kOwnUnit || quest))
            continue;
        if (PullToEdge(point.Position, centre, half, turning, turningBack) && point.Type == kOwnUnit)
            point.Type = kOwnUnitOutside;
    }

    const D3DXVECTOR2& v = level.m_vViewDirection;
    const float angle = std::atan2(v.y, v.x) - std::atan2(1.0f, 0.0f);
    minimap.SetRotation(kPi - angle);
}
