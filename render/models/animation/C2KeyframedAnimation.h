#pragma once
// A working copy of one animation of a mesh group: a tree that mirrors the
// group's frame tree and holds, for every frame, one matrix per key frame of
// the animation, relative to the parent and in model space. It is built from
// the frame tree and the animation set, can fold bones whose motion is
// constant into their children, and writes the result back into the set and
// the tree. An editing tool; the running program does not call it.
//
// Products are row-vector products (A x B applies A first), as D3DXMatrixMultiply.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2AnimationSet;
struct S2MeshGroupFrame;

struct SKeyframedAnimFrame
{
    SKeyframedAnimFrame();
    ~SKeyframedAnimFrame();
    // Deep: both key arrays are allocated anew and the children copied one by one.
    SKeyframedAnimFrame(const SKeyframedAnimFrame& other);
    SKeyframedAnimFrame& operator=(const SKeyframedAnimFrame& other);

    // Frees both key arrays and sets the count to `count` with new arrays (identity matrices).
    void AllocateKeys(int32_t count);

    D3DXMATRIX m_matLocal;
    D3DXMATRIX m_matRestAbsolute;
    C2String m_sName;
    int32_t m_nBone = -1;
    D3DXMATRIX* m_pRelative = nullptr; // m_nKeyCount, owned
    D3DXMATRIX* m_pAbsolute = nullptr; // m_nKeyCount, owned
    int32_t m_nKeyCount = 0;
    A2Array<SKeyframedAnimFrame> m_aChildren;
};

class C2KeyframedAnimation
{
public:
    C2KeyframedAnimation() = default;
    virtual ~C2KeyframedAnimation() { Reset(); }
    C2KeyframedAnimation(const C2KeyframedAnimation&) = delete;
    C2KeyframedAnimation& operator=(const C2KeyframedAnimation&) = delete;

    // The root back to a new frame: no children, no keys, identity matrices, bone -1, empty name.
    void Reset();
    // Reset, then the tree of `root` with the keys of the set's animation. An animation outside the set
    // leaves the tree empty (false). A key whose parent key cannot be inverted takes the frame's local
    // matrix as its relative key.
    bool Build(const S2MeshGroupFrame& root, const C2AnimationSet& set, int32_t animation);
    // Folds each bone whose relative keys do not change (exactly) into its children; parents before children.
    void Optimize();
    // Recomputes the model-space keys from the relative ones, writes those of every bone into the set's
    // animation and each frame's local matrix into the tree. Child i goes with child i of the tree frame;
    // the walk stops at the shorter of the two child lists.
    void Apply(S2MeshGroupFrame& root, C2AnimationSet& set, int32_t animation);

    const SKeyframedAnimFrame& GetRoot() const { return m_Root; }
    SKeyframedAnimFrame& GetRoot() { return m_Root; }

private:
    SKeyframedAnimFrame m_Root;
};
