#pragma once
// The soft blobs under units drawn when shadow maps are off: one quad per
// unit, stretched away from the sun and sized by the unit's height, all drawn
// in one instanced call into the lit scene. The render core makes one per
// level; each frame it clears the queue, adds its units and updates the
// buffers, and the frame draws them after the depth target is bound.
#include "foundation/CCoreSemaphore.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <memory>

class CGFXIndexBuffer;
class CGFXTexture2D;
class CGFXVertexBuffer;

struct S2BlobShadow
{
    D3DXVECTOR3 vPosition;
    D3DXVECTOR3 vSize; // only z is read
};

class CUnitBlobShadows
{
public:
    static constexpr int32_t kQueueSize = 8192;

    // 20 bytes: position, 4 unused bytes, texture coordinates as two 16-bit floats.
    struct SQuadVertex
    {
        D3DXVECTOR3 Position;
        uint32_t Unused;
        uint16_t U;
        uint16_t V;
    };

    CUnitBlobShadows();
    ~CUnitBlobShadows();
    CUnitBlobShadows(const CUnitBlobShadows&) = delete;
    CUnitBlobShadows& operator=(const CUnitBlobShadows&) = delete;

    static CUnitBlobShadows* GetInstance();

    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    bool IsEnabled() const { return m_bEnabled; }
    void Lock() { m_lock.Lock(); }
    void Unlock() { m_lock.Unlock(); }
    void Clear() { m_nQueueCount = 0; }
    // Beyond kQueueSize shadows in a frame the rest are dropped.
    void AddShadow(const D3DXVECTOR3& position, const D3DXVECTOR3& extent);
    // The quad for the current sun and the instance records of the queue.
    void Render();
    // Draws the blobs into the target (the frame's scene target when none is given).
    void RenderToScene(CGFXTexture2D* target = nullptr);
    // The quad's four vertices for the tilted sun direction t.
    static void BuildQuad(const D3DXVECTOR3& t, SQuadVertex out[4]);
    // The sun direction tilted by 0.4 towards the sign of its z (no tilt for z = 0), normalised.
    static D3DXVECTOR3 TiltSun(const D3DXVECTOR3& sun);

    int32_t GetCount() const { return m_nQueueCount; }
    int32_t GetInstanceCount() const { return m_nInstanceCount; }
    int32_t GetInstanceCapacity() const { return m_nInstanceCapacity; }
    CGFXVertexBuffer* GetInstanceBuffer() const { return m_pInstanceBuffer; }
    CGFXVertexBuffer* GetQuadBuffer() const { return m_pQuadBuffer; }
    const S2BlobShadow* GetQueue() const { return m_queue.get(); }

private:
    bool m_bEnabled = true;
    CGFXVertexBuffer* m_pQuadBuffer = nullptr;
    CGFXVertexBuffer* m_pInstanceBuffer = nullptr;
    CGFXIndexBuffer* m_pIndexBuffer = nullptr;
    int32_t m_nQuadCapacity = 0;
    int32_t m_nQuadVertexCount = 0;
    int32_t m_nInstanceCapacity = 0;
    int32_t m_nInstanceCount = 0;
    std::unique_ptr<S2BlobShadow[]> m_queue;
    int32_t m_nQueueCount = 0;
    CGFXTexture2D* m_pShadowTexture = nullptr;
    CCoreSemaphore m_lock;
};
