// The battle's drawing aids: the fight-info texts that units add while
// FIGHT_INFO_ON is set, the path and obstacle-number overlays, the unit
// labels, wire boxes and the named debug circles' edits.
#include "gamelogic/cores/CGLBattleCore.h"

#include "app/core/C2PrimitiveRenderData.h"
#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "foundation/Geometry.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/C2Selector.h"
#include "skills/BattleGathering.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "world/CGameObjectManager.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/C2Stricture.h"
#include "navigation/quadnet/C2SubQuadNet.h"
#include "navigation/quadnet/S2QuadNetPoint.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "navigation/regions/C2Obstacle.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t kOverlayLineList = 5;
constexpr int32_t kOverlayWorldText = 8;
// Texts at one spot within this many ms join; a text lives this long.
constexpr float kOverlayJoinMs = 100.0f;
constexpr float kOverlayLifeMs = 1000.0f;
// A new text whose spot holds a text younger than the join time but of another colour goes this
// much lower in z, counted from the position passed in, so that the two colours stay apart.
constexpr float kOverlayOtherColourDrop = 5.0f;
// The overlay colours are laid out as alpha, red, green and blue from the top byte down.
// DrawFightInfo relies on that layout when it masks off the top byte and puts a fading alpha
// there.
constexpr uint32_t kOverlayPathColour = 0xFFFF0000u;
constexpr uint32_t kOverlayWaypointColour = 0xFF00FF00u;
constexpr uint32_t kOverlayNumberColour = 0xFF995555u;
constexpr uint32_t kOverlayLabelColour = 0xFF00FFFFu;
constexpr uint32_t kOverlayBoxColour = 0xFFFFFFFFu;
constexpr uint32_t kOverlayEntranceColour = 0xFFFFD700u;
constexpr uint32_t kOverlayGraphLinkColour = 0xFF0000FFu;
constexpr uint32_t kOverlayNearestEdgeColour = 0xFF007FFFu;
constexpr int32_t kOverlayCircleSegments = 24;

// Queues one world text. A null buffer is replaced before the payload is built, so the payload
// gets a pointer in either case. The payload and its render data are allocated here and handed to
// the record; no pointer is kept. The record itself is not checked, so callers test it first.
void OverlayText(CGameToGraphicsInterchangeData* record, const D3DXVECTOR3& at, const C2String& text, uint32_t colour)
{
    auto* payload = new S2PrimitiveText(at, text.GetBuffer() != nullptr ? text.GetBuffer() : u"");
    record->AddPrimitive(new C2PrimitiveRenderData(kOverlayWorldText, payload, 1, colour, 1, nullptr));
}

// Takes points in pairs, two per separate segment, not as a connected strip: a line through three
// points needs four entries, with the middle one given twice. Fewer than two points draw nothing,
// so callers may pass an empty list.
void OverlayLines(CGameToGraphicsInterchangeData* record, const std::vector<D3DXVECTOR3>& points, uint32_t colour)
{
    if (points.size() < 2)
        return;
    const size_t bytes = points.size() * sizeof(D3DXVECTOR3);
    // The points are copied to the heap because the callers' vectors are locals that are cleared
    // and refilled for the next batch, while the record keeps the primitive. Four points make a
    // buffer of 48 bytes and a count of 2 segments.
    auto* copy = new uint8_t[bytes];
    std::memcpy(copy, points.data(), bytes);
    record->AddPrimitive(new C2PrimitiveRenderData(kOverlayLineList, copy, static_cast<int32_t>(points.size() / 2),
                                                   colour, 1, nullptr));
}

// Ground height under a point, or 0 without a net. DrawObstacleNumbers depends on this fallback,
// since it tests the level and the record but not the net.
float OverlayGround(const C2QuadNet* net, float x, float y)
{
    return net != nullptr ? net->GetHeightAt(C2QuadNet::kAnySubNet, x, y) : 0.0f;
}

// A separate test is needed for NaN, because a comparison with NaN is false and the range test in
// AddFloatingTextAt would let it through. It is also the one check made on z.
bool OverlayFinite(const D3DXVECTOR3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
} // namespace

// Positions in the same whole unit of x and y share a key, whatever their height: (12.7, 34.2) and
// (12.1, 34.9) both give 12 * 10000 + 34 = 120034.
int64_t CGLBattleCore::TextStackKey(const D3DXVECTOR3& position)
{
    // Truncated toward zero, as the texts were always stacked; in 64 bits, so that a
    // far position neither overflows nor meets another's key.
    return static_cast<int64_t>(position.x) * 10000 + static_cast<int64_t>(position.y);
}

// Adds a text or joins it to the newest one at its spot. m_TextStack maps a spot's key to the
// index of that newest text in m_DebugTexts, so whatever removes or moves texts has to correct the
// map too, as DrawFightInfo does.
void CGLBattleCore::AddFloatingTextAt(const D3DXVECTOR3& position, const C2String& text, uint32_t colour)
{
    // The bound keeps TextStackKey defined: converting a float beyond the range of int64_t is
    // undefined behaviour, and 1e12 times 10000 is 1e16, well below the limit of about 9.2e18.
    if (!OverlayFinite(position) || std::fabs(position.x) > 1.0e12f || std::fabs(position.y) > 1.0e12f)
        return;
    const int64_t key = TextStackKey(position);
    float offset = 0.0f;
    const auto spot = m_TextStack.find(key);
    if (spot != m_TextStack.end())
    {
        const int32_t index = spot->second;
        // The index is checked against the array before use, and the age is read only after that.
        // A spot whose text is 100 ms old or more is treated like a free one.
        if (index >= 0 && index < m_DebugTexts.GetCount() && m_DebugTexts[index].Age < kOverlayJoinMs)
        {
            STextOut& last = m_DebugTexts[index];
            // A joined text keeps the position and age of the first one. With "12" added at age 0
            // and "15" coming 60 ms later, the entry reads "12 15" and still expires 1000 ms after
            // "12" was added.
            if (last.Colour == colour)
            {
                last.Text += u" ";
                last.Text += text;
                return;
            }
            offset = kOverlayOtherColourDrop;
        }
    }
    STextOut entry;
    entry.Position = D3DXVECTOR3(position.x, position.y, position.z - offset);
    entry.Text = text;
    entry.Colour = colour;
    entry.Age = 0.0f;
    m_DebugTexts.Add(std::move(entry));
    // The spot now names the new entry. An older text at the same spot stays in the array and ages
    // by itself, but nothing is joined to it again.
    m_TextStack[key] = m_DebugTexts.GetCount() - 1;
}

void CGLBattleCore::DrawFightInfo(CGameToGraphicsInterchangeData* record, float step)
{
    // One pass ages the texts and closes the gaps of the expired ones; each spot's
    // index then moves down by the texts gone before it, so that a new text never
    // joins another spot's text or reads past the end. An expired text's spot is
    // forgotten, whichever text it named.
    const int32_t count = m_DebugTexts.GetCount();
    // The scratch array holds, for each old index, how many texts before it have expired in this
    // pass. It is a member, so its storage can be reused from one call to the next.
    m_TextShift.resize(static_cast<size_t>(count));
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // With five texts of which 1 and 3 expire, the shifts are 0, 0, 1, 1, 2: the survivors 0,
        // 2 and 4 end at 0, 1 and 2.
        m_TextShift[static_cast<size_t>(i)] = i - kept;
        STextOut& entry = m_DebugTexts[i];
        entry.Age += step;
        if (entry.Age >= kOverlayLifeMs)
        {
            // The key can be rebuilt from the stored position because the colour drop changes z
            // alone and the key uses x and y. This must happen before a later survivor is moved
            // into this slot.
            m_TextStack.erase(TextStackKey(entry.Position));
            continue;
        }
        // Before the first expired text both indices are equal, and the test avoids moving an
        // entry onto itself.
        if (kept != i)
            m_DebugTexts[kept] = std::move(entry);
        ++kept;
    }
    if (kept != count)
    {
        // The tail now holds expired or moved-from entries. Removing from the back means no
        // surviving entry has to shift, so the indices worked out above stay right.
        while (m_DebugTexts.GetCount() > kept)
            m_DebugTexts.RemoveAt(m_DebugTexts.GetCount() - 1);
        // Spots of expired texts were erased in the pass above, so those left name surviving
        // texts, and subtracting the shift gives their new index.
        for (auto& spot : m_TextStack)
            if (spot.second >= 0 && spot.second < count)
                spot.second -= m_TextShift[static_cast<size_t>(spot.second)];
    }
    // The record is tested after the ageing, so that texts also grow old and expire in calls that
    // draw nothing.
    if (record == nullptr)
        return;
    for (const STextOut& entry : m_DebugTexts)
    {
        // Share of the life used up. The square makes the fade slow at first and fast at the end:
        // at 500 ms s is 0.5, alpha is 0.75 * 255 = 191, and the text stands 0.5 * 30 + 20 = 35
        // above its position.
        const float s = entry.Age / kOverlayLifeMs;
        const uint32_t alpha = static_cast<uint32_t>((1.0f - s * s) * 255.0f) & 0xFFu;
        const D3DXVECTOR3 at(entry.Position.x, entry.Position.y, entry.Position.z + s * 30.0f + 20.0f);
        OverlayText(record, at, entry.Text, (entry.Colour & 0x00FFFFFFu) | (alpha << 24));
    }
}

// Draws the controlled soldier's route. The path is stored end first: path[n - 1] is the next
// point to walk to and path[0] the last one before the destination, which is the order
// SearchUnitPath builds, so the loop runs downward.
void CGLBattleCore::DrawPathOverlay(CGameToGraphicsInterchangeData* record)
{
    CMainCore* core = CMainCore::FindInstance();
    const C2QuadNet* net = core != nullptr ? core->GetQuadNet() : nullptr;
    CSoldier* soldier = C2Selector::HasInstance() ? C2Selector::GetInstance()->GetControlledSoldier() : nullptr;
    if (record == nullptr || net == nullptr || soldier == nullptr)
        return;
    const A2Array<D3DXVECTOR2> path = soldier->GetPath();
    const int32_t n = path.GetCount();
    if (n < 1)
        return;
    const D3DXVECTOR3 at = soldier->GetPosition();
    // The higher of the ground and the soldier's own height is used, so the line neither sinks
    // into rising ground nor falls below the soldier where the ground drops.
    auto lifted = [&](const D3DXVECTOR2& p) {
        return D3DXVECTOR3(p.x, p.y, std::max(OverlayGround(net, p.x, p.y), at.z));
    };
    std::vector<D3DXVECTOR3> lines;
    // For three path points the list becomes soldier to 2, 2 to 1, 1 to 0 and 0 to destination:
    // four segments, eight entries.
    lines.push_back(at);
    lines.push_back(lifted(path[n - 1]));
    for (int32_t i = n - 1; i >= 1; --i)
    {
        lines.push_back(lifted(path[i]));
        lines.push_back(lifted(path[i - 1]));
    }
    const D3DXVECTOR3& target = soldier->GetDestination();
    lines.push_back(lifted(path[0]));
    lines.push_back(lifted(D3DXVECTOR2(target.x, target.y)));
    OverlayLines(record, lines, kOverlayPathColour);
    if (!soldier->IsHero())
        return;
    const A2Array<D3DXVECTOR2>& waypoints = soldier->GetWaypoints();
    if (waypoints.IsEmpty())
        return;
    const D3DXVECTOR2& last = waypoints[waypoints.GetCount() - 1];
    // An unset last waypoint holds kUnset in both coordinates and must not be drawn as a real
    // place.
    if (last.x == kUnset && last.y == kUnset)
        return;
    OverlayLines(record, {at, D3DXVECTOR3(last.x, last.y, OverlayGround(net, last.x, last.y))},
                 kOverlayWaypointColour);
}

void CGLBattleCore::DrawObstacleNumbers(CGameToGraphicsInterchangeData* record)
{
    CMainCore* core = CMainCore::FindInstance();
    const C2QuadNet* net = core != nullptr ? core->GetQuadNet() : nullptr;
    const C2LevelPropertyContainer* level = core != nullptr ? core->GetLevelPropertyContainer() : nullptr;
    if (record == nullptr || level == nullptr)
        return;
    // The count and the lookup below must name the same list, here 1, or the indices would not
    // match. The label is the obstacle's index and the point's index, so "3/0" marks the first
    // point of obstacle 3.
    const int32_t count = level->GetObstacleCount(1);
    for (int32_t o = 0; o < count; ++o)
    {
        const C2Obstacle* obstacle = level->GetObstacle(o, 1);
        if (obstacle == nullptr)
            continue;
        for (int32_t j = 0; j < obstacle->GetPointCount(); ++j)
        {
            const D3DXVECTOR2& p = obstacle->GetPoints()[j];
            C2String text;
            text.Format(u"%d/%d", o, j);
            OverlayText(record, D3DXVECTOR3(p.x, p.y, OverlayGround(net, p.x, p.y) + 50.0f), text,
                        kOverlayNumberColour);
        }
    }
}

void CGLBattleCore::DrawSoldierLabels(CGameToGraphicsInterchangeData* record)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (record == nullptr || entities == nullptr)
        return;
    for (const auto& entry : entities->GetPlayers())
    {
        for (CSoldier* soldier : entry.second->GetHeroes())
        {
            // Missing soldiers, soldiers without a label and labels without text are passed over
            // here, so GetText below is given a non-null pointer.
            const CSoldier::STimedLabel* label = soldier != nullptr ? soldier->GetTimedLabel() : nullptr;
            if (label == nullptr || label->text.GetBuffer() == nullptr)
                continue;
            const D3DXVECTOR3& p = soldier->GetPosition();
            OverlayText(record, D3DXVECTOR3(p.x, p.y, p.z + 10.0f), C2String(GetText(label->text.GetBuffer())),
                        kOverlayLabelColour);
        }
    }
}

// Draws a box turned about the z axis to match a facing. The centre offset is applied before the
// turn and the position after it, so an off-centre box swings around the position instead of
// spinning in place.
void CGLBattleCore::DrawBox(const D3DXVECTOR3& position, const D3DXVECTOR3& centreOffset,
                            const D3DXVECTOR3& halfExtents, const D3DXVECTOR3& facing,
                            CGameToGraphicsInterchangeData* record)
{
    if (record == nullptr)
        return;
    // An x of kUnset marks the whole offset as not given, and the box is then centred on the
    // position.
    const D3DXVECTOR3 centre = centreOffset.x == kUnset ? D3DXVECTOR3(0.0f, 0.0f, 0.0f) : centreOffset;
    const D3DXVECTOR3 down(0.0f, -1.0f, 0.0f);
    // The unturned box belongs to a facing of (0, -1, 0): with that facing the angle is 0 and the
    // corners stay where the extents put them.
    const float angle = -AngleBetweenVectors3D(&facing, &down);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    D3DXVECTOR3 corner[8];
    for (int32_t i = 0; i < 8; ++i)
    {
        // The bits of the index choose the sides: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5,
        // binary 101, is at +x, -y, +z.
        const D3DXVECTOR3 local(centre.x + ((i & 1) != 0 ? halfExtents.x : -halfExtents.x),
                                centre.y + ((i & 2) != 0 ? halfExtents.y : -halfExtents.y),
                                centre.z + ((i & 4) != 0 ? halfExtents.z : -halfExtents.z));
        corner[i] = D3DXVECTOR3(local.x * c - local.y * s + position.x, local.x * s + local.y * c + position.y,
                                local.z + position.z);
    }
    std::vector<D3DXVECTOR3> lines;
    // Two corners share an edge when their indices differ in one bit. Starting from the corner
    // where that bit is clear gives each edge once: 8 corners times 3 bits, halved, is 12 edges or
    // 24 points.
    for (int32_t i = 0; i < 8; ++i)
        for (int32_t bit : {1, 2, 4})
            if ((i & bit) == 0)
            {
                lines.push_back(corner[i]);
                lines.push_back(corner[i | bit]);
            }
    OverlayLines(record, lines, kOverlayBoxColour);
}

// Names are compared by hash, with a null buffer replaced the same way on both sides. The first
// match is removed and the function returns at once, so the loop does not go on with shifted
// indices; a second circle of that name would stay.
void CGLBattleCore::RemoveDebugCircle(const C2String& name)
{
    const uint32_t hash = HashName(name.GetBuffer() != nullptr ? name.GetBuffer() : u"");
    for (int32_t i = 0; i < m_DebugCircles.GetCount(); ++i)
    {
        const C2String& text = m_DebugCircles[i].Text;
        if (HashName(text.GetBuffer() != nullptr ? text.GetBuffer() : u"") == hash)
        {
            m_DebugCircles.RemoveAt(i);
            return;
        }
    }
}

// Finds the circle as RemoveDebugCircle does and changes the first match. An unknown name changes
// nothing.
void CGLBattleCore::SetDebugCircleRadius(const C2String& name, float radius)
{
    const uint32_t hash = HashName(name.GetBuffer() != nullptr ? name.GetBuffer() : u"");
    for (SDebugCircle& circle : m_DebugCircles)
        if (HashName(circle.Text.GetBuffer() != nullptr ? circle.Text.GetBuffer() : u"") == hash)
        {
            circle.Radius = radius;
            return;
        }
}

void CGLBattleCore::DrawMagicInfo(float)
{
    const C2Spell* spell = m_Action.Spell;
    // A target x of kUnset means that no point has been chosen, and then no spell shape is drawn.
    // The entrance circles and the magic pool below do not depend on the spell.
    if (spell != nullptr && m_Action.TargetPoint.x != kUnset)
    {
        const C2Skill* skill = spell->GetSkill();
        // A skill with an area draws its own shape; without a skill or an area a circle of radius
        // 10 marks the target point instead.
        if (skill != nullptr && skill->area != nullptr)
            skill->area->DrawDebugShape(m_Action.TargetPoint, D3DXVECTOR3(kUnset, 0.0f, 0.0f));
        else
            DebugDrawCircle(D3DXVECTOR2(m_Action.TargetPoint.x, m_Action.TargetPoint.y), 10.0f, 0xFFFFFFFAu,
                            kOverlayCircleSegments, 0);
    }
    if (m_GameObjects != nullptr)
        if (const C2DummyData* entrance = m_GameObjects->FindDummy(C2String(u"Entrance_from_fields")))
        {
            DebugDrawCircle(entrance->position, 30.0f, kOverlayEntranceColour, kOverlayCircleSegments, 0);
            DebugDrawCircle(D3DXVECTOR2(0.0f, 0.0f), 20.0f, kOverlayEntranceColour, kOverlayCircleSegments, 0);
        }
    CMainCore* core = CMainCore::FindInstance();
    if (CMagicPool* pool = core != nullptr ? core->GetMagicPool() : nullptr)
        pool->DrawDebug();
}

void CGLBattleCore::DrawObstacleOverlay(CGameToGraphicsInterchangeData* record)
{
    CMainCore* core = CMainCore::FindInstance();
    const C2QuadNet* net = core != nullptr ? core->GetQuadNet() : nullptr;
    CSoldier* soldier = C2Selector::HasInstance() ? C2Selector::GetInstance()->GetControlledSoldier() : nullptr;
    if (record == nullptr || net == nullptr || soldier == nullptr)
        return;
    // The core needs no test of its own here: the net is non-null after the check above, and it
    // can only have come from a non-null core.
    const C2LevelPropertyContainer* level = core->GetLevelPropertyContainer();
    // Adds an upright cross of two segments, each 2 units long. The obstacle markers below are
    // diagonal crosses, so they can be told apart from net points and graph nodes.
    const auto plus = [](std::vector<D3DXVECTOR3>& lines, float x, float y, float z) {
        lines.insert(lines.end(), {D3DXVECTOR3(x, y - 1.0f, z), D3DXVECTOR3(x, y + 1.0f, z),
                                   D3DXVECTOR3(x - 1.0f, y, z), D3DXVECTOR3(x + 1.0f, y, z)});
    };
    std::vector<D3DXVECTOR3> lines;
    std::vector<D3DXVECTOR3> other;

    // 1. The obstacles of list 1: their edges on the ground, a cross over each marker point.
    const int32_t obstacles = level != nullptr ? level->GetObstacleCount(1) : 0;
    for (int32_t o = 0; o < obstacles; ++o)
    {
        const C2Obstacle* obstacle = level->GetObstacle(o, 1);
        const int32_t n = obstacle != nullptr ? obstacle->GetPointCount() : 0;
        if (n <= 0)
            continue;
        const D3DXVECTOR2* points = obstacle->GetPoints();
        const std::vector<D3DXVECTOR2>& markers = obstacle->m_OffsetPoints;
        const bool ownMarkers = obstacle->HasSteeringData();
        lines.clear();
        // Neighbouring points are joined, so n points give n - 1 edges; no edge is added from the
        // last point back to the first. A single point draws nothing, as OverlayLines then gets an
        // empty list.
        for (int32_t j = 0; j + 1 < n; ++j)
        {
            const D3DXVECTOR2& a = points[j];
            const D3DXVECTOR2& b = points[j + 1];
            lines.push_back(D3DXVECTOR3(a.x, a.y, OverlayGround(net, a.x, a.y)));
            lines.push_back(D3DXVECTOR3(b.x, b.y, OverlayGround(net, b.x, b.y)));
            // The j-th offset point of a steered kind, the first for the others; the
            // polygon's own point where the offset list has none.
            const size_t m = ownMarkers ? static_cast<size_t>(j) : 0;
            const D3DXVECTOR2& c = m < markers.size() ? markers[m] : a;
            const float z = OverlayGround(net, c.x, c.y) + 2.0f;
            lines.insert(lines.end(), {D3DXVECTOR3(c.x - 1.0f, c.y - 1.0f, z), D3DXVECTOR3(c.x + 1.0f, c.y + 1.0f, z),
                                       D3DXVECTOR3(c.x + 1.0f, c.y - 1.0f, z), D3DXVECTOR3(c.x - 1.0f, c.y + 1.0f, z)});
        }
        OverlayLines(record, lines, kOverlayPathColour);
    }

    // 2. Every point of every sub-net: white where bit 0 of its flag byte is set, red elsewhere.
    for (int32_t s = 0; s < net->GetSubNetCount(); ++s)
    {
        const C2SubQuadNet* sub = net->GetSubNet(s);
        if (sub == nullptr)
            continue;
        lines.clear();
        other.clear();
        // The loop has no count: it ends at the first index for which the sub-net returns no quad.
        for (int32_t i = 0; const S2QuadNetPoint* quad = sub->GetQuad(i); ++i)
        {
            D3DXVECTOR2 at(0.0f, 0.0f);
            sub->GetQuadPosition(*quad, at);
            plus((quad->m_nObstacleFlags & 1u) != 0 ? other : lines, at.x, at.y, sub->GetQuadHeight(i) + 2.0f);
        }
        // One OverlayLines call carries one colour, which is why the two groups were gathered in
        // separate lists.
        OverlayLines(record, lines, kOverlayPathColour);
        OverlayLines(record, other, kOverlayBoxColour);
    }

    // 3. The point graphs: nodes and their neighbour links in red, the links to net points in blue.
    const int32_t graphs = level != nullptr ? level->GetStrictureCount() : 0;
    for (int32_t g = 0; g < graphs; ++g)
    {
        const C2Stricture* graph = level->GetStricture(g);
        if (graph == nullptr)
            continue;
        lines.clear();
        other.clear();
        for (int32_t k = 0; k < graph->GetNodeCount(); ++k)
        {
            const C2StrictureNode* node = graph->GetNode(k);
            if (node == nullptr)
                continue;
            const D3DXVECTOR2& p = node->m_vPosition;
            const float ground = OverlayGround(net, p.x, p.y);
            plus(lines, p.x, p.y, ground + 2.0f);
            for (int32_t link : node->m_NodeLinks)
            {
                // Each pair once, from the lower index; a link to no node draws nothing.
                const C2StrictureNode* next = link > k ? graph->GetNode(link) : nullptr;
                if (next == nullptr)
                    continue;
                const D3DXVECTOR2& q = next->m_vPosition;
                lines.push_back(D3DXVECTOR3(p.x, p.y, ground + 2.0f));
                lines.push_back(D3DXVECTOR3(q.x, q.y, OverlayGround(net, q.x, q.y) + 2.0f));
            }
            for (const SQuadNetPointIndex& point : node->m_PointLinks)
            {
                D3DXVECTOR2 q(0.0f, 0.0f);
                if (!net->GetQuadPositionOf(point, q))
                    continue;
                // Both ends use the node's ground height, without the lift of 2 that the node
                // links get, so these lines run level.
                other.push_back(D3DXVECTOR3(p.x, p.y, ground));
                other.push_back(D3DXVECTOR3(q.x, q.y, ground));
            }
        }
        OverlayLines(record, lines, kOverlayPathColour);
        OverlayLines(record, other, kOverlayGraphLinkColour);
    }

    // 4. The obstacle edge nearest the selector's ground point, among those its cell indexes.
    if (m_PlacementChecker == nullptr || level == nullptr)
        return;
    // The selector is known to exist here, because the controlled soldier tested at the top was
    // obtained from it.
    const D3DXVECTOR3& target = *C2Selector::GetInstance()->GetTargetPosition(false);
    const D3DXVECTOR2 point(target.x, target.y);
    CPlacementChecker::AObstacleList near;
    m_PlacementChecker->GetObstaclesAt(point, near, 0);
    const SPlacementCheckerObstacleIndex* best = nullptr;
    D3DXVECTOR2 middle(0.0f, 0.0f);
    float bestSq = 0.0f;
    for (const SPlacementCheckerObstacleIndex& entry : near)
    {
        const C2Obstacle* obstacle = level->GetObstacleFor(entry);
        // An edge runs from point edge to point edge + 1, so both indices must lie inside the
        // obstacle's points before they are read.
        if (obstacle == nullptr || entry.edge < 0 || entry.edge + 1 >= obstacle->GetPointCount())
            continue;
        const D3DXVECTOR2& a = obstacle->GetPoints()[entry.edge];
        const D3DXVECTOR2& b = obstacle->GetPoints()[entry.edge + 1];
        const float sq = DistanceSqPointSegment2D(&point, &a, &b);
        // The strict comparison keeps the earlier entry when two edges are equally near. The
        // pointer refers into the list, which must therefore stay unchanged until the label has
        // been written.
        if (best == nullptr || sq < bestSq)
        {
            best = &entry;
            bestSq = sq;
            middle = D3DXVECTOR2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
        }
    }
    if (best == nullptr)
        return;
    C2String text;
    text.Format(u"%d, %d", best->obstacle, best->edge);
    OverlayText(record, D3DXVECTOR3(middle.x, middle.y, OverlayGround(net, middle.x, middle.y) + 10.0f), text,
                kOverlayNearestEdgeColour);
}
