/*
 * Turns one clip of an animation set into a tree of keyframed frames that mirrors the mesh group's
 * frame tree, folds motionless bones into their children and writes the result back. Each frame
 * holds two matrices per key: one relative to its parent and one absolute, linked by absolute =
 * relative * parent absolute. Build fills both from the set's keys, Optimize rewrites only the
 * relative ones, and Apply recomputes the absolute ones before storing them. Build must therefore
 * come first and Apply last, with Optimize optional between them.
 */
#include "render/models/animation/C2KeyframedAnimation.h"

#include "render/models/animation/C2AnimationSet.h"
#include "render/models/animation/S2AnimationEntry.h"
#include "render/models/mesh/S2MeshGroupFrame.h"

#include <utility>

namespace
{
D3DXMATRIX KeyframedIdentity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// With Direct3D's row vectors the product applies a first and b second, so a child's matrix goes
// left and its parent's right.
D3DXMATRIX KeyframedProduct(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &a, &b);
    return m;
}

// Every element compared exactly: 1 on the diagonal, 0 elsewhere.
bool IsExactIdentity(const D3DXMATRIX& m)
{
    // There is no tolerance: a NaN fails the test, while negative zero passes as 0.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m.m[r][c] != (r == c ? 1.0f : 0.0f))
                return false;
    return true;
}

// Fills the frame's keys before descending, because the children read this frame's absolute
// matrices. A frame with a bone takes its absolutes from the set; one without follows its parent's
// motion through its local matrix, or keeps the rest pose at the root.
void FillKeyframedFrame(SKeyframedAnimFrame& frame, const S2MeshGroupFrame& source, const D3DXMATRIX& parentRest,
                        const SKeyframedAnimFrame* parent, const C2AnimationSet& set, int32_t animation,
                        int32_t keyCount)
{
    frame.m_matRestAbsolute = KeyframedProduct(source.m_matLocal, parentRest);
    frame.m_sName = source.m_sName;
    frame.m_nBone = source.m_nBone;
    frame.m_matLocal = source.m_matLocal;
    frame.AllocateKeys(keyCount);
    for (int32_t k = 0; k < keyCount; ++k)
    {
        D3DXMATRIX& absolute = frame.m_pAbsolute[k];
        if (frame.m_nBone >= 0)
            absolute = *set.GetKeyMatrix(frame.m_nBone, animation, k);
        else if (parent)
            absolute = KeyframedProduct(frame.m_matLocal, parent->m_pAbsolute[k]);
        else
            absolute = frame.m_matRestAbsolute;
        // The local matrix stands in where no relative one can be derived: at the root, or under a
        // parent whose key matrix has no inverse.
        frame.m_pRelative[k] = frame.m_matLocal;
        D3DXMATRIX inverse;
        if (parent && D3DXMatrixInverse(&inverse, nullptr, &parent->m_pAbsolute[k]))
            frame.m_pRelative[k] = KeyframedProduct(absolute, inverse);
    }
    frame.m_aChildren.ReserveRoomFor(source.m_aChildren.GetCount());
    for (int32_t i = 0; i < source.m_aChildren.GetCount(); ++i)
    {
        SKeyframedAnimFrame child;
        FillKeyframedFrame(child, source.m_aChildren[i], frame.m_matRestAbsolute, &frame, set, animation, keyCount);
        // Added only once its subtree is complete, since Add receives a finished frame to copy.
        frame.m_aChildren.Add(child);
    }
}

// Folds a bone whose relative matrix never changes into its children, parents before children, so
// a child is tested with its parent's matrix already included. Example: a constant shift of (0, 0,
// 5) above a child shifted by (1, 0, 0) leaves the frame at identity and the child at (1, 0, 5),
// so the child's absolute position is kept. The folded frame itself then coincides with its
// parent.
void OptimizeKeyframedFrame(SKeyframedAnimFrame& frame)
{
    if (frame.m_nBone >= 0)
    {
        bool constant = true;
        // Compares each key with the one before it; a clip with a single key counts as constant. A
        // matrix without an inverse counts as motion and leaves the frame alone.
        for (int32_t k = 1; k < frame.m_nKeyCount && constant; ++k)
        {
            D3DXMATRIX inverse;
            constant = D3DXMatrixInverse(&inverse, nullptr, &frame.m_pRelative[k - 1]) != nullptr &&
                       IsExactIdentity(KeyframedProduct(inverse, frame.m_pRelative[k]));
        }
        if (constant)
        {
            // Copied by value, because the frame's own keys are overwritten with identity below.
            const D3DXMATRIX last =
                frame.m_nKeyCount > 0 ? frame.m_pRelative[frame.m_nKeyCount - 1] : KeyframedIdentity();
            frame.m_matLocal = KeyframedIdentity();
            for (int32_t i = 0; i < frame.m_aChildren.GetCount(); ++i)
            {
                SKeyframedAnimFrame& child = frame.m_aChildren[i];
                child.m_matLocal = KeyframedProduct(child.m_matLocal, last);
                // All frames of a tree have one key count; the shorter bounds the walk all the same.
                for (int32_t k = 0; k < child.m_nKeyCount && k < frame.m_nKeyCount; ++k)
                    child.m_pRelative[k] = KeyframedProduct(child.m_pRelative[k], frame.m_pRelative[k]);
            }
            for (int32_t k = 0; k < frame.m_nKeyCount; ++k)
                frame.m_pRelative[k] = KeyframedIdentity();
        }
    }
    for (int32_t i = 0; i < frame.m_aChildren.GetCount(); ++i)
        OptimizeKeyframedFrame(frame.m_aChildren[i]);
}

// Rebuilds the absolute matrices from the relative ones, top down, as each child multiplies by its
// parent's finished result.
void ComposeKeyframedFrame(SKeyframedAnimFrame& frame, const SKeyframedAnimFrame* parent)
{
    for (int32_t k = 0; k < frame.m_nKeyCount; ++k)
        frame.m_pAbsolute[k] = parent && k < parent->m_nKeyCount
                                   ? KeyframedProduct(frame.m_pRelative[k], parent->m_pAbsolute[k])
                                   : frame.m_pRelative[k];
    for (int32_t i = 0; i < frame.m_aChildren.GetCount(); ++i)
        ComposeKeyframedFrame(frame.m_aChildren[i], &frame);
}

// Pairs frames with the target's by child index, not by name, so the target must be the tree the
// clip was built from. Frames without a bone store no keys but still pass on their local matrix.
void WriteKeyframedFrame(const SKeyframedAnimFrame& frame, S2MeshGroupFrame& target, C2AnimationSet& set,
                         int32_t animation)
{
    if (frame.m_nBone >= 0)
        for (int32_t k = 0; k < frame.m_nKeyCount; ++k)
            set.SetKeyMatrix(frame.m_nBone, animation, k, frame.m_pAbsolute[k]);
    target.m_matLocal = frame.m_matLocal;
    const int32_t children = frame.m_aChildren.GetCount() < target.m_aChildren.GetCount()
                                 ? frame.m_aChildren.GetCount()
                                 : target.m_aChildren.GetCount();
    for (int32_t i = 0; i < children; ++i)
        WriteKeyframedFrame(frame.m_aChildren[i], target.m_aChildren[i], set, animation);
}
} // namespace

SKeyframedAnimFrame::SKeyframedAnimFrame() : m_matLocal(KeyframedIdentity()), m_matRestAbsolute(KeyframedIdentity())
{
}

SKeyframedAnimFrame::~SKeyframedAnimFrame()
{
    delete[] m_pRelative;
    delete[] m_pAbsolute;
}

SKeyframedAnimFrame::SKeyframedAnimFrame(const SKeyframedAnimFrame& other)
    : m_matLocal(other.m_matLocal), m_matRestAbsolute(other.m_matRestAbsolute), m_sName(other.m_sName),
      m_nBone(other.m_nBone), m_aChildren(other.m_aChildren)
{
    // AllocateKeys deletes the arrays it finds, so both pointers must be null by this point.
    AllocateKeys(other.m_nKeyCount);
    for (int32_t k = 0; k < m_nKeyCount; ++k)
    {
        m_pRelative[k] = other.m_pRelative[k];
        m_pAbsolute[k] = other.m_pAbsolute[k];
    }
}

SKeyframedAnimFrame& SKeyframedAnimFrame::operator=(const SKeyframedAnimFrame& other)
{
    if (this != &other)
    {
        // Copying first keeps this frame intact if an allocation throws, and allows assignment
        // from one of its own descendants. The old arrays leave with the temporary.
        SKeyframedAnimFrame copy(other);
        std::swap(m_matLocal, copy.m_matLocal);
        std::swap(m_matRestAbsolute, copy.m_matRestAbsolute);
        std::swap(m_sName, copy.m_sName);
        std::swap(m_nBone, copy.m_nBone);
        std::swap(m_pRelative, copy.m_pRelative);
        std::swap(m_pAbsolute, copy.m_pAbsolute);
        std::swap(m_nKeyCount, copy.m_nKeyCount);
        std::swap(m_aChildren, copy.m_aChildren);
    }
    return *this;
}

// Discards the existing keys and starts the new ones at identity; a count of zero or less leaves
// both arrays null.
void SKeyframedAnimFrame::AllocateKeys(int32_t count)
{
    delete[] m_pRelative;
    delete[] m_pAbsolute;
    m_pRelative = m_pAbsolute = nullptr;
    m_nKeyCount = count > 0 ? count : 0;
    if (m_nKeyCount == 0)
        return;
    m_pRelative = new D3DXMATRIX[static_cast<size_t>(m_nKeyCount)];
    m_pAbsolute = new D3DXMATRIX[static_cast<size_t>(m_nKeyCount)];
    for (int32_t k = 0; k < m_nKeyCount; ++k)
        m_pRelative[k] = m_pAbsolute[k] = KeyframedIdentity();
}

void C2KeyframedAnimation::Reset()
{
    m_Root.m_aChildren.Clear();
    m_Root.AllocateKeys(0);
    m_Root.m_matLocal = KeyframedIdentity();
    m_Root.m_matRestAbsolute = KeyframedIdentity();
    m_Root.m_nBone = -1;
    m_Root.m_sName = C2String();
}

bool C2KeyframedAnimation::Build(const S2MeshGroupFrame& root, const C2AnimationSet& set, int32_t animation)
{
    // Runs before the lookup, so an unknown clip leaves an empty tree instead of the previous
    // clip's. It also matters on success, since filling appends children.
    Reset();
    const S2AnimationEntry* entry = set.GetAnimationEntry(animation);
    if (!entry)
        return false;
    // Clamped because a count such as 0x80000000 would turn negative in the cast and yield no
    // keys.
    const int32_t keys = entry->nFrameCount > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(entry->nFrameCount);
    FillKeyframedFrame(m_Root, root, KeyframedIdentity(), nullptr, set, animation, keys);
    return true;
}

void C2KeyframedAnimation::Optimize()
{
    OptimizeKeyframedFrame(m_Root);
}

// Needs a tree from a successful Build: even an empty one overwrites the root's local matrix with
// identity.
void C2KeyframedAnimation::Apply(S2MeshGroupFrame& root, C2AnimationSet& set, int32_t animation)
{
    ComposeKeyframedFrame(m_Root, nullptr);
    WriteKeyframedFrame(m_Root, root, set, animation);
}
