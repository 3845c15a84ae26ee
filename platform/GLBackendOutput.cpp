// What the OpenGL back-end hands out: query results, render-target pixels and
// the presented picture (through the gamma ramp when one is set).
#include "platform/GLBackendInternal.h"

#include <algorithm>
#include <cstring>

namespace platform::gl
{
namespace
{
// Units and image slots of the present pass, above those the device's samplers use.
constexpr GLuint kGammaSourceUnit = 31;
constexpr GLuint kGammaTableUnit = 30;

// Each 8 x 8 group copies texels by integer position, so nothing is filtered. Colour is turned
// back into a table index from 0 to 255 by rounding, and alpha passes through unchanged. The
// bindings 31 and 30 repeat the two constants above and have to change with them.
const char* const kGammaShader = R"(#version 450
layout(local_size_x = 8, local_size_y = 8) in;
layout(binding = 31) uniform sampler2D sBackBuffer;
layout(binding = 30) uniform sampler2D sRamp;
layout(rgba8, binding = 0) writeonly uniform image2D outPicture;
void main()
{
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = textureSize(sBackBuffer, 0);
    if (p.x >= size.x || p.y >= size.y)
        return;
    vec4 c = texelFetch(sBackBuffer, p, 0);
    ivec3 i = ivec3(clamp(round(c.rgb * 255.0), 0.0, 255.0));
    imageStore(outPicture, p, vec4(texelFetch(sRamp, ivec2(i.r, 0), 0).r, texelFetch(sRamp, ivec2(i.g, 0), 0).g,
                                   texelFetch(sRamp, ivec2(i.b, 0), 0).b, c.a));
}
)";
} // namespace

// An event query is a fence put into the command stream at its end; an occlusion query is a GL
// samples-passed query between begin and end. The flags begun and empty tell QueryResult whether
// GL has a count to ask for.
void GLBackend::IssueQuery(D3D9Query& query, uint32_t flags, uint64_t, const D3D9DeviceState&)
{
    DeleteDiscarded();
    auto* q = dynamic_cast<GLQuery*>(query.GetBackendObject());
    if (q == nullptr)
        return;
    if (query.GetType() == D3DQUERYTYPE_EVENT)
    {
        if (flags != D3DISSUE_END)
            return;
        // Issuing the event again drops the earlier fence, so QueryResult answers for the latest
        // end only.
        if (q->fence)
            glDeleteSync(q->fence);
        q->fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        return;
    }
    if (flags == D3DISSUE_BEGIN)
    {
        // GL counts for one query at a time: a begin ends the one still counting.
        if (m_activeOcclusion != 0)
            glEndQuery(GL_SAMPLES_PASSED);
        glBeginQuery(GL_SAMPLES_PASSED, q->name);
        m_activeOcclusion = q->name;
        q->begun = true;
        q->empty = false;
        return;
    }
    // If another query's begin has already ended this one, m_activeOcclusion names that other
    // query, and a glEndQuery here would stop the wrong count.
    if (m_activeOcclusion == q->name)
    {
        glEndQuery(GL_SAMPLES_PASSED);
        m_activeOcclusion = 0;
    }
    // An end with no begin before it leaves GL without a count for this query; QueryResult then
    // answers 0 at once.
    q->empty = !q->begun;
    q->begun = false;
}

// Polls and never waits: S_FALSE means not ready yet, and `result` is written only together with
// D3D_OK.
HRESULT GLBackend::QueryResult(D3D9Query& query, bool flush, uint32_t& result)
{
    DeleteDiscarded();
    auto* q = dynamic_cast<GLQuery*>(query.GetBackendObject());
    if (q == nullptr)
        return S_FALSE;
    if (query.GetType() == D3DQUERYTYPE_EVENT)
    {
        if (q->fence == nullptr)
            return S_FALSE;
        // The timeout of 0 makes this a test of the fence, not a wait.
        const GLenum status = glClientWaitSync(q->fence, flush ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, 0);
        if (status != GL_ALREADY_SIGNALED && status != GL_CONDITION_SATISFIED)
            return S_FALSE;
        result = 1; // TRUE: the GPU got past the end
        return D3D_OK;
    }
    if (q->empty)
    {
        result = 0;
        return D3D_OK;
    }
    // GL gives no result for a query that is still counting. One cut short by another query's
    // begin also stays here until its own end is issued.
    if (q->begun)
        return S_FALSE;
    if (flush)
        glFlush();
    GLuint available = GL_FALSE;
    // Reading GL_QUERY_RESULT before it is available would block until the GPU caught up, hence
    // this test first.
    glGetQueryObjectuiv(q->name, GL_QUERY_RESULT_AVAILABLE, &available);
    if (available != GL_TRUE)
        return S_FALSE;
    GLuint samples = 0;
    glGetQueryObjectuiv(q->name, GL_QUERY_RESULT, &samples);
    result = samples;
    return D3D_OK;
}

// On false neither the table nor the framebuffer has been made. The framebuffer starts without an
// attachment; PresentSource gives it one when a ramp is first used.
bool GLBackend::MakeGammaProgram()
{
    std::string log;
    m_gammaProgram = MakeProgram(GL_COMPUTE_SHADER, kGammaShader, &log);
    if (m_gammaProgram == 0)
        return false;
    glCreateTextures(GL_TEXTURE_2D, 1, &m_gammaTable);
    glTextureStorage2D(m_gammaTable, 1, GL_RGBA16, 256, 1);
    glCreateFramebuffers(1, &m_gammaFramebuffer);
    return true;
}

void GLBackend::SetGammaRamp(const D3DGAMMARAMP& ramp)
{
    DeleteDiscarded();
    std::vector<uint16_t> table(256 * 4);
    m_gammaIdentity = true;
    for (uint32_t i = 0; i < 256; ++i)
    {
        table[i * 4] = ramp.red[i];
        table[i * 4 + 1] = ramp.green[i];
        table[i * 4 + 2] = ramp.blue[i];
        table[i * 4 + 3] = 0xFFFF;
        // The identity ramp keeps the plain blit: entry i maps i to itself.
        const uint16_t same = static_cast<uint16_t>(i * 257);
        // Multiplying by 257 spreads 8 bits over 16: 0 stays 0, 128 becomes 32896 and 255 becomes
        // 65535. A single differing entry in one channel is enough to send presents through the
        // compute pass.
        m_gammaIdentity = m_gammaIdentity && ramp.red[i] == same && ramp.green[i] == same && ramp.blue[i] == same;
    }
    glTextureSubImage2D(m_gammaTable, 0, 0, 0, 256, 1, GL_RGBA, GL_UNSIGNED_SHORT, table.data());
}

// Returns the framebuffer that Present blits from: the back buffer's own, or one holding a copy
// put through the ramp.
GLuint GLBackend::PresentSource()
{
    if (m_gammaIdentity)
        return m_presentFramebuffer;
    const uint32_t width = m_params.BackBufferWidth, height = m_params.BackBufferHeight;
    // Texture storage made by glTextureStorage2D cannot be resized, so a new back-buffer size
    // needs a new texture and a new attachment. On the first call the name is 0, which
    // glDeleteTextures ignores.
    if (m_gammaTarget == 0 || m_gammaTargetWidth != width || m_gammaTargetHeight != height)
    {
        glDeleteTextures(1, &m_gammaTarget);
        glCreateTextures(GL_TEXTURE_2D, 1, &m_gammaTarget);
        glTextureStorage2D(m_gammaTarget, 1, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
        glNamedFramebufferTexture(m_gammaFramebuffer, GL_COLOR_ATTACHMENT0, m_gammaTarget, 0);
        m_gammaTargetWidth = width;
        m_gammaTargetHeight = height;
    }
    GLint backBuffer = 0;
    glGetNamedFramebufferAttachmentParameteriv(m_presentFramebuffer, GL_COLOR_ATTACHMENT0,
                                               GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &backBuffer);
    // A compute pass touches none of the raster states the device keeps.
    glBindTextureUnit(kGammaSourceUnit, static_cast<GLuint>(backBuffer));
    glBindTextureUnit(kGammaTableUnit, m_gammaTable);
    glBindImageTexture(0, m_gammaTarget, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA8);
    glUseProgram(m_gammaProgram);
    // Rounding up covers sizes that are no multiple of 8: a width of 1366 gives 171 groups, or
    // 1368 columns, and the shader returns early for the last two.
    glDispatchCompute((width + 7) / 8, (height + 7) / 8, 1);
    // A program set by glUseProgram takes precedence over a bound program pipeline, so it must not
    // stay set after the pass.
    glUseProgram(0);
    // Image writes are not ordered against later framebuffer reads by themselves; without the
    // barrier the blit could read the target before the ramp's output arrives.
    glMemoryBarrier(GL_FRAMEBUFFER_BARRIER_BIT);
    return m_gammaFramebuffer;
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
    const GLuint picture = PresentSource();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor test would cut both the clear and the blit, and the colour mask would hold back
    // channels of the clear. Both are put back after the blit.
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const float black[4] = {0, 0, 0, 1};
    // Parts of the window outside the destination rectangle stay black.
    glClearNamedFramebufferfv(0, GL_COLOR, 0, black);
    // The back buffer's row 0 is its top row; the window's row 0 is its bottom row.
    const bool scaled =
        (from.right - from.left) != (to.right - to.left) || (from.bottom - from.top) != (to.bottom - to.top);
    // The destination's Y is flipped: in a window 600 high, top 0 and bottom 600 become 600 and 0,
    // which turns the picture upright.
    glBlitNamedFramebuffer(picture, 0, from.left, from.top, from.right, from.bottom, to.left, windowHeight - to.top,
                           to.right, windowHeight - to.bottom, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_framebuffer);
    // The values come from m_applied, what GL was last given, so that the comparison in
    // ApplyRenderStates still holds.
    if (m_statesApplied)
    {
        SetColorMask(0, m_applied[D3DRS_COLORWRITEENABLE]);
        if (m_applied[D3DRS_SCISSORTESTENABLE])
            glEnable(GL_SCISSOR_TEST);
    }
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
    // A compressed format has no single pixel size to turn the pitch into a row length with.
    if (!AttachmentOf(&target, texture, level, layer) || to == nullptr || to->bytes.empty() || format == nullptr ||
        format->compressed)
        return D3DERR_INVALIDCALL;
    // Rows land at the destination's own pitch.
    const uint32_t unit = FormatUnitBytes(target.GetFormat());
    // GL wants the row length in pixels: a pitch of 1024 bytes with 4-byte pixels gives 256.
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(to->rowPitch / unit));
    // For a cube texture the face is the z offset; a layer of -1 means there is only slice 0.
    const GLint z = layer < 0 ? 0 : layer;
    glGetTextureSubImage(texture, level, 0, 0, z, static_cast<GLsizei>(to->width), static_cast<GLsizei>(to->height), 1,
                         format->format, format->type, static_cast<GLsizei>(to->bytes.size()), to->bytes.data());
    // Pack state belongs to the context, so a row length left here would skew later reads that
    // expect tight rows.
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    return D3D_OK;
}

} // namespace platform::gl
