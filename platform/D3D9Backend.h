#pragma once
// The back-end under the Direct3D 9-shaped device. The front checks every
// call, keeps the state and records the calls; a back-end only carries out
// what passed the checks: the recording back-end keeps bytes and draws
// nothing, the OpenGL back-end draws. It is chosen once, when the device is made.
#include "platform/D3D9DeviceState.h"
#include "platform/D3D9Objects.h"

#include <cstdint>

namespace platform
{

enum class D3D9BackendKind
{
    Recording,
    OpenGL,
};

// Features a back-end may not have yet; the front answers D3DERR_NOTAVAILABLE for them.
enum class D3D9Feature
{
    MultipleRenderTargets, // render targets 1..3
    Stencil,               // the stencil test
    Scissor,               // the scissor test
    ClipPlanes,            // user clip planes
    StreamFrequency,       // frequencies other than 1
    Queries,
    StateBlocks,
    CubeTextures,
    VolumeTextures,
    Count
};

struct D3D9DrawCall
{
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    uint32_t primitives = 0;
    uint32_t elements = 0; // vertices, or indices when indexed
    bool indexed = false;
    uint32_t startVertex = 0; // not indexed
    uint32_t startIndex = 0;  // indexed
    int32_t baseVertex = 0;   // indexed
    uint32_t minIndex = 0;    // indexed
    uint32_t vertexCount = 0; // indexed: the vertices the indices may reach
    // Instancing (indexed draws only): the instances drawn, and a bit per
    // stream that advances once per instance instead of once per vertex.
    uint32_t instances = 1;
    uint32_t instanceStreams = 0;
};

class D3D9Backend
{
public:
    virtual ~D3D9Backend() = default;
    virtual D3D9BackendKind Kind() const = 0;
    virtual bool Supports(D3D9Feature feature) const = 0;
    // Whether render targets and depth-stencil surfaces keep their pixels in memory.
    virtual bool KeepsTargetBytes() const = 0;
    // D3D_OK, D3DERR_DEVICELOST or D3DERR_DEVICENOTRESET.
    virtual HRESULT CooperativeLevel() const = 0;
    // A refusal of a format or size the front would accept; D3D_OK otherwise.
    virtual HRESULT CheckResource(D3DRESOURCETYPE type, D3DFORMAT format, uint32_t usage, uint32_t width,
                                  uint32_t height) const = 0;
    // A refusal of an index buffer of the format the front would accept; D3D_OK otherwise.
    virtual HRESULT CheckIndexBuffer(D3DFORMAT /*format*/) const { return D3D_OK; }
    // The row pitch of an image subresource in the pool: at least the tight one (`tight` bytes).
    virtual uint32_t RowPitchIn(D3DPOOL /*pool*/, uint32_t tight) const { return tight; }

    // Sets up (again after a reset) for the parameters; the back buffer and depth surface are made already.
    virtual HRESULT Start(const D3DPRESENT_PARAMETERS& params, D3D9Surface& backBuffer, D3D9Surface* depth) = 0;
    // Makes the back-end's part of a new object; a failure makes the creation fail.
    virtual HRESULT CreateObject(D3D9Object& object) = 0;
    // The bytes of a subresource changed in `box` (pixels; bytes in Left/Right for buffers).
    virtual void Upload(D3D9Resource& resource, uint32_t subresource, const D3DBOX& box) = 0;
    virtual void Clear(D3D9DeviceState& state, uint32_t count, const D3DRECT* rects, uint32_t flags,
                       uint32_t color, float z, uint32_t stencil) = 0;
    virtual HRESULT Draw(D3D9DeviceState& state, const D3D9DrawCall& draw) = 0;
    virtual HRESULT Present(const D3DRECT* source, const D3DRECT* destination, Window* window) = 0;
    // Writes `bytes` (rows `rowPitch` apart) into a rectangle (`box`) of a default-pool surface or texture level.
    virtual void WritePixels(D3D9Surface& destination, const D3DBOX& box, const uint8_t* bytes, uint32_t rowPitch) = 0;
    // Copies a render target's pixels into a system-memory surface of the same size and format.
    virtual HRESULT ReadRenderTarget(D3D9Surface& target, D3D9Surface& destination) = 0;
    // Begins (D3DISSUE_BEGIN) or ends (D3DISSUE_END) a query; `drawsSinceBegin`
    // counts the draws of the interval an occlusion query ends.
    virtual void IssueQuery(D3D9Query& query, uint32_t flags, uint64_t drawsSinceBegin,
                            const D3D9DeviceState& state) = 0;
    // The result of an ended query, or S_FALSE while it is not ready. Never
    // waits; `flush` sends the commands still queued on to the GPU.
    virtual HRESULT QueryResult(D3D9Query& query, bool flush, uint32_t& result) = 0;
    // The ramp the present pass maps the back buffer's colours through.
    virtual void SetGammaRamp(const D3DGAMMARAMP&) {}
    // Errors the back-end's driver reported (GL debug messages of type error).
    virtual uint64_t CountErrors() const { return 0; }
};

} // namespace platform
