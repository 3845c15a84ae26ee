/*
 * Builds, copies and streams small graphs of waypoints. A C2Stricture owns its nodes through raw
 * pointers, and each node points back to its owner and keeps its links and their costs in parallel
 * arrays, where entry i of one belongs to entry i of the other. Adding links goes through
 * AddLinks, which keeps the arrays in step and skips links already held. Serialize writes and
 * reads the same layout, the stricture calling it node by node. UpdateBounds works from the nodes
 * present when it runs, so it has to follow the filling of the node list.
 */
#include "navigation/quadnet/C2Stricture.h"

#include <algorithm>

#include "navigation/quadnet/QuadNetArchiveIO.h"

// ---------------------------------------------------------------------------
// C2StrictureNode

C2StrictureNode::C2StrictureNode(C2Stricture* owner) : m_pOwner(owner) {}

// The copy keeps the other node's owner; the overload with an owner argument is the one for moving
// a node into a different stricture.
C2StrictureNode::C2StrictureNode(const C2StrictureNode& other) : m_pOwner(other.m_pOwner)
{
    Assign(other);
}

C2StrictureNode::C2StrictureNode(const C2StrictureNode& other, C2Stricture* owner) : m_pOwner(owner)
{
    Assign(other);
}

// m_pOwner is left alone, so assigning contents never moves a node to another stricture. The self
// check matters because Clear would empty the source before it is copied.
void C2StrictureNode::Assign(const C2StrictureNode& other)
{
    if (this == &other)
        return;
    Clear();
    m_NodeLinks = other.m_NodeLinks;
    m_NodeLinkCosts = other.m_NodeLinkCosts;
    m_PointLinks = other.m_PointLinks;
    m_PointLinkCosts = other.m_PointLinkCosts;
    m_vPosition = other.m_vPosition;
}

// Position and owner stay as they are; only the links go.
void C2StrictureNode::Clear()
{
    m_NodeLinks.Clear();
    m_NodeLinkCosts.Clear();
    m_PointLinks.Clear();
    m_PointLinkCosts.Clear();
}

// Layout: link count, then index and cost per node link; link count, then sub net, point and cost
// per point link; then the position. A node with 2 node links and 1 point link takes 4 + 16 + 4 +
// 9 + 8 = 41 bytes.
bool C2StrictureNode::Serialize(C2Archive& archive)
{
    using namespace QuadNetIO;
    if (archive.IsStoring())
    {
        Write(archive, m_NodeLinks.GetCount());
        for (int32_t i = 0; i < m_NodeLinks.GetCount(); ++i)
        {
            Write(archive, m_NodeLinks[i]);
            Write(archive, m_NodeLinkCosts[i]);
        }
        Write(archive, m_PointLinks.GetCount());
        for (int32_t i = 0; i < m_PointLinks.GetCount(); ++i)
        {
            Write(archive, m_PointLinks[i].m_nSubNet);
            Write(archive, m_PointLinks[i].m_nPoint);
            Write(archive, m_PointLinkCosts[i]);
        }
        Write(archive, m_vPosition.x);
        Write(archive, m_vPosition.y);
        return true;
    }
    Clear();
    if (archive.GetRemaining() < 4)
        return false;
    int32_t nodeLinks = 0;
    Read(archive, nodeLinks);
    // The count comes from the archive, so it is checked against the bytes left before the loop
    // trusts it: 4 for the index and 4 for the cost.
    if (!archive.CanRead(nodeLinks, 8))
        return false;
    for (int32_t i = 0; i < nodeLinks; ++i)
    {
        int32_t index = 0;
        float cost = 0.0f;
        Read(archive, index);
        Read(archive, cost);
        m_NodeLinks.Add(index);
        m_NodeLinkCosts.Add(cost);
    }
    if (archive.GetRemaining() < 4)
        return false;
    int32_t pointLinks = 0;
    Read(archive, pointLinks);
    // A point link takes 1 + 4 + 4 = 9 bytes, and the 8 are the position that follows, so 3 links
    // need 35 bytes. The 64-bit product keeps a huge count from wrapping round to a small one.
    // Passing here also covers the reads of the position below.
    if (pointLinks < 0 || static_cast<uint64_t>(pointLinks) * 9 + 8 > archive.GetRemaining())
    {
        Clear();
        return false;
    }
    for (int32_t i = 0; i < pointLinks; ++i)
    {
        SQuadNetPointIndex point;
        float cost = 0.0f;
        Read(archive, point.m_nSubNet);
        Read(archive, point.m_nPoint);
        Read(archive, cost);
        m_PointLinks.Add(point);
        m_PointLinkCosts.Add(cost);
    }
    Read(archive, m_vPosition.x);
    Read(archive, m_vPosition.y);
    return true;
}

namespace
{
// Appends the entries of a new link list that the node does not already hold;
// entries repeated inside the new list all stay.
template <class T>
void AddLinks(A2Array<T>& links, A2Array<float>& costs, A2Array<T> newLinks, A2Array<float> newCosts)
{
    // Lists of different lengths are ignored as a whole, since a cost could not be matched to its
    // link.
    if (newLinks.GetCount() == 0 || newLinks.GetCount() != newCosts.GetCount())
        return;
    // Walking backwards keeps the indices still to be visited valid after a removal. Both lists
    // are copies, so the caller's stay whole. With 4 already held, a new list of 4, 7, 7 loses the
    // 4 and adds both 7s.
    for (int32_t i = newLinks.GetCount() - 1; i >= 0; --i)
    {
        if (links.Contains(newLinks[i]))
        {
            newLinks.RemoveAt(i);
            newCosts.RemoveAt(i);
        }
    }
    for (int32_t i = 0; i < newLinks.GetCount(); ++i)
    {
        links.Add(newLinks[i]);
        costs.Add(newCosts[i]);
    }
}
} // namespace

void C2StrictureNode::AddNodeLinks(const A2Array<int32_t>& indices, const A2Array<float>& costs)
{
    AddLinks(m_NodeLinks, m_NodeLinkCosts, indices, costs);
}

// Goes through the list form to get the same duplicate rule: an index already linked keeps its old
// cost.
void C2StrictureNode::AddNodeLink(int32_t index, float cost)
{
    A2Array<int32_t> indices;
    A2Array<float> costs;
    indices.Add(index);
    costs.Add(cost);
    AddNodeLinks(indices, costs);
}

void C2StrictureNode::AddPointLinks(A2Array<SQuadNetPointIndex> points, const A2Array<float>& costs)
{
    AddLinks(m_PointLinks, m_PointLinkCosts, points, costs);
    points.Clear();
}

void C2StrictureNode::AddPointLink(const SQuadNetPointIndex& point, float cost)
{
    A2Array<SQuadNetPointIndex> points;
    A2Array<float> costs;
    points.Add(point);
    costs.Add(cost);
    AddPointLinks(points, costs);
}

// ---------------------------------------------------------------------------
// C2Stricture

C2Stricture::C2Stricture(const A2Array<D3DXVECTOR2>& positions)
{
    for (const D3DXVECTOR2& position : positions)
    {
        auto* node = new C2StrictureNode(this);
        node->m_vPosition = position;
        m_Nodes.Add(node);
    }
    UpdateBounds();
}

C2Stricture::C2Stricture(const C2Stricture& other)
{
    Assign(other);
}

C2Stricture::~C2Stricture()
{
    Clear();
}

// Deletes the node objects as well as emptying the array, so pointers obtained from GetNode are
// dead afterwards.
void C2Stricture::Clear()
{
    m_Nodes.DeleteAll();
}

// Deep copy in the same order, so node indices held in links still fit. Without the self check,
// Clear would delete the very nodes to be copied.
void C2Stricture::Assign(const C2Stricture& other)
{
    if (this == &other)
        return;
    Clear();
    for (const C2StrictureNode* node : other.m_Nodes)
        m_Nodes.Add(new C2StrictureNode(*node, this));
}

// The box is widened by 10 on each side: nodes at (5, 20) and (30, 8) give (-5, -2) to (40, 30).
// An empty stricture gets the same margin around the origin.
void C2Stricture::UpdateBounds()
{
    if (m_Nodes.GetCount() == 0)
    {
        m_vBoundsMin = D3DXVECTOR2(-10.0f, -10.0f);
        m_vBoundsMax = D3DXVECTOR2(10.0f, 10.0f);
        return;
    }
    D3DXVECTOR2 low = m_Nodes[0]->m_vPosition;
    D3DXVECTOR2 high = low;
    for (const C2StrictureNode* node : m_Nodes)
    {
        low.x = std::min(low.x, node->m_vPosition.x);
        low.y = std::min(low.y, node->m_vPosition.y);
        high.x = std::max(high.x, node->m_vPosition.x);
        high.y = std::max(high.y, node->m_vPosition.y);
    }
    m_vBoundsMin = D3DXVECTOR2(low.x - 10.0f, low.y - 10.0f);
    m_vBoundsMax = D3DXVECTOR2(high.x + 10.0f, high.y + 10.0f);
}

bool C2Stricture::Serialize(C2Archive& archive)
{
    using namespace QuadNetIO;
    if (archive.IsStoring())
    {
        Write(archive, m_Nodes.GetCount());
        for (C2StrictureNode* node : m_Nodes)
            node->Serialize(archive);
        return true;
    }
    Clear();
    if (archive.GetRemaining() < 4)
        return false;
    int32_t count = 0;
    Read(archive, count);
    // A node takes at least 16 bytes: two counts and a position.
    if (!archive.CanRead(count, 16))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* node = new C2StrictureNode(this);
        // Added before it is loaded, so that Clear also frees this node when its load fails. A
        // failed load thus leaves no nodes at all.
        m_Nodes.Add(node);
        if (!node->Serialize(archive))
        {
            Clear();
            return false;
        }
    }
    return true;
}
