#include "platform/GLBackend.h"

#include "platform/DebugOutput.h"
#include "platform/GLContext.h"
#include "platform/GLFormats.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace platform
{
namespace
{
class GLBackend;

enum class GLKind
{
    Texture,
    Buffer,
    VertexArray,
    Program,
};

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
    // The vertex buffers last given to the vertex array, to skip repeats.
    GLuint boundBuffer[kMaxStreams] = {};
    uint32_t boundOffset[kMaxStreams] = {};
    uint32_t boundStride[kMaxStreams] = {};
    GLuint boundIndices = 0;
};

const char* const kFixedVertexShader = R"(#version 450
layout(location = 0) in vec4 inPosition;
layout(location = 4) in vec2 inTexCoord;
layout(location = 0) uniform vec4 uViewport;
layout(location = 1) uniform vec2 uDepthRange;
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec2 vTexCoord;
void main()
{
    // Pre-transformed vertices are in target pixels: back to clip space through the viewport.
    float w = inPosition.w != 0.0 ? 1.0 / inPosition.w : 1.0;
    vec2 ndc = vec2((inPosition.x - uViewport.x) / uViewport.z * 2.0 - 1.0,
                    1.0 - (inPosition.y - uViewport.y) / uViewport.w * 2.0);
    float span = uDepthRange.y - uDepthRange.x;
    float z = span != 0.0 ? (inPosition.z - uDepthRange.x) / span : 0.0;
    gl_Position = vec4(ndc, z, 1.0) * w;
    vTexCoord = inTexCoord;
}
)";

const char* const kFixedPixelShader = R"(#version 450
layout(binding = 0) uniform sampler2D sStage0;
layout(location = 0) uniform int uTextureAlpha;
layout(location = 0) in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;
void main()
{
    vec4 texel = texture(sStage0, vTexCoord);
    outColor = vec4(texel.rgb, uTextureAlpha != 0 ? texel.a : 1.0);
}
)";

constexpr uint32_t kDeviceBlockBytes = 16;

class GLBackend final : public D3D9Backend
{
public:
    GLBackend(std::unique_ptr<GLContext> context) : m_context(std::move(context)), m_owner(std::this_thread::get_id())
    {
    }
    ~GLBackend() override;
    bool Init(std::string* error);

    D3D9BackendKind Kind() const override { return D3D9BackendKind::OpenGL; }
    bool Supports(D3D9Feature) const override { return false; }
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
    HRESULT ReadRenderTarget(D3D9Surface& target, D3D9Surface& destination) override;
    HRESULT QueryResult(D3D9Query&, uint64_t, const D3D9DeviceState&, uint32_t&) override
    {
        return D3DERR_NOTAVAILABLE;
    }
    uint64_t CountErrors() const override { return m_errors.load(); }

    void Discard(GLKind kind, GLuint name);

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
    // The texture and level a surface draws into; false when it has none.
    bool AttachmentOf(D3D9Surface* surface, GLuint& texture, GLint& level, GLint& layer) const;
    void ApplyTargets(D3D9DeviceState& state);
    void ApplyViewport(const D3D9DeviceState& state);
    void ApplyRenderStates(const D3D9DeviceState& state, bool force);
    void ApplySamplers(D3D9DeviceState& state);
    void ApplyConstants(D3D9DeviceState& state);
    void RestoreWriteMasks(const D3D9DeviceState& state);

    std::unique_ptr<GLContext> m_context;
    std::thread::id m_owner;
    std::atomic<uint64_t> m_errors{0};
    std::mutex m_discardLock;
    std::vector<std::pair<GLKind, GLuint>> m_discarded;

    D3DPRESENT_PARAMETERS m_params;
    GLuint m_drawFramebuffer = 0;
    GLuint m_presentFramebuffer = 0;
    GLuint m_pipeline = 0;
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

GLObject::~GLObject()
{
    if (backend && name)
        backend->Discard(kind, name);
}

bool GLBackend::Init(std::string* error)
{
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(&GLBackend::OnDebugMessage, this);
    // Notifications (buffer placement and the like) are noise.
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr, GL_FALSE);
    if (!epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc"))
    {
        if (error)
            *error = "the OpenGL driver has no S3TC texture compression";
        return false;
    }
    m_anisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                   epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    glFrontFace(GL_CW);
    glDisable(GL_DITHER);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    glCreateFramebuffers(1, &m_drawFramebuffer);
    glCreateFramebuffers(1, &m_presentFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFramebuffer);
    glCreateProgramPipelines(1, &m_pipeline);
    glCreateProgramPipelines(1, &m_fixedPipeline);

    const GLsizeiptr sizes[3] = {kVertexConstantRegisters * 16, kPixelConstantRegisters * 16, kDeviceBlockBytes};
    glCreateBuffers(3, m_registerBuffers);
    for (int i = 0; i < 3; ++i)
    {
        std::vector<uint8_t> zeros(static_cast<size_t>(sizes[i]));
        glNamedBufferData(m_registerBuffers[i], sizes[i], zeros.data(), GL_DYNAMIC_DRAW);
        glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(i), m_registerBuffers[i]);
    }
    glCreateSamplers(kSamplerSlotCount, m_samplers);
    for (GLuint unit = 0; unit < kSamplerSlotCount; ++unit)
        glBindSampler(unit, m_samplers[unit]);

    std::string log;
    m_fixedVertexProgram = MakeProgram(GL_VERTEX_SHADER, kFixedVertexShader, &log);
    m_fixedPixelProgram = MakeProgram(GL_FRAGMENT_SHADER, kFixedPixelShader, &log);
    if (!m_fixedVertexProgram || !m_fixedPixelProgram)
    {
        if (error)
            *error = "the built-in programs do not compile: " + log;
        return false;
    }
    glUseProgramStages(m_fixedPipeline, GL_VERTEX_SHADER_BIT, m_fixedVertexProgram);
    glUseProgramStages(m_fixedPipeline, GL_FRAGMENT_SHADER_BIT, m_fixedPixelProgram);
    return true;
}

GLBackend::~GLBackend()
{
    DeleteDiscarded();
    glDeleteFramebuffers(1, &m_drawFramebuffer);
    glDeleteFramebuffers(1, &m_presentFramebuffer);
    glDeleteProgramPipelines(1, &m_pipeline);
    glDeleteProgramPipelines(1, &m_fixedPipeline);
    glDeleteProgram(m_fixedVertexProgram);
    glDeleteProgram(m_fixedPixelProgram);
    glDeleteBuffers(3, m_registerBuffers);
    glDeleteSamplers(kSamplerSlotCount, m_samplers);
    glDebugMessageCallback(nullptr, nullptr);
}

void GLAPIENTRY GLBackend::OnDebugMessage(GLenum source, GLenum type, GLuint, GLenum severity, GLsizei,
                                          const GLchar* message, const void* user)
{
    auto* self = static_cast<GLBackend*>(const_cast<void*>(user));
    // A shader that does not compile is reported by its creation; only API errors count as errors.
    if (type == GL_DEBUG_TYPE_ERROR && source != GL_DEBUG_SOURCE_SHADER_COMPILER)
        self->m_errors.fetch_add(1);
    if (severity == GL_DEBUG_SEVERITY_NOTIFICATION)
        return;
    OutputDebugStringA((std::string("GL: ") + (message ? message : "") + "\n").c_str());
}

void GLBackend::Discard(GLKind kind, GLuint name)
{
    if (std::this_thread::get_id() == m_owner)
    {
        DeleteNow(kind, name);
        return;
    }
    std::lock_guard<std::mutex> lock(m_discardLock);
    m_discarded.emplace_back(kind, name);
}

void GLBackend::DeleteNow(GLKind kind, GLuint name)
{
    switch (kind)
    {
    case GLKind::Texture:
        glDeleteTextures(1, &name);
        break;
    case GLKind::Buffer:
        glDeleteBuffers(1, &name);
        break;
    case GLKind::VertexArray:
        if (m_boundVertexArray == name)
            m_boundVertexArray = 0;
        glDeleteVertexArrays(1, &name);
        break;
    case GLKind::Program:
        glDeleteProgram(name);
        break;
    }
}

void GLBackend::DeleteDiscarded()
{
    std::vector<std::pair<GLKind, GLuint>> discarded;
    {
        std::lock_guard<std::mutex> lock(m_discardLock);
        discarded.swap(m_discarded);
    }
    for (const auto& entry : discarded)
        DeleteNow(entry.first, entry.second);
}

HRESULT GLBackend::CheckResource(D3DRESOURCETYPE, D3DFORMAT format, uint32_t usage, uint32_t, uint32_t) const
{
    const GLFormat* gl = FindGLFormat(format);
    if (gl == nullptr)
        return D3DERR_INVALIDCALL;
    // Signed and 24-bit colours cannot be drawn into.
    if ((usage & D3DUSAGE_RENDERTARGET) && (format == D3DFMT_Q8W8V8U8 || format == D3DFMT_R8G8B8))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT GLBackend::Start(const D3DPRESENT_PARAMETERS& params, D3D9Surface& backBuffer, D3D9Surface* depth)
{
    m_params = params;
    GLuint name = 0;
    if (!MakeTexture(backBuffer, GL_TEXTURE_2D, 1, name))
        return D3DERR_INVALIDCALL;
    glNamedFramebufferTexture(m_presentFramebuffer, GL_COLOR_ATTACHMENT0, name, 0);
    if (depth && CreateObject(*depth) != D3D_OK)
        return D3DERR_INVALIDCALL;
    m_statesApplied = false;
    return D3D_OK;
}

GLuint GLBackend::MakeTexture(D3D9Resource& resource, GLenum target, uint32_t levels, GLuint& name)
{
    const GLFormat* format = FindGLFormat(resource.GetFormat());
    const D3D9Subresource* first = resource.GetSubresource(0);
    if (format == nullptr || first == nullptr)
        return 0;
    glCreateTextures(target, 1, &name);
    if (target == GL_TEXTURE_3D)
        glTextureStorage3D(name, static_cast<GLsizei>(levels), format->internalFormat,
                           static_cast<GLsizei>(first->width), static_cast<GLsizei>(first->height),
                           static_cast<GLsizei>(first->depth));
    else
        glTextureStorage2D(name, static_cast<GLsizei>(levels), format->internalFormat,
                           static_cast<GLsizei>(first->width), static_cast<GLsizei>(first->height));
    if (format->d3d != D3DFMT_D24S8)
        glTextureParameteriv(name, GL_TEXTURE_SWIZZLE_RGBA, format->swizzle);
    resource.SetBackendObject(std::make_unique<GLTexture>(this, name, format));
    return name;
}

HRESULT GLBackend::CreateObject(D3D9Object& object)
{
    DeleteDiscarded();
    if (auto* declaration = dynamic_cast<D3D9VertexDeclaration*>(&object))
        return MakeDeclaration(*declaration);
    if (auto* shader = dynamic_cast<D3D9Shader*>(&object))
        return MakeShader(*shader);
    if (auto* buffer = dynamic_cast<D3D9Buffer*>(&object))
        return MakeBuffer(*buffer);
    auto* resource = dynamic_cast<D3D9Resource*>(&object);
    if (resource == nullptr)
        return D3D_OK;
    // A system-memory or scratch resource lives in memory only.
    if (resource->GetPool() == D3DPOOL_SYSTEMMEM || resource->GetPool() == D3DPOOL_SCRATCH)
        return D3D_OK;
    GLuint name = 0;
    if (auto* texture = dynamic_cast<D3D9Texture*>(resource))
    {
        // Like the original's, the pixels are undefined until the first unlock.
        return MakeTexture(*texture, GL_TEXTURE_2D, texture->GetLevelCount(), name) ? D3D_OK : D3DERR_INVALIDCALL;
    }
    if (auto* surface = dynamic_cast<D3D9Surface*>(resource))
    {
        if (surface->GetContainer() != nullptr)
            return D3D_OK;
        return MakeTexture(*surface, GL_TEXTURE_2D, 1, name) ? D3D_OK : D3DERR_INVALIDCALL;
    }
    // Cube and volume textures come with the advanced features.
    return D3DERR_NOTAVAILABLE;
}

HRESULT GLBackend::MakeBuffer(D3D9Buffer& buffer)
{
    GLuint name = 0;
    glCreateBuffers(1, &name);
    const bool dynamic = (buffer.GetUsage() & D3DUSAGE_DYNAMIC) != 0;
    glNamedBufferData(name, buffer.GetSize(), buffer.Bytes().data(), dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    buffer.SetBackendObject(std::make_unique<GLObject>(this, GLKind::Buffer, name));
    return D3D_OK;
}

HRESULT GLBackend::MakeDeclaration(D3D9VertexDeclaration& declaration)
{
    GLuint vertexArray = 0;
    glCreateVertexArrays(1, &vertexArray);
    auto made = std::make_unique<GLDeclaration>(this, GLKind::VertexArray, vertexArray);
    for (const D3DVERTEXELEMENT9& e : declaration.Elements())
    {
        GLVertexFormat format;
        if (!GLVertexFormatOf(e.Type, format))
            return D3DERR_INVALIDCALL; // the vertex array goes with `made`
        const GLint location = GLAttributeLocation(e.Usage, e.UsageIndex);
        if (location < 0)
            continue;
        const auto loc = static_cast<GLuint>(location);
        glEnableVertexArrayAttrib(vertexArray, loc);
        glVertexArrayAttribFormat(vertexArray, loc, format.size, format.type, format.normalized, e.Offset);
        glVertexArrayAttribBinding(vertexArray, loc, e.Stream);
        made->streams |= 1u << e.Stream;
        if (e.Usage == D3DDECLUSAGE_POSITIONT && e.Type == D3DDECLTYPE_FLOAT4)
            made->positionT = true;
        if (e.Usage == D3DDECLUSAGE_TEXCOORD && e.UsageIndex == 0 && e.Type == D3DDECLTYPE_FLOAT2)
            made->texcoord0 = true;
    }
    declaration.SetBackendObject(std::move(made));
    return D3D_OK;
}

GLuint GLBackend::MakeProgram(GLenum stage, const char* text, std::string* log)
{
    const GLuint program = glCreateShaderProgramv(stage, 1, &text);
    GLint linked = GL_FALSE;
    if (program)
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return program;
    if (program && log)
    {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, text.data());
        *log = text.c_str();
    }
    if (program)
        glDeleteProgram(program);
    return 0;
}

HRESULT GLBackend::MakeShader(D3D9Shader& shader)
{
    const std::string text(shader.Code().begin(), shader.Code().end());
    std::string log;
    const GLuint program =
        MakeProgram(shader.IsVertexShader() ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, text.c_str(), &log);
    if (!program)
    {
        OutputDebugStringA((std::string(shader.IsVertexShader() ? "GL: a vertex" : "GL: a pixel") +
                            " shader does not compile: " + log + "\n")
                               .c_str());
        return D3DERR_INVALIDCALL;
    }
    shader.SetBackendObject(std::make_unique<GLObject>(this, GLKind::Program, program));
    return D3D_OK;
}

void GLBackend::Upload(D3D9Resource& resource, uint32_t subresource, const D3DBOX& box)
{
    auto* object = static_cast<GLObject*>(resource.GetBackendObject());
    D3D9Subresource* sub = resource.GetSubresource(subresource);
    if (object == nullptr || object->name == 0 || sub == nullptr || sub->bytes.empty())
        return;
    if (object->kind == GLKind::Buffer)
    {
        // A discarded buffer gets new storage, so the draws before it keep theirs.
        if (sub->lockFlags & D3DLOCK_DISCARD)
            glInvalidateBufferData(object->name);
        glNamedBufferSubData(object->name, box.Left, box.Right - box.Left, sub->bytes.data() + box.Left);
        return;
    }
    auto* texture = dynamic_cast<GLTexture*>(object);
    auto* base = dynamic_cast<D3D9BaseTexture*>(&resource);
    if (texture == nullptr)
        return;
    const GLint level = base ? static_cast<GLint>(subresource % base->GetLevelCount()) : 0;
    const GLFormat& format = *texture->format;
    if (format.compressed)
    {
        glCompressedTextureSubImage2D(texture->name, level, 0, 0, static_cast<GLsizei>(sub->width),
                                      static_cast<GLsizei>(sub->height), format.internalFormat,
                                      static_cast<GLsizei>(sub->slicePitch), sub->bytes.data());
        return;
    }
    const uint32_t unit = FormatUnitBytes(resource.GetFormat());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(sub->rowPitch / unit));
    const uint8_t* first = sub->bytes.data() + static_cast<size_t>(box.Top) * sub->rowPitch +
                           static_cast<size_t>(box.Left) * unit;
    glTextureSubImage2D(texture->name, level, static_cast<GLint>(box.Left), static_cast<GLint>(box.Top),
                        static_cast<GLsizei>(box.Right - box.Left), static_cast<GLsizei>(box.Bottom - box.Top),
                        format.format, format.type, first);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

bool GLBackend::AttachmentOf(D3D9Surface* surface, GLuint& texture, GLint& level, GLint& layer) const
{
    if (surface == nullptr)
        return false;
    D3D9Resource* owner = surface;
    level = 0;
    layer = -1;
    if (D3D9BaseTexture* container = surface->GetContainer())
    {
        owner = container;
        level = static_cast<GLint>(surface->GetContainerIndex() % container->GetLevelCount());
        if (container->GetFaceCount() > 1)
            layer = static_cast<GLint>(surface->GetContainerIndex() / container->GetLevelCount());
    }
    auto* object = static_cast<GLObject*>(owner->GetBackendObject());
    texture = object ? object->name : 0;
    return texture != 0;
}

void GLBackend::ApplyTargets(D3D9DeviceState& state)
{
    if (!(state.dirty & D3D9DeviceState::kDirtyTargets))
        return;
    state.dirty &= ~D3D9DeviceState::kDirtyTargets;
    GLuint texture = 0;
    GLint level = 0, layer = -1;
    if (AttachmentOf(state.renderTargets[0].Get(), texture, level, layer))
        glNamedFramebufferTexture(m_drawFramebuffer, GL_COLOR_ATTACHMENT0, texture, level);
    else
        glNamedFramebufferTexture(m_drawFramebuffer, GL_COLOR_ATTACHMENT0, 0, 0);
    if (AttachmentOf(state.depthStencil.Get(), texture, level, layer))
        glNamedFramebufferTexture(m_drawFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, texture, level);
    else
        glNamedFramebufferTexture(m_drawFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
}

void GLBackend::ApplyViewport(const D3D9DeviceState& state)
{
    // With the upper-left origin, framebuffer row 0 is the top row: the original's Y needs no flip.
    const D3DVIEWPORT9& v = state.viewport;
    glViewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
               static_cast<GLsizei>(v.Height));
    glDepthRangef(v.MinZ, v.MaxZ);
}

void GLBackend::ApplyRenderStates(const D3D9DeviceState& state, bool force)
{
    const uint32_t* rs = state.renderStates;
    auto changed = [&](std::initializer_list<uint32_t> states) {
        bool any = force;
        for (uint32_t s : states)
            any = any || m_applied[s] != rs[s];
        return any;
    };
    auto toggle = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
    if (changed({D3DRS_ZENABLE}))
        toggle(GL_DEPTH_TEST, rs[D3DRS_ZENABLE] != 0);
    if (changed({D3DRS_ZWRITEENABLE}))
        glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    if (changed({D3DRS_ZFUNC}))
        glDepthFunc(GLCompareFunc(rs[D3DRS_ZFUNC]));
    if (changed({D3DRS_CULLMODE}))
    {
        // Clockwise is the front: culling counter-clockwise faces culls the back.
        const uint32_t cull = rs[D3DRS_CULLMODE];
        toggle(GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
        glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
    }
    if (changed({D3DRS_FILLMODE}))
        glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                                         : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                                   : GL_FILL);
    if (changed({D3DRS_ALPHABLENDENABLE}))
        toggle(GL_BLEND, rs[D3DRS_ALPHABLENDENABLE] != 0);
    if (changed({D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_SEPARATEALPHABLENDENABLE, D3DRS_SRCBLENDALPHA,
                 D3DRS_DESTBLENDALPHA}))
    {
        const bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
        glBlendFuncSeparate(GLBlendFactor(rs[D3DRS_SRCBLEND], true), GLBlendFactor(rs[D3DRS_DESTBLEND], false),
                            GLBlendFactor(separate ? rs[D3DRS_SRCBLENDALPHA] : rs[D3DRS_SRCBLEND], true),
                            GLBlendFactor(separate ? rs[D3DRS_DESTBLENDALPHA] : rs[D3DRS_DESTBLEND], false));
    }
    if (changed({D3DRS_BLENDOP, D3DRS_BLENDOPALPHA, D3DRS_SEPARATEALPHABLENDENABLE}))
    {
        const bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
        glBlendEquationSeparate(GLBlendEquation(rs[D3DRS_BLENDOP]),
                                GLBlendEquation(separate ? rs[D3DRS_BLENDOPALPHA] : rs[D3DRS_BLENDOP]));
    }
    if (changed({D3DRS_BLENDFACTOR}))
    {
        const uint32_t c = rs[D3DRS_BLENDFACTOR];
        glBlendColor(static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f);
    }
    if (changed({D3DRS_COLORWRITEENABLE}))
    {
        const uint32_t mask = rs[D3DRS_COLORWRITEENABLE];
        glColorMaski(0, mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
    }
    if (changed({D3DRS_DEPTHBIAS, D3DRS_SLOPESCALEDEPTHBIAS}))
    {
        float bias, slope;
        std::memcpy(&bias, &rs[D3DRS_DEPTHBIAS], 4);
        std::memcpy(&slope, &rs[D3DRS_SLOPESCALEDEPTHBIAS], 4);
        const bool on = bias != 0.0f || slope != 0.0f;
        toggle(GL_POLYGON_OFFSET_FILL, on);
        toggle(GL_POLYGON_OFFSET_LINE, on);
        toggle(GL_POLYGON_OFFSET_POINT, on);
        // The original's bias is in depth units; a 24-bit buffer's smallest step is 2^-24.
        glPolygonOffset(slope, bias * 16777216.0f);
    }
    // Fog, the alpha test, antialiased lines and multisampling are recorded
    // only: the shaders do the alpha test against "g_fAlphaRef".
    std::copy(rs, rs + kRenderStateCount, m_applied);
}

void GLBackend::RestoreWriteMasks(const D3D9DeviceState& state)
{
    const uint32_t mask = state.renderStates[D3DRS_COLORWRITEENABLE];
    glColorMaski(0, mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
    glDepthMask(state.renderStates[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    glStencilMask(0xFFFFFFFFu);
}

void GLBackend::ApplySamplers(D3D9DeviceState& state)
{
    for (uint32_t bits = state.dirtyTextures; bits; bits &= bits - 1)
    {
        const auto slot = static_cast<uint32_t>(__builtin_ctz(bits));
        GLuint name = 0;
        if (D3D9BaseTexture* texture = state.textures[slot].Get())
            if (auto* object = static_cast<GLObject*>(texture->GetBackendObject()))
                name = object->name;
        glBindTextureUnit(slot, name);
    }
    state.dirtyTextures = 0;
    for (uint32_t bits = state.dirtySamplers; bits; bits &= bits - 1)
    {
        const auto slot = static_cast<uint32_t>(__builtin_ctz(bits));
        const uint32_t* s = state.samplerStates[slot];
        const GLuint sampler = m_samplers[slot];
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLAddressMode(s[D3DSAMP_ADDRESSU]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLAddressMode(s[D3DSAMP_ADDRESSV]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLAddressMode(s[D3DSAMP_ADDRESSW]));
        const uint32_t c = s[D3DSAMP_BORDERCOLOR];
        const float border[4] = {static_cast<float>((c >> 16) & 0xFF) / 255.0f,
                                 static_cast<float>((c >> 8) & 0xFF) / 255.0f, static_cast<float>(c & 0xFF) / 255.0f,
                                 static_cast<float>(c >> 24) / 255.0f};
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
        const bool linearMin = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
        const bool linearMag = s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
        GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
        if (s[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
            minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else if (s[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR)
            minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
        float bias;
        std::memcpy(&bias, &s[D3DSAMP_MIPMAPLODBIAS], 4);
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bias);
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(s[D3DSAMP_MAXMIPLEVEL]));
        if (m_anisotropy)
        {
            const bool anisotropic =
                s[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || s[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
            glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                                anisotropic ? static_cast<float>(std::max(1u, s[D3DSAMP_MAXANISOTROPY])) : 1.0f);
        }
    }
    state.dirtySamplers = 0;
}

void GLBackend::ApplyConstants(D3D9DeviceState& state)
{
    // Only the registers written since the last draw go up.
    if (!state.dirtyVertexConstants.Empty())
    {
        const D3D9DirtyRange& r = state.dirtyVertexConstants;
        glNamedBufferSubData(m_registerBuffers[0], r.first * 16, (r.end - r.first) * 16,
                             state.vertexConstants[r.first]);
        state.dirtyVertexConstants.Clear();
    }
    if (!state.dirtyPixelConstants.Empty())
    {
        const D3D9DirtyRange& r = state.dirtyPixelConstants;
        glNamedBufferSubData(m_registerBuffers[1], r.first * 16, (r.end - r.first) * 16, state.pixelConstants[r.first]);
        state.dirtyPixelConstants.Clear();
    }
}

void GLBackend::Clear(D3D9DeviceState& state, uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color,
                      float z, uint32_t stencil)
{
    DeleteDiscarded();
    ApplyTargets(state);
    // The original clears the viewport, or the given rectangles inside it, whatever the write masks say.
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    glEnable(GL_SCISSOR_TEST);
    const D3DVIEWPORT9& v = state.viewport;
    const float rgba[4] = {static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                           static_cast<float>((color >> 8) & 0xFF) / 255.0f, static_cast<float>(color & 0xFF) / 255.0f,
                           static_cast<float>(color >> 24) / 255.0f};
    const bool depth = (flags & D3DCLEAR_ZBUFFER) != 0, stencilToo = (flags & D3DCLEAR_STENCIL) != 0;
    const uint32_t areas = count == 0 ? 1 : count;
    for (uint32_t i = 0; i < areas; ++i)
    {
        int64_t left = v.X, top = v.Y, right = static_cast<int64_t>(v.X) + v.Width,
                bottom = static_cast<int64_t>(v.Y) + v.Height;
        if (count > 0)
        {
            left = std::clamp<int64_t>(rects[i].left, left, right);
            top = std::clamp<int64_t>(rects[i].top, top, bottom);
            right = std::clamp<int64_t>(rects[i].right, left, right);
            bottom = std::clamp<int64_t>(rects[i].bottom, top, bottom);
        }
        glScissor(static_cast<GLint>(left), static_cast<GLint>(top), static_cast<GLsizei>(right - left),
                  static_cast<GLsizei>(bottom - top));
        if (flags & D3DCLEAR_TARGET)
            glClearNamedFramebufferfv(m_drawFramebuffer, GL_COLOR, 0, rgba);
        if (depth && stencilToo)
            glClearNamedFramebufferfi(m_drawFramebuffer, GL_DEPTH_STENCIL, 0, z, static_cast<GLint>(stencil & 0xFF));
        else if (depth)
            glClearNamedFramebufferfv(m_drawFramebuffer, GL_DEPTH, 0, &z);
        else if (stencilToo)
        {
            const GLint value = static_cast<GLint>(stencil & 0xFF);
            glClearNamedFramebufferiv(m_drawFramebuffer, GL_STENCIL, 0, &value);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    RestoreWriteMasks(state);
}

HRESULT GLBackend::Draw(D3D9DeviceState& state, const D3D9DrawCall& draw)
{
    DeleteDiscarded();
    auto* declaration = static_cast<GLDeclaration*>(state.declaration->GetBackendObject());
    if (declaration == nullptr)
        return D3DERR_INVALIDCALL;
    D3D9VertexShader* vertexShader = state.vertexShader.Get();
    D3D9PixelShader* pixelShader = state.pixelShader.Get();
    const bool fixed = vertexShader == nullptr && pixelShader == nullptr;
    // The one draw without shaders the game makes: pre-transformed vertices with one texture.
    if (fixed && !(declaration->positionT && declaration->texcoord0))
        return D3DERR_INVALIDCALL;
    if (!fixed && (vertexShader == nullptr || pixelShader == nullptr))
        return D3DERR_INVALIDCALL;

    ApplyTargets(state);
    if (state.dirty & D3D9DeviceState::kDirtyViewport)
    {
        ApplyViewport(state);
        state.dirty &= ~D3D9DeviceState::kDirtyViewport;
    }
    if ((state.dirty & D3D9DeviceState::kDirtyRenderStates) || !m_statesApplied)
    {
        ApplyRenderStates(state, !m_statesApplied);
        m_statesApplied = true;
        state.dirty &= ~D3D9DeviceState::kDirtyRenderStates;
    }
    ApplySamplers(state);
    ApplyConstants(state);

    if (fixed)
    {
        const D3DVIEWPORT9& v = state.viewport;
        glProgramUniform4f(m_fixedVertexProgram, 0, static_cast<float>(v.X), static_cast<float>(v.Y),
                           static_cast<float>(v.Width), static_cast<float>(v.Height));
        glProgramUniform2f(m_fixedVertexProgram, 1, v.MinZ, v.MaxZ);
        glProgramUniform1i(m_fixedPixelProgram, 0, state.stageStates[0][D3DTSS_ALPHAOP] != D3DTOP_DISABLE ? 1 : 0);
        if (m_boundPipeline != m_fixedPipeline)
        {
            glBindProgramPipeline(m_fixedPipeline);
            m_boundPipeline = m_fixedPipeline;
        }
    }
    else
    {
        if (state.dirty & D3D9DeviceState::kDirtyShaders)
        {
            glUseProgramStages(m_pipeline, GL_VERTEX_SHADER_BIT,
                               static_cast<GLObject*>(vertexShader->GetBackendObject())->name);
            glUseProgramStages(m_pipeline, GL_FRAGMENT_SHADER_BIT,
                               static_cast<GLObject*>(pixelShader->GetBackendObject())->name);
            state.dirty &= ~D3D9DeviceState::kDirtyShaders;
        }
        if (m_boundPipeline != m_pipeline)
        {
            glBindProgramPipeline(m_pipeline);
            m_boundPipeline = m_pipeline;
        }
    }

    const GLuint vertexArray = declaration->name;
    if (m_boundVertexArray != vertexArray)
    {
        glBindVertexArray(vertexArray);
        m_boundVertexArray = vertexArray;
    }
    for (uint32_t bits = declaration->streams; bits; bits &= bits - 1)
    {
        const auto stream = static_cast<uint32_t>(__builtin_ctz(bits));
        const D3D9StreamBinding& binding = state.streams[stream];
        const GLuint buffer = static_cast<GLObject*>(binding.buffer->GetBackendObject())->name;
        if (declaration->boundBuffer[stream] != buffer || declaration->boundOffset[stream] != binding.offset ||
            declaration->boundStride[stream] != binding.stride)
        {
            glVertexArrayVertexBuffer(vertexArray, stream, buffer, binding.offset,
                                      static_cast<GLsizei>(binding.stride));
            declaration->boundBuffer[stream] = buffer;
            declaration->boundOffset[stream] = binding.offset;
            declaration->boundStride[stream] = binding.stride;
        }
    }
    state.dirty &= ~(D3D9DeviceState::kDirtyStreams | D3D9DeviceState::kDirtyDeclaration);

    const GLenum mode = GLPrimitiveMode(draw.type);
    if (!draw.indexed)
    {
        glDrawArrays(mode, static_cast<GLint>(draw.startVertex), static_cast<GLsizei>(draw.elements));
        return D3D_OK;
    }
    D3D9IndexBuffer* indices = state.indices.Get();
    const GLuint indexBuffer = static_cast<GLObject*>(indices->GetBackendObject())->name;
    if (declaration->boundIndices != indexBuffer)
    {
        glVertexArrayElementBuffer(vertexArray, indexBuffer);
        declaration->boundIndices = indexBuffer;
    }
    const uintptr_t offset = static_cast<uintptr_t>(draw.startIndex) * indices->IndexBytes();
    glDrawElementsBaseVertex(mode, static_cast<GLsizei>(draw.elements),
                             indices->IndexBytes() == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(offset), draw.baseVertex);
    return D3D_OK;
}

HRESULT GLBackend::Present(const D3DRECT* source, const D3DRECT* destination, Window*)
{
    DeleteDiscarded();
    if (!m_context->HasWindow())
    {
        glFlush();
        return D3D_OK;
    }
    int windowWidth = 0, windowHeight = 0;
    m_context->GetDrawableSize(windowWidth, windowHeight);
    const D3DRECT whole{0, 0, static_cast<int32_t>(m_params.BackBufferWidth),
                        static_cast<int32_t>(m_params.BackBufferHeight)};
    const D3DRECT from = source ? *source : whole;
    const D3DRECT to = destination ? *destination : D3DRECT{0, 0, windowWidth, windowHeight};
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const float black[4] = {0, 0, 0, 1};
    glClearNamedFramebufferfv(0, GL_COLOR, 0, black);
    // The back buffer's row 0 is its top row; the window's row 0 is its bottom row.
    const bool scaled = (from.right - from.left) != (to.right - to.left) || (from.bottom - from.top) != (to.bottom - to.top);
    glBlitNamedFramebuffer(m_presentFramebuffer, 0, from.left, from.top, from.right, from.bottom, to.left,
                           windowHeight - to.top, to.right, windowHeight - to.bottom, GL_COLOR_BUFFER_BIT,
                           scaled ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFramebuffer);
    const uint32_t mask = m_applied[D3DRS_COLORWRITEENABLE];
    if (m_statesApplied)
        glColorMaski(0, mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
    m_context->Swap(m_params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    return D3D_OK;
}

HRESULT GLBackend::ReadRenderTarget(D3D9Surface& target, D3D9Surface& destination)
{
    DeleteDiscarded();
    GLuint texture = 0;
    GLint level = 0, layer = -1;
    D3D9Subresource* to = destination.Data();
    const GLFormat* format = FindGLFormat(target.GetFormat());
    if (!AttachmentOf(&target, texture, level, layer) || to == nullptr || to->bytes.empty() || format == nullptr ||
        format->compressed)
        return D3DERR_INVALIDCALL;
    const GLint z = layer < 0 ? 0 : layer;
    glGetTextureSubImage(texture, level, 0, 0, z, static_cast<GLsizei>(to->width), static_cast<GLsizei>(to->height), 1,
                         format->format, format->type, static_cast<GLsizei>(to->bytes.size()), to->bytes.data());
    return D3D_OK;
}
} // namespace

std::unique_ptr<D3D9Backend> CreateGLBackend(const D3DPRESENT_PARAMETERS& params, std::string* error)
{
    std::unique_ptr<GLContext> context = GLContext::Create(params.hDeviceWindow, error);
    if (!context)
        return nullptr;
    auto backend = std::make_unique<GLBackend>(std::move(context));
    if (!backend->Init(error))
        return nullptr;
    return backend;
}

} // namespace platform
