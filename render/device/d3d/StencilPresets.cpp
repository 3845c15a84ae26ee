/*
 * Sets Direct3D 9 render states for a few fixed stencil and scissor combinations and keeps the
 * table of rectangles that some of them read. Each preset fetches the device, returns without
 * effect when there is none, and then writes its states one by one. Marks are written first
 * through SetStencilMarkMode and tested later through SetScissorFromTable. Shadow volumes are
 * counted through SetStencilShadowVolumeStates and the count is tested through
 * SetOneSidedStencilStates. States outlive the call, so whatever a preset does not set keeps its
 * earlier value.
 */
#include "render/device/d3d/StencilPresets.h"

#include "render/device/d3d/CDevice.h"

namespace
{
using namespace platform;

// The two masks share no bit and together cover the byte (192 + 63 = 255), so a stencil value of
// 65 reads as mark 64 with shadow count 1.
constexpr uint32_t kMarkMask = 192;
constexpr uint32_t kShadowMask = 63;

C2Rect g_scissorTable[kMarkKindCount];

// Uses the device without a null check, so callers test GetDevice() first.
void State(D3DRENDERSTATETYPE state, uint32_t value)
{
    GetDevice()->GetD3D()->SetRenderState(state, value);
}

D3DRECT ToD3D(const C2Rect& rect)
{
    D3DRECT out;
    out.left = rect.left;
    out.top = rect.top;
    out.right = rect.right;
    out.bottom = rect.bottom;
    return out;
}
} // namespace

uint32_t GetMarkStencilReference(int32_t kind)
{
    switch (kind)
    {
    // Kinds 1 and 3 share one reference, so the stencil alone cannot tell them apart; only their
    // table rectangles can differ.
    case 1:
    case 3:
        return 64;
    case 2:
        return 128;
    default:
        return 0;
    }
}

void ClearScissorTable()
{
    for (C2Rect& rect : g_scissorTable)
        rect = C2Rect(0, 0, 0, 0);
}

void SetScissorTableEntry(int32_t kind, const C2Rect& rect)
{
    if (kind >= 0 && kind < kMarkKindCount)
        g_scissorTable[kind] = rect;
}

C2Rect GetScissorTableEntry(int32_t kind)
{
    return kind >= 0 && kind < kMarkKindCount ? g_scissorTable[kind] : C2Rect(0, 0, 0, 0);
}

void ResetStencilAndScissor()
{
    CDevice* device = GetDevice();
    if (!device)
        return;
    State(D3DRS_STENCILENABLE, 0);
    const int32_t* size = device->GetBackBufferSize();
    device->SetScissorRect(ToD3D(C2Rect(0, 0, size[0], size[1])));
    State(D3DRS_SCISSORTESTENABLE, 0);
    device->OnStateChanged();
}

void SetScissorRectFromTable(int32_t kind)
{
    CDevice* device = GetDevice();
    if (!device)
        return;
    State(D3DRS_STENCILENABLE, 0);
    // A kind without a filled entry yields the empty rectangle, and with the scissor test on that
    // leaves no area to draw in.
    device->SetScissorRect(ToD3D(GetScissorTableEntry(kind)));
    State(D3DRS_SCISSORTESTENABLE, 1);
    device->OnStateChanged();
}

void SetStencilMarkMode(int32_t kind)
{
    if (!GetDevice())
        return;
    State(D3DRS_STENCILENABLE, 1);
    State(D3DRS_STENCILMASK, kMarkMask);
    State(D3DRS_STENCILWRITEMASK, kMarkMask);
    State(D3DRS_STENCILREF, GetMarkStencilReference(kind));
    State(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    State(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    State(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    State(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
}

void SetScissorFromTable(int32_t kind, bool inverted)
{
    CDevice* device = GetDevice();
    if (!device)
        return;
    device->SetScissorRect(ToD3D(GetScissorTableEntry(kind)));
    State(D3DRS_SCISSORTESTENABLE, 1);
    device->OnStateChanged();
    State(D3DRS_STENCILENABLE, 1);
    State(D3DRS_STENCILMASK, kMarkMask);
    State(D3DRS_STENCILWRITEMASK, kMarkMask);
    State(D3DRS_STENCILREF, GetMarkStencilReference(kind));
    State(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    State(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    State(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    // For kind 0 the reference is 0, so EQUAL selects unmarked pixels and NOTEQUAL selects those
    // with a mark.
    State(D3DRS_STENCILFUNC, inverted ? D3DCMP_NOTEQUAL : D3DCMP_EQUAL);
}

void SetStencilShadowVolumeStates()
{
    if (!GetDevice())
        return;
    State(D3DRS_TWOSIDEDSTENCILMODE, 1);
    State(D3DRS_STENCILENABLE, 1);
    State(D3DRS_STENCILREF, 1);
    State(D3DRS_STENCILMASK, kShadowMask);
    State(D3DRS_STENCILWRITEMASK, kShadowMask);
    State(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    State(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    State(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    // Both operations wrap and the write mask keeps the upper bits, so the order of faces does not
    // matter: 64 decremented stores 127 (mark 64, count 63), and the later increment brings it
    // back to 64.
    State(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
    State(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
    State(D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP);
    State(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_INCR);
}

void SetOneSidedStencilStates()
{
    if (!GetDevice())
        return;
    // Of these presets, only this one ends the two-sided mode that the counting pass turns on.
    State(D3DRS_TWOSIDEDSTENCILMODE, 0);
    State(D3DRS_STENCILENABLE, 1);
    State(D3DRS_STENCILREF, 0);
    State(D3DRS_STENCILMASK, kShadowMask);
    State(D3DRS_STENCILWRITEMASK, 0);
    // Direct3D puts the reference on the left: 0 < (stencil & 63). A value of 65 passes with count
    // 1, while 64 fails because it holds only a mark.
    State(D3DRS_STENCILFUNC, D3DCMP_LESS);
    State(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    State(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    State(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
}
