#pragma once
// The round shadows under units drawn when shadow maps are off: a queue of
// positions and rotated sizes filled each frame. The drawing comes with the
// deferred renderer; until then the queue is kept and nothing is drawn.
#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"

struct S2BlobShadow
{
    D3DXVECTOR3 vPosition;
    D3DXVECTOR3 vSize;
};

class CUnitBlobShadows
{
public:
    void Clear() { m_shadows.Clear(); }
    void AddShadow(const D3DXVECTOR3& position, const D3DXVECTOR3& rotatedSize)
    {
        m_shadows.Add(S2BlobShadow{position, rotatedSize});
    }
    void Render() {}
    void RenderToScene() { ++m_nSceneDraws; }

    int32_t GetCount() const { return m_shadows.GetCount(); }
    const A2Array<S2BlobShadow>& GetShadows() const { return m_shadows; }
    int32_t GetSceneDrawCount() const { return m_nSceneDraws; }

private:
    A2Array<S2BlobShadow> m_shadows;
    int32_t m_nSceneDraws = 0;
};
