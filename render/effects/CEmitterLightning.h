#pragma once
// The lightning emitter: one bolt from the first generator's point to the
// second's (placed at the system's target), built by repeated midpoint
// displacement with random branches in one of six styles. Every frame a finer
// jittered copy of the stored bolt becomes sprite records, drawn by one
// instanced draw with "PSLightning". Graphics thread only.
#include "render/effects/CEmitterBase.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CEmitterLightningData;
class CGFXVertexBuffer;

// The per-sprite record of vertex stream 1.
struct SLightningInstance
{
    D3DXVECTOR3 vPosition{0.0f, 0.0f, 0.0f};
    float fProgress = 0.0f;
    float fSize = 0.0f;
    float fSizeValue = 0.0f;
    D3DXVECTOR4 vColor{1.0f, 1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(SLightningInstance) == 40);
static_assert(offsetof(SLightningInstance, vPosition) == 0);
static_assert(offsetof(SLightningInstance, fProgress) == 12);
static_assert(offsetof(SLightningInstance, fSize) == 16);
static_assert(offsetof(SLightningInstance, fSizeValue) == 20);
static_assert(offsetof(SLightningInstance, vColor) == 24);

class CEmitterLightning : public CEmitterBase
{
public:
    // One straight segment of a bolt.
    struct SNode
    {
        D3DXVECTOR3 vStart{0.0f, 0.0f, 0.0f};
        D3DXVECTOR3 vEnd{0.0f, 0.0f, 0.0f};
        // Sprite size per unit of segment length.
        float fWidth = 0.0f;
        float fStartProgress = 0.0f;
        float fEndProgress = 0.0f;
        // Like the progress, but a branch's end keeps its segment's value.
        float fStartParameter = 0.0f;
        float fEndParameter = 0.0f;
        bool bBranch = false;
    };

    // One subdivision pass: the offset scale and the branch divisor.
    struct SPass
    {
        float fOffsetScale;
        int32_t nBranchDivisor;
    };
    struct SStyle
    {
        const SPass* pNewBolt;
        int32_t nNewBoltPasses;
        const SPass* pFrame;
        int32_t nFramePasses;
    };

    static constexpr float kFirstWidth = 3.8f;
    static constexpr int32_t kVertexType = 50;
    static constexpr uint32_t kQuadVertexBytes = 12;
    static constexpr uint32_t kRecordBytes = sizeof(SLightningInstance);
    static constexpr uint32_t kDebugColor = 0xAAAAAAFFu;

    explicit CEmitterLightning(CParticleSystem* system);
    ~CEmitterLightning() override;

    void InitFromData(const CEmitterLightningData& data);

    bool IsFinished() const override;
    bool HasParticles() const override { return m_nSpriteCount > 0; }
    void PrepareRender(SPSInstance& instance) override;
    void Render(SPSInstance& instance, int32_t pass) override;
    void DebugDraw(SPSInstance& instance) override;
    void Update(CParticleSystem* system, const D3DXMATRIX& target) override;

    // The tables of a style; 1 to 5 have their own, every other value the default.
    static const SStyle& GetStyle(int32_t style);
    // One pass: every source segment split at 0.3 / 0.7 with a random
    // offset, a branch at random one in m.
    static void SubdivideBolt(const std::vector<SNode>& source, std::vector<SNode>& target, float x, int32_t m);
    // Two records per segment: its start (size 0 on a branch) and its midpoint.
    void BuildInstances(const std::vector<SNode>& segments);
    void ApplyParams();
    // The passes of a frame from the stored bolt, then its records.
    void BuildFrame();

    const std::vector<SNode>& GetBolt() const { return m_bolt; }
    std::vector<SNode>& GetBolt() { return m_bolt; }
    const SLightningInstance* GetRecords() const { return m_records.data(); }
    SLightningInstance* GetRecords() { return m_records.data(); }
    uint32_t GetSpriteCount() const { return m_nSpriteCount; }
    uint32_t GetBufferCapacity() const { return m_nBufferCapacity; }
    CGFXVertexBuffer* GetInstanceBuffer() const { return m_pInstanceBuffer.get(); }

    uint32_t m_nBillboardId = 0;
    int32_t m_nBoltStyle = 0;
    float m_fBoltAge = 0.0f;
    float m_fBoltLifetime = 0.0f;
    float m_fBoltRelativeAge = 0.0f;
    uint16_t m_nBoltCursor = 0;
    uint16_t m_nWorkingCursor = 0;

private:
    void NewBolt(const D3DXMATRIX& target);

    std::vector<SNode> m_bolt;
    // The per-frame passes' lists, kept between frames.
    std::vector<SNode> m_passA;
    std::vector<SNode> m_passB;
    std::vector<SLightningInstance> m_records;
    // What the instance buffer receives: the records with every value that is
    // not finite replaced by 0.
    std::vector<SLightningInstance> m_upload;
    uint32_t m_nSpriteCount = 0;
    uint32_t m_nBufferCapacity = 0;
    std::unique_ptr<CGFXVertexBuffer> m_pInstanceBuffer;
};
