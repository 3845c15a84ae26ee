#pragma once
// The OpenGL back-end's own types, shared by its source files (GLBackend.cpp:
// objects, uploads and draws; GLBackendStates.cpp: targets and render states;
// GLBackendOutput.cpp: queries, read-back and present). See GLBackend.h for
// the conventions it keeps.
#include "platform/D3D9Backend.h"
#include "platform/GLContext.h"
#include "platform/GLDriverMessages.h"
#include "platform/GLFormats.h"

#include <epoxy/gl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace platform::gl
{
class GLBackend;

enum class GLKind
{
    Texture,
    Buffer,
    VertexArray,
    Program,
    Query,
};

// The write-mask state of each render target.
constexpr D3DRENDERSTATETYPE kColorWriteStates[kMaxRenderTargets] = {
    D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1, D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3};

// Every GL name goes back through the back-end: an object released on another
// thread (where no context is current) leaves its name for the owner to delete.
struct GLObject : D3D9BackendObject
{
    GLObject(GLBackend* owner, GLKind kind, GLuint name) : backend(owner), kind(kind), name(name) {}
    ~GLObject() override;
    GLBackend* backend;
    GLKind kind;
    GLuint name;
};

// A buffer's store and how it is used: one made without the dynamic usage
// but filled again after its first fill is streamed by its owner, and gets a
// dynamic store (the driver warns, and may stall, on every update of a static one).
struct GLBuffer final : GLObject
{
    GLBuffer(GLBackend* owner, GLuint name, bool dynamic) : GLObject(owner, GLKind::Buffer, name), dynamic(dynamic) {}
    bool dynamic;
    uint32_t uploads = 0;
};

struct GLTexture final : GLObject
{
    GLTexture(GLBackend* owner, GLuint name, const GLFormat* format) : GLObject(owner, GLKind::Texture, name),
                                                                       format(format)
    {
    }
    const GLFormat* format;
};

struct GLDeclaration final : GLObject
{
    using GLObject::GLObject;
    uint32_t streams = 0; // bit per stream the declaration reads
    bool positionT = false;
    bool texcoord0 = false;
    bool diffuse = false; // a D3DCOLOR colour 0, which the built-in program multiplies in
    // The vertex buffers last given to the vertex array, to skip repeats.
    GLuint boundBuffer[kMaxStreams] = {};
    uint32_t boundOffset[kMaxStreams] = {};
    uint32_t boundStride[kMaxStreams] = {};
    uint32_t boundDivisors = 0; // bit per stream read once per instance
    GLuint boundIndices = 0;
};

// A query: a sample-count query object for occlusion, a fence for an event.
struct GLQuery final : GLObject
{
    GLQuery(GLBackend* owner, GLuint name) : GLObject(owner, GLKind::Query, name) {}
    ~GLQuery() override;
    GLsync fence = nullptr;
    bool begun = false; // between its begin and its end (GL may have ended it for another begin)
    bool empty = false; // ended without a begin: no samples
};

struct GLAttachment
{
    GLuint texture = 0;
    GLint level = 0;
    GLint layer = -1; // the cube face, or -1
    bool operator==(const GLAttachment&) const = default;
};

struct GLFramebufferKey
{
    GLAttachment color[kMaxRenderTargets];
    GLAttachment depth;
    bool operator==(const GLFramebufferKey&) const = default;
    bool Uses(GLuint texture) const;
};

struct GLFramebuffer
{
    GLFramebufferKey key;
    GLuint name = 0;
};

class GLBackend final : public D3D9Backend
{
public:
    GLBackend(std::unique_ptr<GLContext> context) : m_context(std::move(context)), m_owner(std::this_thread::get_id())
    {
    }
    ~GLBackend() override;
    bool Init(std::string* error);

    D3D9BackendKind Kind() const override { return D3D9BackendKind::OpenGL; }
    bool Supports(D3D9Feature) const override { return true; }
    bool KeepsTargetBytes() const override { return false; }
    HRESULT CooperativeLevel() const override { return D3D_OK; }
    HRESULT CheckResource(D3DRESOURCETYPE type, D3DFORMAT format, uint32_t usage, uint32_t width,
                          uint32_t height) const override;
    HRESULT Start(const D3DPRESENT_PARAMETERS& params, D3D9Surface& backBuffer, D3D9Surface* depth) override;
    HRESULT CreateObject(D3D9Object& object) override;
    void Upload(D3D9Resource& resource, uint32_t subresource, const D3DBOX& box) override;
    void Clear(D3D9DeviceState& state, uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color,
               float z, uint32_t stencil) override;
    HRESULT Draw(D3D9DeviceState& state, const D3D9DrawCall& draw) override;
    HRESULT Present(const D3DRECT* source, const D3DRECT* destination, Window* window) override;
    void WritePixels(D3D9Surface& destination, const D3DBOX& box, const uint8_t* bytes, uint32_t rowPitch) override;
    HRESULT ReadRenderTarget(D3D9Surface& target, D3D9Surface& destination) override;
    void IssueQuery(D3D9Query& query, uint32_t flags, uint64_t drawsSinceBegin,
                    const D3D9DeviceState& state) override;
    HRESULT QueryResult(D3D9Query& query, bool flush, uint32_t& result) override;
    void SetGammaRamp(const D3DGAMMARAMP& ramp) override;
    uint64_t CountErrors() const override { return m_errors.load(); }

    void Discard(GLKind kind, GLuint name);
    void DiscardFence(GLsync fence);

private:
    static void GLAPIENTRY OnDebugMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                          const GLchar* message, const void* user);
    void DeleteNow(GLKind kind, GLuint name);
    void DeleteDiscarded();
    GLuint MakeTexture(D3D9Resource& resource, GLenum target, uint32_t levels, GLuint& name);
    HRESULT MakeBuffer(D3D9Buffer& buffer);
    HRESULT MakeDeclaration(D3D9VertexDeclaration& declaration);
    HRESULT MakeShader(D3D9Shader& shader);
    GLuint MakeProgram(GLenum stage, const char* text, std::string* log);
    // The pipeline of a vertex and a pixel program, made and validated the
    // first time the pair draws: a pipeline whose stages change is validated
    // again by the driver at its next draw.
    GLuint PipelineOf(GLuint vertexProgram, GLuint pixelProgram);
    void ForgetPipelinesOf(GLuint program);
    static void WriteRows(GLuint texture, GLint level, GLint layer, const D3DBOX& box, const GLFormat& format,
                          const uint8_t* first, uint32_t rowPitch, uint32_t unit);
    // The texture and level a surface draws into; false when it has none.
    bool AttachmentOf(D3D9Surface* surface, GLuint& texture, GLint& level, GLint& layer) const;
    void ApplyTargets(D3D9DeviceState& state);
    static void AttachTo(GLuint framebuffer, GLenum point, const GLAttachment& attachment);
    void MakeTargetMips();
    void ForgetFramebuffersOf(GLuint texture);
    void ApplyScissor(const D3D9DeviceState& state);
    static void SetColorMask(uint32_t target, uint32_t mask);
    bool MakeGammaProgram();
    // The framebuffer Present blits from: the back buffer, or its colours mapped through the gamma ramp.
    GLuint PresentSource();
    void ApplyViewport(const D3D9DeviceState& state);
    void ApplyRenderStates(const D3D9DeviceState& state, bool force);
    void ApplySamplers(D3D9DeviceState& state);
    void ApplyConstants(D3D9DeviceState& state);
    void RestoreWriteMasks(const D3D9DeviceState& state);

    std::unique_ptr<GLContext> m_context;
    std::thread::id m_owner;
    std::atomic<uint64_t> m_errors{0};
    GLDriverMessages m_driverMessages;
    std::mutex m_discardLock;
    std::vector<std::pair<GLKind, GLuint>> m_discarded;
    std::vector<GLsync> m_discardedFences;

    D3DPRESENT_PARAMETERS m_params;
    std::vector<GLFramebuffer> m_framebuffers; // by attachments, oldest first
    GLuint m_framebuffer = 0;                  // the one bound for drawing
    GLFramebufferKey m_framebufferKey;
    uint32_t m_framebufferAutogen = 0; // bit per colour target whose texture makes its own mips
    bool m_framebufferStale = true;
    GLuint m_activeOcclusion = 0; // the occlusion query GL counts samples for
    bool m_clipDistance = false;
    // The gamma ramp: a 256 x 1 table, and the picture the present pass maps through it.
    bool m_gammaIdentity = true;
    GLuint m_gammaTable = 0;
    GLuint m_gammaProgram = 0;
    GLuint m_gammaTarget = 0;
    uint32_t m_gammaTargetWidth = 0;
    uint32_t m_gammaTargetHeight = 0;
    GLuint m_gammaFramebuffer = 0;
    GLuint m_presentFramebuffer = 0;
    std::unordered_map<uint64_t, GLuint> m_pipelines; // by vertex program << 32 | pixel program
    GLuint m_pipeline = 0;                            // the pipeline of the shaders set
    GLuint m_fixedPipeline = 0;
    GLuint m_fixedVertexProgram = 0;
    GLuint m_fixedPixelProgram = 0;
    GLuint m_registerBuffers[3] = {};
    GLuint m_samplers[kSamplerSlotCount] = {};
    bool m_anisotropy = false;
    uint32_t m_applied[kRenderStateCount] = {};
    bool m_statesApplied = false;
    GLuint m_boundPipeline = 0;
    GLuint m_boundVertexArray = 0;
};

} // namespace platform::gl
