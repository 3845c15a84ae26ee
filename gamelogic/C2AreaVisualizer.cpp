/*
 * Keeps a map of flat areas by id and turns each outline into world-space vertices once, when the
 * area is added. Every submit then copies those vertices into the frame record, and transient
 * areas are erased after their first submit. Ear clipping works on outline indices, so the same
 * routine serves both the lifted vertices and the plain 2D triangulation. The rest converts
 * terrain types and terrain modifiers to text and back, using a word map that is built on demand.
 */
#include "gamelogic/C2AreaVisualizer.h"

#include "app/core/C2PrimitiveRenderData.h"
#include "app/main/CMainCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "platform/TextNumbers.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"

#include <cstring>

namespace
{
constexpr int32_t kAreaTriangleList = 4;
constexpr int32_t kAreaLineList = 5;
// Triangles float this far above the ground so that they do not flicker into it.
constexpr float kAreaLift = 2.0f;
// One past the last keyword index, 19, so E2TerrainTypeToString gives an empty string for it.
constexpr int32_t kTerrainTypeNotAWord = 20;

// Flipcode's inside test: on an edge counts as inside.
bool AreaPointInTriangle(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& c, const D3DXVECTOR2& p)
{
    // The differences are the triangle's edges: b to c, c to a and a to b. The point is inside
    // when it lies to the left of all three or on them, which works only for a counter-clockwise
    // triangle; AreaEarClip has checked that before it calls.
    const float abx = c.x - b.x, aby = c.y - b.y;
    const float bcx = a.x - c.x, bcy = a.y - c.y;
    const float cax = b.x - a.x, cay = b.y - a.y;
    const float apx = p.x - a.x, apy = p.y - a.y;
    const float bpx = p.x - b.x, bpy = p.y - b.y;
    const float cpx = p.x - c.x, cpy = p.y - c.y;
    const float aCrossBp = abx * bpy - aby * bpx;
    const float cCrossAp = cax * apy - cay * apx;
    const float bCrossCp = bcx * cpy - bcy * cpx;
    return aCrossBp >= 0.0f && bCrossCp >= 0.0f && cCrossAp >= 0.0f;
}

// The position in the table is the terrain type's value, so the order must not change.
const char16_t* const kTerrainTypeWords[] = {
    u"none",        u"foldut",      u"hid",        u"mezo",       u"sziklas",      u"bozot",     u"erdo",
    u"unitakadaly", u"formakadaly", u"sekelyviz",  u"nadas",      u"tengerpart",   u"porpsfold", u"kovezettut",
    u"varfal",      u"homoksivatag", u"kosivatag", u"szukbelso",  u"szukkulso",    u"tundererdo",
};
constexpr int32_t kTerrainTypeWordCount = static_cast<int32_t>(sizeof(kTerrainTypeWords) / sizeof(kTerrainTypeWords[0]));

A2Map<C2String, int32_t>& TerrainTypeWordMap()
{
    static A2Map<C2String, int32_t> words;
    return words;
}

// The value text after the key, up to the next ";"; false when the key or the ";" is missing.
bool TerrainModifierValue(const C2String& text, const char16_t* key, C2String& out)
{
    // The key is passed with its colon, so "shootingbonus:" is not found inside
    // "shootingdefbonus:".
    const int32_t at = text.Find(key);
    if (at < 0)
        return false;
    const int32_t start = at + static_cast<int32_t>(std::char_traits<char16_t>::length(key));
    const int32_t end = text.Find(u';', start);
    if (end < 0)
        return false;
    // In "movef:1.50;damagef:2.00;" the key "movef:" gives start 6 and end 10, so out becomes
    // "1.50".
    out = text.Mid(start, end - start);
    return true;
}
float AreaGroundHeightOn(const C2QuadNet* net, float x, float y)
{
    // Without a navigation net the ground counts as height 0.
    return net != nullptr ? net->GetHeightAt(C2QuadNet::kAnySubNet, x, y) : 0.0f;
}

// Ear clipping of an outline; each triangle's corners go to emit as outline indices, in
// the order they are found. v is the caller's room for the remaining corners.
template <class Emit> bool AreaEarClip(const A2Array<D3DXVECTOR2>& p, A2Array<int32_t>& v, Emit&& emit)
{
    const int32_t n = p.GetCount();
    if (n < 3)
        return false;
    // Twice the signed area, with prev trailing q by one corner and starting at the last. The unit
    // square (0,0), (1,0), (1,1), (0,1) sums to +2, which means counter-clockwise.
    float doubleArea = 0.0f;
    for (int32_t q = 0, prev = n - 1; q < n; prev = q++)
        doubleArea += p[prev].x * p[q].y - p[q].x * p[prev].y;
    v.Clear();
    // The remaining corners are listed counter-clockwise, as the ear test needs; a clockwise
    // outline of four points is entered as 3, 2, 1, 0.
    for (int32_t i = 0; i < n; ++i)
        v.Add(doubleArea > 0.0f ? i : n - 1 - i);
    int32_t m = n;
    // Limits the search: after 2m - 1 candidates in a row without an ear the outline is given up,
    // as can happen when it crosses itself. Each ear found sets the limit anew.
    int32_t count = 2 * m;
    int32_t iv = m - 1;
    while (m > 2)
    {
        if (--count <= 0)
            return false;
        // u, iv and w are three neighbouring corners, wrapping at the end. The counter-clockwise
        // unit square gives the triangles 3,0,1 and then 1,2,3.
        int32_t u = iv;
        if (u >= m)
            u = 0;
        iv = u + 1;
        if (iv >= m)
            iv = 0;
        int32_t w = iv + 1;
        if (w >= m)
            w = 0;
        const D3DXVECTOR2& a = p[v[u]];
        const D3DXVECTOR2& b = p[v[iv]];
        const D3DXVECTOR2& c = p[v[w]];
        // A corner that bends inwards or is almost straight is no ear.
        bool ear = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) >= 1e-7f;
        for (int32_t k = 0; ear && k < m; ++k)
        {
            // The triangle's own corners lie on its edges and would count as inside. A different
            // corner at the same position is still tested and blocks the ear.
            if (k == u || k == iv || k == w)
                continue;
            if (AreaPointInTriangle(a, b, c, p[v[k]]))
                ear = false;
        }
        if (!ear)
            continue;
        emit(v[u]);
        emit(v[iv]);
        emit(v[w]);
        // After the removal iv already stands for the following corner; if it was the last one,
        // the wrap at the top of the loop catches it.
        v.RemoveAt(iv);
        --m;
        count = 2 * m;
    }
    return true;
}

} // namespace

C2AreaVisualizer::~C2AreaVisualizer()
{
    m_Areas.Clear();
}

void C2AreaVisualizer::AddArea(uint32_t id, const A2Array<D3DXVECTOR2>& outline)
{
    if (outline.GetCount() < 2)
        return;
    bool transient = false;
    if (id == 0)
    {
        // A transient never takes an id an explicit area holds.
        while (m_Areas.Contains(static_cast<unsigned long>(static_cast<uint32_t>(m_NextId))))
            ++m_NextId;
        id = static_cast<uint32_t>(m_NextId);
        ++m_NextId;
        transient = true;
    }
    // The area replaces whatever stood under the id; its slot's storage is reused.
    SArea& area = m_Areas.GetOrAdd(static_cast<unsigned long>(id));
    // Every field is set again because the slot may hold an older area. Colour and highlight fall
    // back to their defaults, so they have to be set after the area is added.
    area.Outline = outline;
    area.Colour = m_AreaColour;
    area.UseHighlightColour = false;
    area.Transient = transient;
    area.Vertices.Clear();
    const C2QuadNet* net = CMainCore::FindQuadNet();
    const int32_t n = outline.GetCount();
    if (n == 2)
    {
        // The ends of a segment lie right on the ground, without the lift that triangles get.
        for (const D3DXVECTOR2& p : outline)
            area.Vertices.Add(D3DXVECTOR3(p.x, p.y, AreaGroundHeightOn(net, p.x, p.y)));
    }
    else
    {
        // Every corner of a triangle is an outline point: each point's height is looked up once.
        m_CornerHeights.resize(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i)
            m_CornerHeights[static_cast<size_t>(i)] = AreaGroundHeightOn(net, outline[i].x, outline[i].y) + kAreaLift;
        // A fully clipped outline of n corners gives n - 2 triangles: 5 corners need 9 vertices.
        area.Vertices.ReserveRoomFor(3 * (n - 2));
        // When clipping stops early, the triangles found up to then stay and are drawn.
        AreaEarClip(area.Outline, m_Corners, [&](int32_t i) {
            const D3DXVECTOR2& p = area.Outline[i];
            area.Vertices.Add(D3DXVECTOR3(p.x, p.y, m_CornerHeights[static_cast<size_t>(i)]));
        });
    }
    area.VertexCount = area.Vertices.GetCount();
}

void C2AreaVisualizer::RemoveArea(uint32_t id)
{
    m_Areas.Erase(static_cast<unsigned long>(id));
}

void C2AreaVisualizer::SetAreaColour(uint32_t id, uint32_t colour)
{
    // An unknown id is ignored; no area is created for it.
    if (SArea* area = m_Areas.Find(static_cast<unsigned long>(id)))
        area->Colour = colour;
}

void C2AreaVisualizer::SetAreaHighlight(uint32_t id, bool highlight)
{
    if (SArea* area = m_Areas.Find(static_cast<unsigned long>(id)))
        area->UseHighlightColour = highlight;
}

void C2AreaVisualizer::ClearHighlights()
{
    // Only the flag is cleared, so each area shows its own colour again.
    for (auto& entry : m_Areas)
        entry.second.UseHighlightColour = false;
}

void C2AreaVisualizer::Clear()
{
    m_Areas.Clear();
    m_NextId = 1;
}

void C2AreaVisualizer::SubmitToFrame(CCoreThreadInterchangeData* record)
{
    auto* frame = dynamic_cast<CGameToGraphicsInterchangeData*>(record);
    if (frame == nullptr)
        return;
    // Erasing is put off until the loop is over, since it would change the map being walked.
    A2Array<unsigned long> spent;
    for (auto& entry : m_Areas)
    {
        SArea& area = entry.second;
        // An outline that yielded no triangle has a count of 0 and ends up here.
        if (area.VertexCount <= 1 || area.Vertices.GetCount() < area.VertexCount)
        {
            // A transient area that has nothing to draw would otherwise stay for good.
            if (area.Transient)
                spent.Add(entry.first);
            continue;
        }
        const bool triangles = area.Outline.GetCount() >= 3;
        // The number of primitives, not of vertices: 9 vertices make 3 triangles, 2 vertices make
        // 1 line.
        const int32_t count = triangles ? area.VertexCount / 3 : area.VertexCount / 2;
        const size_t bytes = sizeof(D3DXVECTOR3) * static_cast<size_t>(area.VertexCount);
        // The record gets a copy of its own, so the area can be changed or erased while the frame
        // still holds the vertices. Nothing here deletes the copy; it goes with the render data
        // object.
        auto* copy = new uint8_t[bytes];
        std::memcpy(copy, &area.Vertices[0], bytes);
        frame->AddPrimitive(new C2PrimitiveRenderData(triangles ? kAreaTriangleList : kAreaLineList, copy, count,
                                                      area.UseHighlightColour ? m_HighlightColour : area.Colour, 1,
                                                      nullptr));
        if (area.Transient)
            spent.Add(entry.first);
    }
    for (unsigned long id : spent)
        m_Areas.Erase(id);
}

bool C2AreaVisualizer::Triangulate(const SArea& area, A2Array<D3DXVECTOR2>& out)
{
    A2Array<int32_t> v;
    const A2Array<D3DXVECTOR2>& p = area.Outline;
    // Triangles are appended; whatever out held before stays in front of them.
    return AreaEarClip(p, v, [&](int32_t i) { out.Add(p[i]); });
}

C2String E2TerrainTypeToString(int32_t value)
{
    if (value < 0 || value >= kTerrainTypeWordCount)
        return C2String();
    return C2String(kTerrainTypeWords[value]);
}

int32_t StringToE2TerrainType(const C2String& word)
{
    A2Map<C2String, int32_t>& words = TerrainTypeWordMap();
    // Also true after ClearTerrainTypeNameTable, so the map is then built again.
    if (words.IsEmpty())
    {
        // "none" is left out: it reads as not a keyword.
        for (int32_t value = 1; value < kTerrainTypeWordCount; ++value)
            words.Set(C2String(kTerrainTypeWords[value]).ToLower(), value);
    }
    const int32_t* value = words.Find(word.ToLower());
    return value != nullptr ? *value : kTerrainTypeNotAWord;
}

void ClearTerrainTypeNameTable()
{
    TerrainTypeWordMap().Clear();
}

C2String STerrainModifier::ToString() const
{
    // A MoveFactor of 1.5 and a DefenseBonus of 2 give "movef:1.50;defensebonus:2;". Factors keep
    // two decimals, so 1.234 is written as 1.23.
    C2String text;
    C2String entry;
    if (MoveFactor != 0.0f)
    {
        entry.Format(u"movef:%.2f;", static_cast<double>(MoveFactor));
        text += entry;
    }
    if (DamageFactor != 0.0f)
    {
        entry.Format(u"damagef:%.2f;", static_cast<double>(DamageFactor));
        text += entry;
    }
    if (DefenseBonus != 0)
    {
        entry.Format(u"defensebonus:%d;", DefenseBonus);
        text += entry;
    }
    if (ShootingBonus != 0)
    {
        entry.Format(u"shootingbonus:%d;", ShootingBonus);
        text += entry;
    }
    if (ShootingDefBonus != 0)
    {
        entry.Format(u"shootingdefbonus:%d;", ShootingDefBonus);
        text += entry;
    }
    return text;
}

void STerrainModifier::FromString(const C2String& text)
{
    // Since ToString leaves out zero fields, reading its text restores the record only when this
    // one starts with default values.
    C2String value;
    // An entry such as "movef:;" yields an empty value, whose buffer may be null; the parser then
    // gets an empty text instead.
    if (TerrainModifierValue(text, u"movef:", value))
        MoveFactor = platform::ParseFloat(value.GetBuffer() != nullptr ? value.GetBuffer() : u"");
    if (TerrainModifierValue(text, u"damagef:", value))
        DamageFactor = platform::ParseFloat(value.GetBuffer() != nullptr ? value.GetBuffer() : u"");
    if (TerrainModifierValue(text, u"defensebonus:", value))
        DefenseBonus = platform::ParseLong(value.GetBuffer() != nullptr ? value.GetBuffer() : u"");
    if (TerrainModifierValue(text, u"shootingbonus:", value))
        ShootingBonus = platform::ParseLong(value.GetBuffer() != nullptr ? value.GetBuffer() : u"");
    if (TerrainModifierValue(text, u"shootingdefbonus:", value))
        ShootingDefBonus = platform::ParseLong(value.GetBuffer() != nullptr ? value.GetBuffer() : u"");
}

bool STerrainModifier::operator==(const STerrainModifier& other) const
{
    // The factors are compared exactly, so a record that lost decimals on its way through the text
    // form is not equal to its source.
    return MoveFactor == other.MoveFactor && DamageFactor == other.DamageFactor &&
           DefenseBonus == other.DefenseBonus && ShootingBonus == other.ShootingBonus &&
           ShootingDefBonus == other.ShootingDefBonus;
}
