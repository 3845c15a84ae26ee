/*
 * Brings the GL context into step with the device state: the textures drawn into, the viewport and
 * scissor, and the render states. ApplyTargets turns the bound surfaces into a key and binds the
 * framebuffer cached for it, making one when none matches. ForgetFramebuffersOf removes the
 * framebuffers that use a texture and marks the current one stale, which forces the next
 * ApplyTargets to look again. ApplyRenderStates sends only what differs from m_applied, its copy
 * of the last values sent, and RestoreWriteMasks takes masks from that same copy. Code that
 * changes GL state directly must therefore put it back, or the copy no longer matches.
 */
#include "platform/GLBackendInternal.h"

#include <algorithm>
#include <cstring>

namespace platform::gl
{
namespace
{
constexpr uint32_t kMaxCachedFramebuffers = 32;

void toggle(GLenum cap, bool on)
{
    on ? glEnable(cap) : glDisable(cap);
}
} // namespace

// Finds the GL texture, mip level and face behind a surface. False means nothing to attach: no
// surface, or an owner without a GL texture. A layer of -1 stands for a texture without faces.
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
        // The container numbers its surfaces face by face, all levels of one face together: with 5
        // levels, index 13 is level 3 of face 2.
        level = static_cast<GLint>(surface->GetContainerIndex() % container->GetLevelCount());
        if (container->GetFaceCount() > 1)
            layer = static_cast<GLint>(surface->GetContainerIndex() / container->GetLevelCount());
    }
    auto* object = static_cast<GLObject*>(owner->GetBackendObject());
    texture = object ? object->name : 0;
    return texture != 0;
}

bool GLFramebufferKey::Uses(GLuint texture) const
{
    if (depth.texture == texture)
        return true;
    for (const GLAttachment& c : color)
        if (c.texture == texture)
            return true;
    return false;
}

void GLBackend::AttachTo(GLuint framebuffer, GLenum point, const GLAttachment& attachment)
{
    // Only a cube face needs the layered call. A texture of 0 takes the other branch, which
    // detaches whatever was at that point.
    if (attachment.texture != 0 && attachment.layer >= 0)
        glNamedFramebufferTextureLayer(framebuffer, point, attachment.texture, attachment.level, attachment.layer);
    else
        glNamedFramebufferTexture(framebuffer, point, attachment.texture, attachment.level);
}

// Works in two steps: build the key from the bound surfaces, then, only if it differs from the
// current one or that one is stale, find or make its framebuffer and bind it.
void GLBackend::ApplyTargets(D3D9DeviceState& state)
{
    if (!(state.dirty & D3D9DeviceState::kDirtyTargets) && !m_framebufferStale)
        return;
    state.dirty &= ~D3D9DeviceState::kDirtyTargets;
    GLFramebufferKey key;
    uint32_t autogen = 0;
    for (uint32_t i = 0; i < kMaxRenderTargets; ++i)
    {
        D3D9Surface* target = state.renderTargets[i].Get();
        GLAttachment& a = key.color[i];
        // A failed lookup may have written a level or layer already. Resetting the slot keeps such
        // leftovers out of the key, where they would make equal sets compare as different.
        if (!AttachmentOf(target, a.texture, a.level, a.layer))
            a = GLAttachment{};
        else if (target->GetContainer() && (target->GetContainer()->GetUsage() & D3DUSAGE_AUTOGENMIPMAP))
            autogen |= 1u << i;
    }
    if (!AttachmentOf(state.depthStencil.Get(), key.depth.texture, key.depth.level, key.depth.layer))
        key.depth = GLAttachment{};
    // Setting the same targets again ends here, before MakeTargetMips, since drawing into them is
    // not over yet.
    if (!m_framebufferStale && m_framebuffer != 0 && key == m_framebufferKey)
        return;
    // Has to run before the key and the autogen bits are replaced: it reads both to find the
    // textures of the set being left.
    MakeTargetMips();
    m_framebufferStale = false;
    m_framebufferKey = key;
    m_framebufferAutogen = autogen;

    // One framebuffer per set of attachments: switching targets is a bind, not a re-attachment.
    GLuint name = 0;
    for (const GLFramebuffer& cached : m_framebuffers)
        if (cached.key == key)
            name = cached.name;
    if (name == 0)
    {
        // The cache drops the set made longest ago, not the one unused for longest. If that
        // framebuffer is still bound, GL falls back to framebuffer 0 until the bind at the end of
        // this method.
        if (m_framebuffers.size() >= kMaxCachedFramebuffers)
        {
            glDeleteFramebuffers(1, &m_framebuffers.front().name);
            m_framebuffers.erase(m_framebuffers.begin());
        }
        glCreateFramebuffers(1, &name);
        GLenum buffers[kMaxRenderTargets];
        for (uint32_t i = 0; i < kMaxRenderTargets; ++i)
        {
            AttachTo(name, GL_COLOR_ATTACHMENT0 + i, key.color[i]);
            // Empty slots stay in the list as GL_NONE, so shader output i still goes to target i:
            // with targets 0 and 2 set, output 1 is discarded and output 2 keeps its place.
            buffers[i] = key.color[i].texture ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
        }
        AttachTo(name, GL_DEPTH_STENCIL_ATTACHMENT, key.depth);
        glNamedFramebufferDrawBuffers(name, kMaxRenderTargets, buffers);
        m_framebuffers.push_back(GLFramebuffer{key, name});
    }
    m_framebuffer = name;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
}

void GLBackend::MakeTargetMips()
{
    // A texture that makes its own mip levels gets them once drawing into its first level is over.
    for (uint32_t i = 0; i < kMaxRenderTargets; ++i)
        if ((m_framebufferAutogen >> i) & 1u)
            glGenerateTextureMipmap(m_framebufferKey.color[i].texture);
    // Clearing the bits keeps a second call from building the same levels again.
    m_framebufferAutogen = 0;
}

// Walks the whole cache, because one texture may be part of several sets. The index advances only
// past kept entries, as an erase moves the next entry into the same position.
void GLBackend::ForgetFramebuffersOf(GLuint texture)
{
    for (size_t i = 0; i < m_framebuffers.size();)
    {
        if (!m_framebuffers[i].key.Uses(texture))
        {
            ++i;
            continue;
        }
        // The stale flag gets the next ApplyTargets past both of its early returns even when no
        // target changed. Dropping the autogen bits keeps MakeTargetMips away from the textures of
        // the forgotten set.
        if (m_framebuffers[i].name == m_framebuffer)
        {
            m_framebuffer = 0;
            m_framebufferStale = true;
            m_framebufferAutogen = 0;
        }
        glDeleteFramebuffers(1, &m_framebuffers[i].name);
        m_framebuffers.erase(m_framebuffers.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void GLBackend::ApplyScissor(const D3D9DeviceState& state)
{
    // With the upper-left origin the rectangle's top is framebuffer row `top`, as the viewport's.
    const D3DRECT& r = state.scissor;
    // The size is taken from the clamped corner: left -10 and right 50 give x 0 and width 50, not
    // 60. An inverted rectangle becomes size 0, since glScissor rejects negative sizes.
    const int32_t left = std::max(r.left, 0), top = std::max(r.top, 0);
    glScissor(left, top, std::max(r.right - left, 0), std::max(r.bottom - top, 0));
}

void GLBackend::ApplyViewport(const D3D9DeviceState& state)
{
    // With the upper-left origin, framebuffer row 0 is the top row: the original's Y needs no flip.
    const D3DVIEWPORT9& v = state.viewport;
    glViewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
               static_cast<GLsizei>(v.Height));
    glDepthRangef(v.MinZ, v.MaxZ);
}

// Each block covers the states that share one GL call, so a change to one of them sends the whole
// group. `force` sends everything, whatever m_applied holds. The copy into m_applied comes last
// because states such as the two-sided switch are compared in more than one block.
void GLBackend::ApplyRenderStates(const D3D9DeviceState& state, bool force)
{
    const uint32_t* rs = state.renderStates;
    auto changed = [&](std::initializer_list<uint32_t> states) {
        bool any = force;
        for (uint32_t s : states)
            any = any || m_applied[s] != rs[s];
        return any;
    };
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
    // The separate-alpha switch is in the list because flipping it changes where the alpha factors
    // come from, even when no factor changed.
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
        // The colour is packed with alpha in the top byte: 0x80FF0000 gives red 1.0, green and
        // blue 0 and alpha 128/255, about 0.5.
        const uint32_t c = rs[D3DRS_BLENDFACTOR];
        glBlendColor(static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f);
    }
    for (uint32_t i = 0; i < kMaxRenderTargets; ++i)
        if (changed({kColorWriteStates[i]}))
            SetColorMask(i, rs[kColorWriteStates[i]]);
    if (changed({D3DRS_STENCILENABLE}))
        toggle(GL_STENCIL_TEST, rs[D3DRS_STENCILENABLE] != 0);
    // Clockwise faces are GL's front faces; without two-sided mode both sides use the clockwise states.
    const bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
    if (changed({D3DRS_TWOSIDEDSTENCILMODE, D3DRS_STENCILFUNC, D3DRS_STENCILREF, D3DRS_STENCILMASK,
                 D3DRS_CCW_STENCILFUNC}))
    {
        // The reference is limited to what 8 stencil bits can hold: 300 becomes 255. Both faces
        // share it and the read mask; only the compare function can differ.
        const auto reference = static_cast<GLint>(std::min<uint32_t>(rs[D3DRS_STENCILREF], 255));
        glStencilFuncSeparate(GL_FRONT, GLCompareFunc(rs[D3DRS_STENCILFUNC]), reference, rs[D3DRS_STENCILMASK]);
        glStencilFuncSeparate(GL_BACK, GLCompareFunc(rs[twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC]),
                              reference, rs[D3DRS_STENCILMASK]);
    }
    // The two-sided switch belongs to this group too: turning it off must put the clockwise
    // operations back on the back faces.
    if (changed({D3DRS_TWOSIDEDSTENCILMODE, D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS,
                 D3DRS_CCW_STENCILFAIL, D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS}))
    {
        glStencilOpSeparate(GL_FRONT, GLStencilOp(rs[D3DRS_STENCILFAIL]), GLStencilOp(rs[D3DRS_STENCILZFAIL]),
                            GLStencilOp(rs[D3DRS_STENCILPASS]));
        glStencilOpSeparate(GL_BACK, GLStencilOp(rs[twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]),
                            GLStencilOp(rs[twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]),
                            GLStencilOp(rs[twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]));
    }
    if (changed({D3DRS_STENCILWRITEMASK}))
        glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    if (changed({D3DRS_SCISSORTESTENABLE}))
        toggle(GL_SCISSOR_TEST, rs[D3DRS_SCISSORTESTENABLE] != 0);
    if (changed({D3DRS_DEPTHBIAS, D3DRS_SLOPESCALEDEPTHBIAS}))
    {
        // The render states are 32-bit words, and these two hold the bits of a float: 0x3F800000
        // is 1.0, which a plain conversion would turn into about 1.07 billion. A bias of 0.0001
        // ends up as about 1678 offset units below.
        float bias, slope;
        std::memcpy(&bias, &rs[D3DRS_DEPTHBIAS], 4);
        std::memcpy(&slope, &rs[D3DRS_SLOPESCALEDEPTHBIAS], 4);
        const bool on = bias != 0.0f || slope != 0.0f;
        // GL has one switch per polygon mode, so all three follow the bias and it works for each
        // fill mode.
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

// A mask of 7 writes red, green and blue and leaves the target's alpha as it is.
void GLBackend::SetColorMask(uint32_t target, uint32_t mask)
{
    // D3DCOLORWRITEENABLE bits: red 1, green 2, blue 4, alpha 8.
    glColorMaski(target, mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
}

// While m_statesApplied is false, m_applied is not used: the masks come from the device state and
// the scissor test stays off. Afterwards they return to what GL was last given, so the next
// ApplyRenderStates compares correctly.
void GLBackend::RestoreWriteMasks(const D3D9DeviceState& state)
{
    const uint32_t* rs = m_statesApplied ? m_applied : state.renderStates;
    for (uint32_t i = 0; i < kMaxRenderTargets; ++i)
        SetColorMask(i, rs[kColorWriteStates[i]]);
    glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    toggle(GL_SCISSOR_TEST, m_statesApplied && rs[D3DRS_SCISSORTESTENABLE] != 0);
    ApplyScissor(state);
}

} // namespace platform::gl
