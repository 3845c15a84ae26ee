#pragma once
// The recording back-end: keeps the bytes of every resource, fills render
// targets on a clear, draws nothing. Logic tests use it; they can make it
// refuse chosen formats and sizes (as a weaker card would, so that callers'
// fallbacks run) and switch a device loss on and off. Occlusion queries
// report every sample passing: the whole viewport when anything was drawn.
#include "platform/D3D9Backend.h"

#include <vector>

namespace platform
{

class D3D9RecordingBackend final : public D3D9Backend
{
public:
    // Textures, surfaces and index buffers of this format are refused with D3DERR_NOTAVAILABLE from now on.
    void RefuseFormat(D3DFORMAT format);
    // Textures and surfaces wider or higher than `edge` are refused (0 takes the limit away).
    void RefuseSizesAbove(uint32_t edge);
    // Rows of system-memory surfaces and levels made from now on start `alignment` bytes apart (rounded up from
    // the tight pitch), as a driver may lay them out; 0 or 1 packs them tightly again.
    void PadSystemMemoryRows(uint32_t alignment) { m_systemRowAlignment = alignment; }
    uint32_t RowPitchIn(D3DPOOL pool, uint32_t tight) const override;
    // The loss of the device as the platform would report it; `resettable` says whether a reset would succeed.
    void SetLost(bool lost, bool resettable);
    // The next `count` resets of a lost device fail (D3DERR_NOTAVAILABLE) and leave it lost.
    void SetResetFailures(int32_t count) { m_resetFailures = count; }
    // While on, every query answers "not ready" (a GPU that hangs), so that waits on it must end by themselves.
    void SetQueriesNeverAnswer(bool never) { m_queriesNeverAnswer = never; }
    // Occlusion queries answer this many samples from now on; a negative count goes back to the whole
    // viewport when anything was drawn.
    void SetOcclusionSamples(int64_t samples) { m_occlusionSamples = samples; }

    D3D9BackendKind Kind() const override { return D3D9BackendKind::Recording; }
    bool Supports(D3D9Feature) const override { return true; }
    bool KeepsTargetBytes() const override { return true; }
    HRESULT CooperativeLevel() const override;
    HRESULT CheckResource(D3DRESOURCETYPE type, D3DFORMAT format, uint32_t usage, uint32_t width,
                          uint32_t height) const override;
    HRESULT CheckIndexBuffer(D3DFORMAT format) const override;
    HRESULT Start(const D3DPRESENT_PARAMETERS&, D3D9Surface&, D3D9Surface*) override;
    HRESULT CreateObject(D3D9Object&) override { return D3D_OK; }
    void Upload(D3D9Resource&, uint32_t, const D3DBOX&) override {}
    void Clear(D3D9DeviceState& state, uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color,
               float z, uint32_t stencil) override;
    HRESULT Draw(D3D9DeviceState&, const D3D9DrawCall&) override { return D3D_OK; }
    HRESULT Present(const D3DRECT*, const D3DRECT*, Window*) override { return D3D_OK; }
    void WritePixels(D3D9Surface& destination, const D3DBOX& box, const uint8_t* bytes, uint32_t rowPitch) override;
    HRESULT ReadRenderTarget(D3D9Surface& target, D3D9Surface& destination) override;
    void IssueQuery(D3D9Query& query, uint32_t flags, uint64_t drawsSinceBegin,
                    const D3D9DeviceState& state) override;
    HRESULT QueryResult(D3D9Query& query, bool flush, uint32_t& result) override;

private:
    std::vector<D3DFORMAT> m_refusedFormats;
    uint32_t m_maxEdge = 0;
    uint32_t m_systemRowAlignment = 0;
    bool m_lost = false;
    bool m_resettable = false;
    int32_t m_resetFailures = 0;
    bool m_queriesNeverAnswer = false;
    int64_t m_occlusionSamples = -1;
};

// The bytes of one pixel of `format` cleared to the A8R8G8B8 colour; returns their count (0: not a colour format).
uint32_t ClearColorPixel(D3DFORMAT format, uint32_t color, uint8_t out[16]);

} // namespace platform
