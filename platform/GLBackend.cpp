/*
 * Carries a Direct3D 9 device's objects, uploads, clears and draws over to OpenGL. Creating an
 * object hangs a GL counterpart on it; uploads then copy the object's memory bytes into that
 * counterpart, and a draw sends the state marked dirty before it issues the GL call. The backend
 * remembers what GL has bound, so these records must be corrected whenever a GL name is deleted,
 * because GL hands names out again. GL calls belong to the owner thread: objects dropped on other
 * threads are queued, and the next create, clear, draw or direct pixel write deletes them. Init
 * has to succeed before anything else is used.
 */
#include "platform/GLBackend.h"

#include "platform/DebugOutput.h"
#include "platform/GLBackendInternal.h"
#include "platform/PixelConversion.h"
#include "platform/SystemInfo.h"

#include <algorithm>
#include <cstring>

namespace platform::gl
{
namespace
{

// The locations must agree with GLAttributeLocation for the inputs and with the glProgramUniform
// calls in Draw for the uniforms. In a 640x480 viewport at the origin, the pixel (320, 120)
// becomes (0, 0.5). The input w is a reciprocal, so the position is multiplied by its inverse: the
// division GL does later gives the same point back, while texture coordinates still interpolate
// with perspective. A w of zero counts as 1, and an empty depth range gives depth 0.
const char* const kFixedVertexShader = R"(#version 450
layout(location = 0) in vec4 inPosition;
layout(location = 4) in vec2 inTexCoord;
layout(location = 14) in vec4 inColor;
layout(location = 0) uniform vec4 uViewport;
layout(location = 1) uniform vec2 uDepthRange;
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec4 vColor;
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
    vColor = inColor;
}
)";

// This is a separate program, so its uniform locations 0 and 1 do not clash with those of the
// vertex program. With a vertex colour of alpha 0.8 and a texel of alpha 0.5 the result has alpha
// 0.4 and the vertex's rgb; the texel's own rgb is not used then.
const char* const kFixedPixelShader = R"(#version 450
layout(binding = 0) uniform sampler2D sStage0;
layout(location = 0) uniform int uTextureAlpha;
layout(location = 1) uniform int uDiffuse;
layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in vec4 vColor;
layout(location = 0) out vec4 outColor;
void main()
{
    vec4 texel = texture(sStage0, vTexCoord);
    float alpha = uTextureAlpha != 0 ? texel.a : 1.0;
    // With a vertex colour the texture is a coverage mask (the D3DX font's A8 glyphs).
    outColor = uDiffuse != 0 ? vec4(vColor.rgb, vColor.a * alpha) : vec4(texel.rgb, alpha);
}
)";

// One vec4 of four floats: clip plane 0, which Draw writes.
constexpr uint32_t kDeviceBlockBytes = 16;
} // namespace


// May run on any thread, since Discard sorts out where the deletion happens. The name 0 stands for
// no GL object, as in a query that is not an occlusion query, and is left alone. The backend must
// still be alive when this runs.
GLObject::~GLObject()
{
    if (backend && name)
        backend->Discard(kind, name);
}

// The fence is handed over even when it is null; DiscardFence ignores that case.
GLQuery::~GLQuery()
{
    if (backend)
        backend->DiscardFence(fence);
}

// Needs the backend's context to be current. On failure it returns false with the reason in error,
// if given, and leaves the names made so far to the destructor, which runs when CreateGLBackend
// drops the backend.
bool GLBackend::Init(std::string* error)
{
    glEnable(GL_DEBUG_OUTPUT);
#ifndef NDEBUG
    // Debug builds, where the tests run, take each message in the call that
    // raised it; an optimised build lets the driver report when it likes.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
#endif
    // GL keeps this raw pointer, so the backend must stay at its address until the destructor
    // removes the callback.
    glDebugMessageCallback(&GLBackend::OnDebugMessage, this);
    // Notifications (buffer placement and the like) are noise.
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr, GL_FALSE);
    // Block-compressed levels are uploaded as the blocks they are, without decoding, so a driver
    // that cannot take them is of no use here.
    if (!epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc"))
    {
        if (error)
            *error = "the OpenGL driver has no S3TC texture compression";
        return false;
    }
    // Both extensions use the same sampler parameter. The flag guards it in ApplySamplers, because
    // setting it without either extension would raise a GL error.
    m_anisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                   epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    // The dedicated video memory where the driver tells it (NVIDIA's query answers in KiB); others leave it unknown.
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info"))
    {
        constexpr GLenum kDedicatedVideoMemoryKiB = 0x9047; // GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX
        // Stays 0 when the query fails, and then no size is reported. The value is widened before
        // the multiplication: 8388608 KiB gives 8589934592 bytes, which would not fit in 32 bits.
        GLint kib = 0;
        glGetIntegerv(kDedicatedVideoMemoryKiB, &kib);
        if (kib > 0)
            SetLocalVideoMemory(static_cast<uint64_t>(kib) * 1024u);
    }
    // Takes over Direct3D's conventions, with the origin at the top left and depth from 0 to 1.
    // This is why Clear can pass its top edge to glScissor without turning it over.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Clockwise triangles face front, as Direct3D's culling names them.
    glFrontFace(GL_CW);
    glDisable(GL_DITHER);
    // The row length alone describes the source rows. GL's default alignment of 4 would round a
    // row of 5 bytes up to 8 and shift each row after the first.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    glCreateFramebuffers(1, &m_presentFramebuffer);
    glCreateProgramPipelines(1, &m_fixedPipeline);

    // The index is also the uniform binding point: 0 holds the vertex registers, 1 the pixel
    // registers and 2 the device block. A register is four floats, hence 16 bytes.
    const GLsizeiptr sizes[3] = {kVertexConstantRegisters * 16, kPixelConstantRegisters * 16, kDeviceBlockBytes};
    glCreateBuffers(3, m_registerBuffers);
    for (int i = 0; i < 3; ++i)
    {
        // ApplyConstants later sends only ranges that were written, so registers nobody has set
        // yet must start out as zeros here.
        std::vector<uint8_t> zeros(static_cast<size_t>(sizes[i]));
        glNamedBufferData(m_registerBuffers[i], sizes[i], zeros.data(), GL_DYNAMIC_DRAW);
        glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(i), m_registerBuffers[i]);
    }
    // Each slot keeps one sampler object bound for the backend's whole life. Sampler state thus
    // belongs to the slot, as in Direct3D, and overrides whatever the bound texture carries;
    // ApplySamplers edits these objects in place.
    glCreateSamplers(kSamplerSlotCount, m_samplers);
    for (GLuint unit = 0; unit < kSamplerSlotCount; ++unit)
        glBindSampler(unit, m_samplers[unit]);

    // Both programs share the log, and a failure overwrites it: if both fail, the message shows
    // the pixel program's log.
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
    glValidateProgramPipeline(m_fixedPipeline);
    if (!MakeGammaProgram())
    {
        if (error)
            *error = "the present program does not compile";
        return false;
    }
    return true;
}

GLBackend::~GLBackend()
{
    // Its names live in its own context, which another device made after it
    // may have taken from the thread meanwhile.
    m_context->MakeCurrent();
    // Comes before the loops below, because deleting a queued texture or program also edits the
    // framebuffer and pipeline records those loops walk.
    DeleteDiscarded();
    // Checked after the queue is emptied, since that may already have ended the running query and
    // cleared this field.
    if (m_activeOcclusion)
        glEndQuery(GL_SAMPLES_PASSED);
    for (const GLFramebuffer& framebuffer : m_framebuffers)
        glDeleteFramebuffers(1, &framebuffer.name);
    glDeleteFramebuffers(1, &m_presentFramebuffer);
    glDeleteFramebuffers(1, &m_gammaFramebuffer);
    glDeleteTextures(1, &m_gammaTable);
    glDeleteTextures(1, &m_gammaTarget);
    glDeleteProgram(m_gammaProgram);
    for (const auto& [programs, pipeline] : m_pipelines)
        glDeleteProgramPipelines(1, &pipeline);
    glDeleteProgramPipelines(1, &m_fixedPipeline);
    glDeleteProgram(m_fixedVertexProgram);
    glDeleteProgram(m_fixedPixelProgram);
    glDeleteBuffers(3, m_registerBuffers);
    glDeleteSamplers(kSamplerSlotCount, m_samplers);
    // From here on GL no longer holds a pointer to this object, so no message can reach it while
    // the counts are written or after it is gone.
    glDebugMessageCallback(nullptr, nullptr);
    m_driverMessages.WriteCounts();
}

// With asynchronous output the driver may call this from a thread of its own, which is why the
// error count is raised atomically. An error is counted before the severity test, so even one sent
// as a notification counts, though its text is not noted.
void GLAPIENTRY GLBackend::OnDebugMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei,
                                          const GLchar* message, const void* user)
{
    // GL hands the pointer back as const; Init passed a non-const one, so the cast only restores
    // that.
    auto* self = static_cast<GLBackend*>(const_cast<void*>(user));
    // A shader that does not compile is reported by its creation; only API errors count as errors.
    if (type == GL_DEBUG_TYPE_ERROR && source != GL_DEBUG_SOURCE_SHADER_COMPILER)
        self->m_errors.fetch_add(1);
    if (severity == GL_DEBUG_SEVERITY_NOTIFICATION)
        return;
    self->m_driverMessages.Note(source, type, id, message ? message : "");
}

// Returns the pipeline joining two programs, making it on first use. It stays in the map until one
// of its programs is deleted, so switching back to a known pair creates nothing.
GLuint GLBackend::PipelineOf(GLuint vertexProgram, GLuint pixelProgram)
{
    // The vertex program fills the upper half and the pixel program the lower: programs 5 and 7
    // give 0x0000000500000007. The cast has to come before the shift, which would otherwise push
    // the name out of 32 bits.
    const uint64_t key = static_cast<uint64_t>(vertexProgram) << 32 | pixelProgram;
    if (const auto found = m_pipelines.find(key); found != m_pipelines.end())
        return found->second;
    GLuint pipeline = 0;
    glCreateProgramPipelines(1, &pipeline);
    glUseProgramStages(pipeline, GL_VERTEX_SHADER_BIT, vertexProgram);
    glUseProgramStages(pipeline, GL_FRAGMENT_SHADER_BIT, pixelProgram);
    glValidateProgramPipeline(pipeline);
    m_pipelines.emplace(key, pipeline);
    return pipeline;
}

// Drops each cached pipeline that uses the program in either stage. DeleteNow calls it before the
// program goes, so a new program given the same name cannot find a pipeline built from the old
// one.
void GLBackend::ForgetPipelinesOf(GLuint program)
{
    // A program's name may be given again to a new program.
    for (auto entry = m_pipelines.begin(); entry != m_pipelines.end();)
    {
        if (static_cast<GLuint>(entry->first >> 32) != program && static_cast<GLuint>(entry->first) != program)
        {
            ++entry;
            continue;
        }
        // Both records are cleared because a later pipeline may get this name. Left as they were,
        // Draw would take the new pipeline for the one already bound and skip the bind.
        if (m_boundPipeline == entry->second)
        {
            glBindProgramPipeline(0);
            m_boundPipeline = 0;
        }
        // Zero makes the next draw with shaders look its pipeline up again even if the shaders are
        // not marked dirty.
        if (m_pipeline == entry->second)
            m_pipeline = 0;
        glDeleteProgramPipelines(1, &entry->second);
        entry = m_pipelines.erase(entry);
    }
}

// Deletes at once on the owner thread. Other threads do not have the context current, so there the
// name only joins the queue under the lock, and DeleteDiscarded takes it from there.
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

// Runs on the owner thread only. Where the backend keeps a record under the name, as framebuffers,
// pipelines, the running query and the bound vertex array do, the record is dropped along with it.
void GLBackend::DeleteNow(GLKind kind, GLuint name)
{
    switch (kind)
    {
    case GLKind::Texture:
        ForgetFramebuffersOf(name);
        glDeleteTextures(1, &name);
        break;
    case GLKind::Query:
        // A query that is still counting is ended first, so that the GL_SAMPLES_PASSED target is
        // free for the next query.
        if (m_activeOcclusion == name)
        {
            glEndQuery(GL_SAMPLES_PASSED);
            m_activeOcclusion = 0;
        }
        glDeleteQueries(1, &name);
        break;
    case GLKind::Buffer:
        glDeleteBuffers(1, &name);
        break;
    case GLKind::VertexArray:
        // Deleting the bound vertex array makes GL fall back to 0, and the record follows, so a
        // new array with the same name is bound properly.
        if (m_boundVertexArray == name)
            m_boundVertexArray = 0;
        glDeleteVertexArrays(1, &name);
        break;
    case GLKind::Program:
        ForgetPipelinesOf(name);
        glDeleteProgram(name);
        break;
    }
}

// Works like Discard, with a queue of its own because a fence is a pointer and not a numbered
// name.
void GLBackend::DiscardFence(GLsync fence)
{
    if (fence == nullptr)
        return;
    if (std::this_thread::get_id() == m_owner)
    {
        glDeleteSync(fence);
        return;
    }
    std::lock_guard<std::mutex> lock(m_discardLock);
    m_discardedFences.push_back(fence);
}

// Must run on the owner thread with the context current. The queues are swapped out under the lock
// and emptied after it is released, so another thread dropping an object never waits for GL.
void GLBackend::DeleteDiscarded()
{
    std::vector<std::pair<GLKind, GLuint>> discarded;
    std::vector<GLsync> fences;
    {
        std::lock_guard<std::mutex> lock(m_discardLock);
        discarded.swap(m_discarded);
        fences.swap(m_discardedFences);
    }
    for (const auto& entry : discarded)
        DeleteNow(entry.first, entry.second);
    for (GLsync fence : fences)
        glDeleteSync(fence);
}

// A format without a GL counterpart is an invalid call, while a known one that cannot serve as a
// render target is reported as not available. The resource type and the last two arguments play no
// part in the answer.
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

// The back buffer gets a texture directly, whatever its pool, and is attached to the present
// framebuffer. The depth surface takes the normal path through CreateObject.
HRESULT GLBackend::Start(const D3DPRESENT_PARAMETERS& params, D3D9Surface& backBuffer, D3D9Surface* depth)
{
    m_params = params;
    GLuint name = 0;
    if (!MakeTexture(backBuffer, GL_TEXTURE_2D, 1, name))
        return D3DERR_INVALIDCALL;
    glNamedFramebufferTexture(m_presentFramebuffer, GL_COLOR_ATTACHMENT0, name, 0);
    if (depth && CreateObject(*depth) != D3D_OK)
        return D3DERR_INVALIDCALL;
    // Makes the next draw send the complete render state instead of the changed part only.
    m_statesApplied = false;
    m_framebufferStale = true;
    return D3D_OK;
}

// Returns the new name, which doubles as the success flag: 0 means that the format has no GL
// counterpart or that the resource has no first subresource. Storage is allocated at a fixed size
// without contents; for a cube map the 2D call covers all six faces.
GLuint GLBackend::MakeTexture(D3D9Resource& resource, GLenum target, uint32_t levels, GLuint& name)
{
    // GL has no block-compressed volumes: such a volume is kept decoded, as 8-bit colours.
    const bool decodedVolume = target == GL_TEXTURE_3D && IsBlockCompressed(resource.GetFormat());
    const GLFormat* format = FindGLFormat(decodedVolume ? D3DFMT_A8R8G8B8 : resource.GetFormat());
    const D3D9Subresource* first = resource.GetSubresource(0);
    if (format == nullptr || first == nullptr)
        return 0;
    // A texture that makes its own mips shows one level; GL keeps the whole chain behind it.
    if (resource.GetUsage() & D3DUSAGE_AUTOGENMIPMAP)
    {
        // The caller's count is replaced by the full chain, found by halving the longest edge down
        // to 1. A 256x64 texture takes eight halvings and so gets nine levels.
        levels = 1;
        for (uint32_t edge = std::max({first->width, first->height, first->depth}); edge > 1; edge >>= 1)
            ++levels;
    }
    glCreateTextures(target, 1, &name);
    if (target == GL_TEXTURE_3D)
        glTextureStorage3D(name, static_cast<GLsizei>(levels), format->internalFormat,
                           static_cast<GLsizei>(first->width), static_cast<GLsizei>(first->height),
                           static_cast<GLsizei>(first->depth));
    else
        glTextureStorage2D(name, static_cast<GLsizei>(levels), format->internalFormat,
                           static_cast<GLsizei>(first->width), static_cast<GLsizei>(first->height));
    // The swizzle from the format table decides which stored channel a shader sees in each place.
    // Depth-stencil textures keep GL's default order.
    if (format->d3d != D3DFMT_D24S8)
        glTextureParameteriv(name, GL_TEXTURE_SWIZZLE_RGBA, format->swizzle);
    // From here the resource owns the name through its GLTexture, whose destruction passes it to
    // Discard.
    resource.SetBackendObject(std::make_unique<GLTexture>(this, name, format));
    return name;
}

// Tries the concrete types in turn and gives the object its GL counterpart. An object that is none
// of these kinds needs nothing from GL and succeeds, but a resource of an unknown kind fails.
HRESULT GLBackend::CreateObject(D3D9Object& object)
{
    DeleteDiscarded();
    if (auto* declaration = dynamic_cast<D3D9VertexDeclaration*>(&object))
        return MakeDeclaration(*declaration);
    if (auto* query = dynamic_cast<D3D9Query*>(&object))
    {
        // Only an occlusion query needs a GL query. The others keep the name 0, which is not
        // deleted.
        GLuint name = 0;
        if (query->GetType() == D3DQUERYTYPE_OCCLUSION)
            glCreateQueries(GL_SAMPLES_PASSED, 1, &name);
        query->SetBackendObject(std::make_unique<GLQuery>(this, name));
        return D3D_OK;
    }
    if (auto* shader = dynamic_cast<D3D9Shader*>(&object))
        return MakeShader(*shader);
    // Tested before the pool is looked at, so a buffer gets a GL store in every pool. Draw relies
    // on this, as it takes the GL names of the vertex and index buffers without checking them.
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
        // A surface inside a texture has no storage of its own; its pixels are a level of the
        // container's GL texture.
        if (surface->GetContainer() != nullptr)
            return D3D_OK;
        return MakeTexture(*surface, GL_TEXTURE_2D, 1, name) ? D3D_OK : D3DERR_INVALIDCALL;
    }
    if (auto* cube = dynamic_cast<D3D9CubeTexture*>(resource))
        return MakeTexture(*cube, GL_TEXTURE_CUBE_MAP, cube->GetLevelCount(), name) ? D3D_OK : D3DERR_INVALIDCALL;
    if (auto* volume = dynamic_cast<D3D9VolumeTexture*>(resource))
        return MakeTexture(*volume, GL_TEXTURE_3D, volume->GetLevelCount(), name) ? D3D_OK : D3DERR_INVALIDCALL;
    return D3DERR_INVALIDCALL;
}

// The store starts with the buffer's current bytes. The dynamic flag is kept beside the name so
// that Upload can tell when a static buffer turns out to be refilled.
HRESULT GLBackend::MakeBuffer(D3D9Buffer& buffer)
{
    GLuint name = 0;
    glCreateBuffers(1, &name);
    const bool dynamic = (buffer.GetUsage() & D3DUSAGE_DYNAMIC) != 0;
    glNamedBufferData(name, buffer.GetSize(), buffer.Bytes().data(), dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    buffer.SetBackendObject(std::make_unique<GLBuffer>(this, name, dynamic));
    return D3D_OK;
}

// Turns the declaration into a vertex array that holds formats only. Each attribute takes its
// stream number as binding index, and Draw attaches the actual buffers to those bindings.
HRESULT GLBackend::MakeDeclaration(D3D9VertexDeclaration& declaration)
{
    GLuint vertexArray = 0;
    glCreateVertexArrays(1, &vertexArray);
    auto made = std::make_unique<GLDeclaration>(this, GLKind::VertexArray, vertexArray);
    for (const D3DVERTEXELEMENT9& e : declaration.Elements())
    {
        GLVertexFormat format;
        // Checked before the usage, so an element of an unknown type fails the whole declaration
        // even if no shader input would read it.
        if (!GLVertexFormatOf(e.Type, format))
            return D3DERR_INVALIDCALL; // the vertex array goes with `made`
        const GLint location = GLAttributeLocation(e.Usage, e.UsageIndex);
        // An element without a shader input is left out, and its stream is not marked on its
        // account, so Draw does not touch a stream that only such elements use.
        if (location < 0)
            continue;
        const auto loc = static_cast<GLuint>(location);
        glEnableVertexArrayAttrib(vertexArray, loc);
        glVertexArrayAttribFormat(vertexArray, loc, format.size, format.type, format.normalized, e.Offset);
        glVertexArrayAttribBinding(vertexArray, loc, e.Stream);
        // One bit per stream that Draw has to bind: elements in streams 0 and 2 give 5.
        made->streams |= 1u << e.Stream;
        // These three flags describe what the built-in programs can read, so the type has to match
        // exactly as well as the usage. Draw refuses a draw without shaders unless the first two
        // are set; the third selects the vertex colour.
        if (e.Usage == D3DDECLUSAGE_POSITIONT && e.Type == D3DDECLTYPE_FLOAT4)
            made->positionT = true;
        if (e.Usage == D3DDECLUSAGE_TEXCOORD && e.UsageIndex == 0 && e.Type == D3DDECLTYPE_FLOAT2)
            made->texcoord0 = true;
        if (e.Usage == D3DDECLUSAGE_COLOR && e.UsageIndex == 0 && e.Type == D3DDECLTYPE_D3DCOLOR)
            made->diffuse = true;
    }
    declaration.SetBackendObject(std::move(made));
    return D3D_OK;
}

// Compiles and links one stage as a separable program, the kind that a pipeline can combine with
// any partner. A compile error also shows as a failed link, with the compiler's text in the
// program's log. Returns 0 on failure and leaves nothing behind; log is written only then.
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
        // Holds at least one byte even if the driver reports a length of 0, so there is a
        // terminator to stop at. The reported length includes that terminator, and copying through
        // c_str leaves it out.
        std::string text(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, text.data());
        *log = text.c_str();
    }
    if (program)
        glDeleteProgram(program);
    return 0;
}

// The shader's code is GLSL text. It is copied into a string to gain the terminating zero that
// MakeProgram expects, since no length is passed along.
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

// Copies a changed part of a resource's memory into its GL object. Resources without a GL object,
// such as those in system memory, and subresources without bytes are passed over. For a buffer the
// box's Left and Right are byte positions.
void GLBackend::Upload(D3D9Resource& resource, uint32_t subresource, const D3DBOX& box)
{
    auto* object = static_cast<GLObject*>(resource.GetBackendObject());
    D3D9Subresource* sub = resource.GetSubresource(subresource);
    if (object == nullptr || object->name == 0 || sub == nullptr || sub->bytes.empty())
        return;
    if (object->kind == GLKind::Buffer)
    {
        auto* buffer = static_cast<GLBuffer*>(object);
        // The first upload fills a static buffer as expected. The second one makes the count 2 and
        // replaces the store with a dynamic one; after that the flag is set, the count no longer
        // moves, and uploads send only their range.
        if (!buffer->dynamic && ++buffer->uploads > 1)
        {
            // Filled again: a dynamic store, whole from the buffer's copy.
            buffer->dynamic = true;
            glNamedBufferData(object->name, static_cast<GLsizeiptr>(sub->bytes.size()), sub->bytes.data(),
                              GL_DYNAMIC_DRAW);
            return;
        }
        // A discarded buffer gets new storage, so the draws before it keep theirs.
        if (sub->lockFlags & D3DLOCK_DISCARD)
            glInvalidateBufferData(object->name);
        // The same offset applies on both sides: a box from 64 to 96 copies 32 bytes from byte 64
        // of the memory copy to byte 64 of the store.
        glNamedBufferSubData(object->name, box.Left, box.Right - box.Left, sub->bytes.data() + box.Left);
        return;
    }
    auto* texture = dynamic_cast<GLTexture*>(object);
    auto* base = dynamic_cast<D3D9BaseTexture*>(&resource);
    if (texture == nullptr)
        return;
    const uint32_t levels = base ? base->GetLevelCount() : 1;
    // Subresources are numbered level by level within one face, then face by face. In a cube map
    // with 5 levels, number 12 is level 2 of face 2. Other textures have a single run of levels,
    // so their face is 0.
    const auto level = static_cast<GLint>(subresource % levels);
    const auto face = static_cast<GLint>(subresource / levels);
    const bool cube = resource.GetType() == D3DRTYPE_CUBETEXTURE;
    const bool volume = resource.GetType() == D3DRTYPE_VOLUMETEXTURE;
    const GLFormat& format = *texture->format;
    if (volume && IsBlockCompressed(resource.GetFormat()))
    {
        // Decoded slice by slice into the 8-bit colours the volume keeps.
        FloatPicture slice;
        // One slice in four bytes per pixel, reused for each z. The box is not consulted here: the
        // whole level is decoded and sent again.
        std::vector<uint8_t> pixels(static_cast<size_t>(sub->width) * sub->height * 4);
        for (uint32_t z = 0; z < sub->depth; ++z)
        {
            DecodePixels(resource.GetFormat(), sub->bytes.data() + static_cast<size_t>(z) * sub->slicePitch,
                         sub->rowPitch, sub->width, sub->height, slice);
            EncodePixels(slice, D3DFMT_A8R8G8B8, pixels.data(), sub->width * 4);
            glTextureSubImage3D(texture->name, level, 0, 0, static_cast<GLint>(z), static_cast<GLsizei>(sub->width),
                                static_cast<GLsizei>(sub->height), 1, format.format, format.type, pixels.data());
        }
    }
    else if (format.compressed)
    {
        // Block-compressed levels go up whole (the lock's box is in whole blocks anyway).
        const auto width = static_cast<GLsizei>(sub->width), height = static_cast<GLsizei>(sub->height);
        // GL addresses a cube face as a layer, hence the 3D call with a depth of 1. The slice
        // pitch is given as the data size, which GL checks against the level's dimensions and
        // block size.
        if (cube)
            glCompressedTextureSubImage3D(texture->name, level, 0, 0, face, width, height, 1, format.internalFormat,
                                          static_cast<GLsizei>(sub->slicePitch), sub->bytes.data());
        else
            glCompressedTextureSubImage2D(texture->name, level, 0, 0, width, height, format.internalFormat,
                                          static_cast<GLsizei>(sub->slicePitch), sub->bytes.data());
    }
    else
    {
        const uint32_t unit = FormatUnitBytes(resource.GetFormat());
        const uint32_t front = volume ? box.Front : 0;
        // Address of the box's first pixel in the memory copy. With 4-byte pixels, a row pitch of
        // 1024, Left 8 and Top 2 it lies 2 * 1024 + 8 * 4 = 2080 bytes into the slice.
        const uint8_t* first = sub->bytes.data() + static_cast<size_t>(front) * sub->slicePitch +
                               static_cast<size_t>(box.Top) * sub->rowPitch + static_cast<size_t>(box.Left) * unit;
        if (volume)
        {
            // GL wants the row pitch in pixels and the slice pitch in rows. Both settings belong
            // to the whole context, so they go back to 0 afterwards; the uploads of tightly packed
            // slices above count on that.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(sub->rowPitch / unit));
            glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, static_cast<GLint>(sub->slicePitch / sub->rowPitch));
            glTextureSubImage3D(texture->name, level, static_cast<GLint>(box.Left), static_cast<GLint>(box.Top),
                                static_cast<GLint>(front), static_cast<GLsizei>(box.Right - box.Left),
                                static_cast<GLsizei>(box.Bottom - box.Top), static_cast<GLsizei>(box.Back - box.Front),
                                format.format, format.type, first);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
        }
        else
            WriteRows(texture->name, level, cube ? face : -1, box, format, first, sub->rowPitch, unit);
    }
    // The original makes the lower levels of such a texture from its first level when that changes.
    if (level == 0 && (resource.GetUsage() & D3DUSAGE_AUTOGENMIPMAP))
        glGenerateTextureMipmap(texture->name);
}

// Writes a rectangle of uncompressed pixels whose source rows may be longer than the rectangle. A
// layer of 0 or more is a cube face, -1 a plain 2D texture. first points at the rectangle's first
// pixel. The row pitch is converted to pixels, so 1024 bytes at 4 per pixel become 256, and the
// setting is reset for the next upload.
void GLBackend::WriteRows(GLuint texture, GLint level, GLint layer, const D3DBOX& box, const GLFormat& format,
                          const uint8_t* first, uint32_t rowPitch, uint32_t unit)
{
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(rowPitch / unit));
    const auto x = static_cast<GLint>(box.Left), y = static_cast<GLint>(box.Top);
    const auto width = static_cast<GLsizei>(box.Right - box.Left);
    const auto height = static_cast<GLsizei>(box.Bottom - box.Top);
    if (layer >= 0)
        glTextureSubImage3D(texture, level, x, y, layer, width, height, 1, format.format, format.type, first);
    else
        glTextureSubImage2D(texture, level, x, y, width, height, format.format, format.type, first);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// Writes straight into the surface's GL texture without touching its memory copy. bytes points at
// the first pixel of the box, not of the surface. Surfaces without a GL texture and those in
// compressed or depth formats are left as they are, without an error.
void GLBackend::WritePixels(D3D9Surface& destination, const D3DBOX& box, const uint8_t* bytes, uint32_t rowPitch)
{
    DeleteDiscarded();
    GLuint texture = 0;
    GLint level = 0, layer = -1;
    const GLFormat* format = FindGLFormat(destination.GetFormat());
    if (!AttachmentOf(&destination, texture, level, layer) || format == nullptr || format->compressed ||
        format->d3d == D3DFMT_D24S8)
        return;
    WriteRows(texture, level, layer, box, *format, bytes, rowPitch, FormatUnitBytes(destination.GetFormat()));
    // The surface may be the first level of a texture that makes its own mips, and the lower
    // levels must then follow the new pixels.
    const D3D9BaseTexture* container = destination.GetContainer();
    if (level == 0 && container && (container->GetUsage() & D3DUSAGE_AUTOGENMIPMAP))
        glGenerateTextureMipmap(texture);
}

void GLBackend::ApplySamplers(D3D9DeviceState& state)
{
    // Visits the set bits from the lowest up; bits & (bits - 1) removes the one just handled. A
    // mask of binary 1010 gives slot 1, then slot 3. The loop ends at zero, for which
    // __builtin_ctz has no defined result.
    for (uint32_t bits = state.dirtyTextures; bits; bits &= bits - 1)
    {
        const auto slot = static_cast<uint32_t>(__builtin_ctz(bits));
        // Stays 0 for an empty slot or a texture without a GL object, which unbinds whatever the
        // unit held.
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
        // The colour is packed as ARGB while GL takes RGBA: 0x80FF0000 becomes red 1, green 0,
        // blue 0 and alpha about 0.5.
        const uint32_t c = s[D3DSAMP_BORDERCOLOR];
        const float border[4] = {static_cast<float>((c >> 16) & 0xFF) / 255.0f,
                                 static_cast<float>((c >> 8) & 0xFF) / 255.0f, static_cast<float>(c & 0xFF) / 255.0f,
                                 static_cast<float>(c >> 24) / 255.0f};
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
        // Anisotropic filtering has a higher value than linear, so the comparison counts it as
        // linear too.
        const bool linearMin = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
        const bool linearMag = s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
        // Without a mip filter the plain form stays, and GL then samples the base level only.
        GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
        if (s[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
            minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else if (s[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR)
            minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
        float bias;
        // Direct3D passes the bias as the bits of a float in an integer state, so the bits are
        // copied and not converted.
        std::memcpy(&bias, &s[D3DSAMP_MIPMAPLODBIAS], 4);
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bias);
        // Direct3D's maximum level means the most detailed one allowed, which is GL's minimum: a
        // value of 2 keeps levels 0 and 1 from being used.
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(s[D3DSAMP_MAXMIPLEVEL]));
        if (m_anisotropy)
        {
            const bool anisotropic =
                s[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || s[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
            // GL rejects a value below 1, so a state of 0 is raised to 1. Slots without
            // anisotropic filtering are set back to 1, since the sampler object still holds its
            // earlier value.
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
        // The range runs from first up to, but not including, end. Registers 4 to 7 are sent as 64
        // bytes at offset 64. This is a reference into the state, so Clear may only follow the
        // upload.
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

// Targets are applied first, because both the framebuffer and the record of its attachments are
// used below. A count of 0 clears the whole area; otherwise each rectangle is cut to the area and
// cleared by itself.
void GLBackend::Clear(D3D9DeviceState& state, uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color,
                      float z, uint32_t stencil)
{
    DeleteDiscarded();
    ApplyTargets(state);
    // The original clears the viewport, or the given rectangles inside it, and
    // inside the scissor rectangle while that test is on, whatever the write masks say.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFFFFFFFu);
    // GL's clears ignore the viewport but obey the scissor rectangle, so the scissor carries every
    // limit here.
    glEnable(GL_SCISSOR_TEST);
    const D3DVIEWPORT9& v = state.viewport;
    // In 64 bits the sum of position and size cannot wrap, and unsigned viewport values compare
    // correctly with signed rectangle edges.
    int64_t areaLeft = v.X, areaTop = v.Y, areaRight = static_cast<int64_t>(v.X) + v.Width,
            areaBottom = static_cast<int64_t>(v.Y) + v.Height;
    if (state.renderStates[D3DRS_SCISSORTESTENABLE])
    {
        const D3DRECT& s = state.scissor;
        // The left edge is clamped first and the right edge then against the new left, so the
        // width never turns negative. With a viewport from 0 to 640, a scissor from 700 to 800
        // gives 640 to 640, an empty area that clears nothing.
        areaLeft = std::clamp<int64_t>(s.left, areaLeft, areaRight);
        areaTop = std::clamp<int64_t>(s.top, areaTop, areaBottom);
        areaRight = std::clamp<int64_t>(s.right, areaLeft, areaRight);
        areaBottom = std::clamp<int64_t>(s.bottom, areaTop, areaBottom);
    }
    const float rgba[4] = {static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                           static_cast<float>((color >> 8) & 0xFF) / 255.0f, static_cast<float>(color & 0xFF) / 255.0f,
                           static_cast<float>(color >> 24) / 255.0f};
    const bool depth = (flags & D3DCLEAR_ZBUFFER) != 0, stencilToo = (flags & D3DCLEAR_STENCIL) != 0;
    const uint32_t areas = count == 0 ? 1 : count;
    for (uint32_t i = 0; i < areas; ++i)
    {
        int64_t left = areaLeft, top = areaTop, right = areaRight, bottom = areaBottom;
        if (count > 0)
        {
            left = std::clamp<int64_t>(rects[i].left, left, right);
            top = std::clamp<int64_t>(rects[i].top, top, bottom);
            right = std::clamp<int64_t>(rects[i].right, left, right);
            bottom = std::clamp<int64_t>(rects[i].bottom, top, bottom);
        }
        glScissor(static_cast<GLint>(left), static_cast<GLint>(top), static_cast<GLsizei>(right - left),
                  static_cast<GLsizei>(bottom - top));
        // Every bound target is cleared, as the original does.
        for (GLint target = 0; (flags & D3DCLEAR_TARGET) && target < static_cast<GLint>(kMaxRenderTargets); ++target)
            if (m_framebufferKey.color[target].texture != 0)
                glClearNamedFramebufferfv(m_framebuffer, GL_COLOR, target, rgba);
        // Depth and stencil go in a single call when both are asked for. The stencil value is cut
        // to the 8 bits the buffer holds.
        if (depth && stencilToo)
            glClearNamedFramebufferfi(m_framebuffer, GL_DEPTH_STENCIL, 0, z, static_cast<GLint>(stencil & 0xFF));
        else if (depth)
            glClearNamedFramebufferfv(m_framebuffer, GL_DEPTH, 0, &z);
        else if (stencilToo)
        {
            const GLint value = static_cast<GLint>(stencil & 0xFF);
            glClearNamedFramebufferiv(m_framebuffer, GL_STENCIL, 0, &value);
        }
    }
    // Draw resends render states only when they are marked dirty, so the masks opened above have
    // to be put back here.
    RestoreWriteMasks(state);
}

// Brings GL in line with the device state, then draws. The caller must have set a declaration, a
// buffer for each stream the declaration uses and, for an indexed draw, an index buffer, as none
// of these is checked for null. The refusals come before any state is sent, so a refused draw
// leaves the dirty marks for the next one.
HRESULT GLBackend::Draw(D3D9DeviceState& state, const D3D9DrawCall& draw)
{
    DeleteDiscarded();
    auto* declaration = static_cast<GLDeclaration*>(state.declaration->GetBackendObject());
    if (declaration == nullptr)
        return D3DERR_INVALIDCALL;
    D3D9VertexShader* vertexShader = state.vertexShader.Get();
    D3D9PixelShader* pixelShader = state.pixelShader.Get();
    const bool fixed = vertexShader == nullptr && pixelShader == nullptr;
    // The draws without shaders the game makes: pre-transformed vertices with one texture, and a
    // colour for the D3DX font's glyphs.
    if (fixed && !(declaration->positionT && declaration->texcoord0))
        return D3DERR_INVALIDCALL;
    // One shader without the other is refused: the built-in programs only stand in for both
    // together.
    if (!fixed && (vertexShader == nullptr || pixelShader == nullptr))
        return D3DERR_INVALIDCALL;

    ApplyTargets(state);
    if (state.dirty & D3D9DeviceState::kDirtyViewport)
    {
        ApplyViewport(state);
        state.dirty &= ~D3D9DeviceState::kDirtyViewport;
    }
    if (state.dirty & D3D9DeviceState::kDirtyScissor)
    {
        ApplyScissor(state);
        state.dirty &= ~D3D9DeviceState::kDirtyScissor;
    }
    // The second condition covers the first draw after Start, when GL's render state is not yet
    // known to match and everything has to be sent.
    if ((state.dirty & D3D9DeviceState::kDirtyRenderStates) || !m_statesApplied)
    {
        ApplyRenderStates(state, !m_statesApplied);
        m_statesApplied = true;
        state.dirty &= ~D3D9DeviceState::kDirtyRenderStates;
    }
    ApplySamplers(state);
    ApplyConstants(state);
    // Pre-transformed vertices are never clipped by user planes.
    const bool clip = !fixed && (state.renderStates[D3DRS_CLIPPLANEENABLE] & 1u) != 0;
    // Runs when the test is switched on or off, and also when the plane itself changed. A change
    // made while the test is off just writes the zeros again; the plane's values are read when it
    // is switched on.
    if (clip != m_clipDistance || (state.dirty & D3D9DeviceState::kDirtyClipPlanes))
    {
        // Plane 0 goes to the device block the shaders read for gl_ClipDistance[0]; while it is
        // off the block holds zeros, which clip nothing even where a driver keeps the distance on.
        const float off[4] = {};
        glNamedBufferSubData(m_registerBuffers[2], 0, 16, clip ? state.clipPlanes[0] : off);
        clip ? glEnable(GL_CLIP_DISTANCE0) : glDisable(GL_CLIP_DISTANCE0);
        m_clipDistance = clip;
        state.dirty &= ~D3D9DeviceState::kDirtyClipPlanes;
    }

    if (fixed)
    {
        const D3DVIEWPORT9& v = state.viewport;
        // Sent with every draw of this kind, so the programs follow the current viewport without a
        // dirty mark of their own. The numbers are the uniform locations written in the shader
        // texts above.
        glProgramUniform4f(m_fixedVertexProgram, 0, static_cast<float>(v.X), static_cast<float>(v.Y),
                           static_cast<float>(v.Width), static_cast<float>(v.Height));
        glProgramUniform2f(m_fixedVertexProgram, 1, v.MinZ, v.MaxZ);
        glProgramUniform1i(m_fixedPixelProgram, 0, state.stageStates[0][D3DTSS_ALPHAOP] != D3DTOP_DISABLE ? 1 : 0);
        glProgramUniform1i(m_fixedPixelProgram, 1, declaration->diffuse ? 1 : 0);
        // Only the record of the bound pipeline changes here. m_pipeline keeps the last pair of
        // shaders, so the next draw with the same shaders binds it again without a lookup.
        if (m_boundPipeline != m_fixedPipeline)
        {
            glBindProgramPipeline(m_fixedPipeline);
            m_boundPipeline = m_fixedPipeline;
        }
    }
    else
    {
        // The shader mark is cleared only here, so a change of shaders made before a draw without
        // them is still seen by the next draw that uses them.
        if ((state.dirty & D3D9DeviceState::kDirtyShaders) || m_pipeline == 0)
        {
            m_pipeline = PipelineOf(static_cast<GLObject*>(vertexShader->GetBackendObject())->name,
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
    // Buffer bindings are part of the vertex array, so what is already bound is remembered per
    // declaration. Going back to a declaration with unchanged streams sends nothing.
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
        // A divisor of 1 moves the stream on once per instance, 0 once per vertex. With
        // instanceStreams at binary 10, only stream 1 steps per instance. The exclusive or below
        // flips a bit already known to differ, which brings the record to the new value.
        const uint32_t divisor = (draw.instanceStreams >> stream) & 1u;
        if (((declaration->boundDivisors >> stream) & 1u) != divisor)
        {
            glVertexArrayBindingDivisor(vertexArray, stream, divisor);
            declaration->boundDivisors ^= 1u << stream;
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
    // The index buffer is also part of the vertex array and is remembered with it.
    if (declaration->boundIndices != indexBuffer)
    {
        glVertexArrayElementBuffer(vertexArray, indexBuffer);
        declaration->boundIndices = indexBuffer;
    }
    // GL takes the start as a byte offset dressed up as a pointer: index 300 in a buffer of 16-bit
    // indices is offset 600.
    const uintptr_t offset = static_cast<uintptr_t>(draw.startIndex) * indices->IndexBytes();
    const GLenum indexType = indices->IndexBytes() == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    // In both calls GL adds the base vertex to each index after fetching it, so the index data
    // itself stays as it is.
    if (draw.instanceStreams != 0)
        glDrawElementsInstancedBaseVertex(mode, static_cast<GLsizei>(draw.elements), indexType,
                                          reinterpret_cast<const void*>(offset), static_cast<GLsizei>(draw.instances),
                                          draw.baseVertex);
    else
        glDrawElementsBaseVertex(mode, static_cast<GLsizei>(draw.elements), indexType,
                                 reinterpret_cast<const void*>(offset), draw.baseVertex);
    return D3D_OK;
}

} // namespace platform::gl

namespace platform
{

// Returns null when the context or the backend's setup fails, with the reason passed through
// error. The context moves into the backend, which makes it current again in its destructor, so a
// failed Init still cleans up in the right context.
std::unique_ptr<D3D9Backend> CreateGLBackend(const D3DPRESENT_PARAMETERS& params, std::string* error)
{
    std::unique_ptr<GLContext> context = GLContext::Create(params.hDeviceWindow, error);
    if (!context)
        return nullptr;
    auto backend = std::make_unique<gl::GLBackend>(std::move(context));
    if (!backend->Init(error))
        return nullptr;
    return backend;
}

} // namespace platform
