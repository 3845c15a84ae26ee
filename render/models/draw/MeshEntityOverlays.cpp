/*
 * Holds the colour rows and the overlay pass table as function-local statics, built on first use
 * and only read afterwards, and turns them into shader values. A draw can ask GetOverlayPassCount
 * how many passes a state takes, fetch each with GetOverlayPass and hand it to
 * SetOverlayParameters, which writes textures and timers to the parameters the mesh draws share.
 * The colour lookup is separate: GetCharacterColors takes a row from GetCharacterColorRow and
 * changes its saturation. Rows out of range are refused, while states out of range fall back to
 * the plain material.
 */
#include "render/models/draw/MeshEntityOverlays.h"

#include "render/deferred/CHelperTextures.h"
#include "render/device/resources/CGFXResource.h"
#include "render/models/C2Model.h"
#include "render/models/draw/MeshDrawShared.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshGroup.h"

#include <algorithm>
#include <array>

namespace MeshEntityOverlaysDetail
{
struct SMeshCharacterColorRow
{
    D3DXVECTOR4 first;
    D3DXVECTOR4 second;
};

std::array<SMeshCharacterColorRow, MeshDraw::kCharacterColorRows> MakeMeshCharacterColors()
{
    // Rows 1 to 23 as (r, g, b) of both colours; their alpha is 0.9.
    static constexpr float kRows[23][6] = {
        {0.58f, 0.53f, 0.24f, 0.93f, 0.72f, 0.04f}, {0.38f, 0.63f, 0.19f, 0.82f, 0.94f, 0.07f},
        {0.3f, 0.65f, 0.17f, 0.5f, 0.93f, 0.08f},   {0.28f, 0.45f, 0.09f, 0.43f, 0.78f, 0.1f},
        {0.29f, 0.43f, 0.11f, 0.93f, 0.24f, 0.1f},  {0.3f, 0.51f, 0.18f, 0.88f, 0.26f, 0.08f},
        {0.29f, 0.49f, 0.25f, 0.69f, 0.44f, 0.08f}, {0.26f, 0.46f, 0.41f, 0.57f, 0.67f, 0.12f},
        {0.23f, 0.43f, 0.57f, 0.67f, 0.86f, 0.21f}, {0.22f, 0.42f, 0.62f, 0.7f, 0.91f, 0.32f},
        {0.22f, 0.44f, 0.58f, 0.61f, 0.84f, 0.48f}, {0.25f, 0.48f, 0.51f, 0.46f, 0.74f, 0.66f},
        {0.36f, 0.53f, 0.39f, 0.29f, 0.62f, 0.82f}, {0.76f, 0.55f, 0.22f, 0.15f, 0.54f, 0.93f},
        {0.81f, 0.54f, 0.15f, 0.12f, 0.53f, 0.95f}, {0.6f, 0.41f, 0.14f, 0.37f, 0.63f, 0.91f},
        {0.34f, 0.24f, 0.13f, 0.72f, 0.76f, 0.85f}, {0.16f, 0.12f, 0.12f, 0.95f, 0.86f, 0.82f},
        {0.27f, 0.26f, 0.22f, 0.82f, 0.73f, 0.67f}, {0.74f, 0.71f, 0.59f, 0.41f, 0.32f, 0.21f},
        {0.91f, 0.86f, 0.74f, 0.3f, 0.2f, 0.09f},   {0.56f, 0.94f, 0.89f, 0.71f, 0.26f, 0.62f},
        {0.3f, 1.0f, 1.0f, 1.0f, 0.3f, 1.0f},
    };
    std::array<SMeshCharacterColorRow, MeshDraw::kCharacterColorRows> table;
    table[0] = {D3DXVECTOR4(1.0f, 1.0f, 1.0f, 1.0f),
                D3DXVECTOR4(118.0f / 255.0f, 111.0f / 255.0f, 105.0f / 255.0f, 1.0f)};
    // Row 0 is not in kRows, so table row i reads kRows[i - 1], held at the last entry: i = 26
    // reads kRows[22].
    for (size_t i = 1; i < table.size(); ++i)
    {
        // Rows 24 to 29 repeat row 23, the first colour at alpha 0.8.
        const float* r = kRows[std::min<size_t>(i, 23) - 1];
        table[i] = {D3DXVECTOR4(r[0], r[1], r[2], i >= 24 ? 0.8f : 0.9f), D3DXVECTOR4(r[3], r[4], r[5], 0.9f)};
    }
    return table;
}

const std::array<SMeshCharacterColorRow, MeshDraw::kCharacterColorRows>& MeshCharacterColors()
{
    static const auto table = MakeMeshCharacterColors();
    return table;
}

D3DXVECTOR4 MeshColorFromGrey(const D3DXVECTOR4& c, float k)
{
    const float mean = (c.x + c.y + c.z) / 3.0f;
    auto channel = [&](float v) { return std::max(mean + (v - mean) * k, 0.0f); };
    return D3DXVECTOR4(channel(c.x), channel(c.y), channel(c.z), c.w);
}

using MeshDraw::SOverlayPass;

// Told apart by overlay staying at -1. The field values keeps its pernye default here, so it does
// not show by itself that a pass is an overlay.
SOverlayPass MeshMaterialPass()
{
    return SOverlayPass{};
}

// The timer scale stays at its default and is not read for frozen values, so the factor reaches
// the shader as it is.
SOverlayPass MeshFrozenPass()
{
    SOverlayPass p;
    p.overlay = 1;
    p.values = MeshDraw::OVERLAY_VALUES_FROZEN;
    return p;
}

SOverlayPass MeshPernyePass(bool cullNone, float timerScale, const D3DXVECTOR3& colour, float bend)
{
    SOverlayPass p;
    p.overlay = 0;
    p.cullNone = cullNone;
    p.values = MeshDraw::OVERLAY_VALUES_PERNYE;
    p.timerScale = timerScale;
    p.colour = colour;
    p.normalBend = bend;
    return p;
}

// The four arguments are what differs between states 6 and 8. The fields colour and normalBend
// stay 0 and are not read for burned values.
SOverlayPass MeshBurnedPass(float timerScale, bool capped, bool secondTimer, bool pernyeTexture)
{
    SOverlayPass p;
    p.overlay = 2;
    p.cullNone = true;
    p.values = MeshDraw::OVERLAY_VALUES_BURNED;
    p.timerScale = timerScale;
    p.timerCapped = capped;
    p.setsSecondTimer = secondTimer;
    p.setsPernyeTexture = pernyeTexture;
    return p;
}

// Both entries are filled for each state, so a lookup of pass 1 is valid even where
// GetOverlayPassCount gives 1.
struct SMeshOverlayState
{
    SOverlayPass passes[2];
};

// The position in the array is the state number, so rows must not be moved. States 1 to 4 draw the
// material and then the frozen overlay. States 6 and 8 draw the burned overlay and then pernye,
// with no material pass. States 5, 7, 9 and 10 draw pernye alone; their second entry only fills
// the row.
const std::array<SMeshOverlayState, 11>& MeshOverlayStates()
{
    static const std::array<SMeshOverlayState, 11> table = {{
        {{MeshMaterialPass(), MeshMaterialPass()}},                                              // 0
        {{MeshMaterialPass(), MeshFrozenPass()}},                                                // 1
        {{MeshMaterialPass(), MeshFrozenPass()}},                                                // 2
        {{MeshMaterialPass(), MeshFrozenPass()}},                                                // 3
        {{MeshMaterialPass(), MeshFrozenPass()}},                                                // 4
        {{MeshPernyePass(true, 1.0f, D3DXVECTOR3(0.2f, 0.2f, 1.0f), 2.0f), MeshMaterialPass()}}, // 5
        {{MeshBurnedPass(10.0f, true, true, true),
          MeshPernyePass(true, 10.0f, D3DXVECTOR3(1.0f, 0.2f, 0.0f), 4.3f)}},                    // 6
        {{MeshPernyePass(true, 1.0f, D3DXVECTOR3(0.1f, 0.0f, 0.0f), 2.0f), MeshMaterialPass()}}, // 7
        {{MeshBurnedPass(1.0f, false, false, false),
          MeshPernyePass(true, 1.0f, D3DXVECTOR3(0.1f, 1.0f, 0.0f), 4.3f)}},                       // 8
        {{MeshPernyePass(true, 1.0f, D3DXVECTOR3(0.75f, 0.02f, 1.0f), 4.3f), MeshMaterialPass()}}, // 9
        {{MeshPernyePass(false, 1.0f, D3DXVECTOR3(0.01f, 0.0f, 0.0f), 0.7f), MeshMaterialPass()}}, // 10
    }};
    return table;
}

CGFXTexture2D* MeshStatusTexture(int32_t which)
{
    // The draws make the helper textures when the renderer has not yet.
    return CHelperTextures::GetInstance()->GetTexture(which);
}
} // namespace MeshEntityOverlaysDetail

namespace MeshDraw
{
bool GetCharacterColorRow(int32_t row, D3DXVECTOR4& first, D3DXVECTOR4& second)
{
    if (row < 0 || row >= kCharacterColorRows)
        return false;
    first = MeshEntityOverlaysDetail::MeshCharacterColors()[static_cast<size_t>(row)].first;
    second = MeshEntityOverlaysDetail::MeshCharacterColors()[static_cast<size_t>(row)].second;
    return true;
}

bool GetCharacterColors(int32_t row, float intensity, D3DXVECTOR4& first, D3DXVECTOR4& second)
{
    // The row goes into locals first, so a refused row leaves the caller's outputs untouched.
    D3DXVECTOR4 a, b;
    if (!GetCharacterColorRow(row, a, b))
        return false;
    // An intensity of 2/3 gives k = 1 and so the table's own colours; 0 gives greys.
    const float k = intensity * 1.5f;
    first = MeshEntityOverlaysDetail::MeshColorFromGrey(a, k);
    second = MeshEntityOverlaysDetail::MeshColorFromGrey(b, k);
    return true;
}

// Has to agree with MeshOverlayStates: the states listed here use both their entries, the others
// only the first. Unknown states give 1, which matches the fallback to row 0 in GetOverlayPass.
int32_t GetOverlayPassCount(int32_t state)
{
    switch (state)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 8:
        return 2;
    default:
        return 1;
    }
}

// Bad input does not fail: state 11 or -1 reads row 0, and a pass other than 1 reads the first
// entry. The reference points into the static table and stays valid.
const SOverlayPass& GetOverlayPass(int32_t state, int32_t pass)
{
    const auto& table = MeshEntityOverlaysDetail::MeshOverlayStates();
    const size_t row = state >= 0 && state <= 10 ? static_cast<size_t>(state) : 0;
    return table[row].passes[pass == 1 ? 1 : 0];
}

// Only the field values decides what is set; overlay is not looked at. Frozen and burned values
// share the 2D slots 10 and 11, so this has to run again before a pass of the other kind.
void SetOverlayParameters(const SOverlayPass& pass, const C2Mesh& mesh, float factor)
{
    using MeshEntityOverlaysDetail::MeshStatusTexture;
    SParams& params = Params();
    CDevice::SetVector3(params.boxMin, mesh.m_vBoxMin);
    CDevice::SetVector3(params.boxMax, mesh.m_vBoxMax);
    switch (pass.values)
    {
    case OVERLAY_VALUES_FROZEN: {
        CDevice::SetTexture(*params.slots[SLOT_2D][10], MeshStatusTexture(CHelperTextures::TEXTURE_FROZEN_1));
        CDevice::SetTexture(*params.slots[SLOT_2D][11], MeshStatusTexture(CHelperTextures::TEXTURE_FROZEN_2));
        const C2Model* model = mesh.m_pMeshGroup ? mesh.m_pMeshGroup->m_pOwner : nullptr;
        // The height is that of the whole model's box, not of this mesh; a mesh without a group or
        // owner takes 20.
        CDevice::SetFloat(params.frozenHeight, model ? model->m_vBoxSize.z : 20.0f);
        CDevice::SetFloat(params.frozenTimer, factor);
        break;
    }
    case OVERLAY_VALUES_PERNYE:
        CDevice::SetTexture(*params.slots[SLOT_2D][3], MeshStatusTexture(CHelperTextures::TEXTURE_PERNYE));
        // This timer has no cap: in state 6 a factor of 0.3 gives 3.
        CDevice::SetFloat(params.pernyeTimer, factor * pass.timerScale);
        CDevice::SetVector3(params.pernyeColor, pass.colour);
        CDevice::SetFloat(params.normalBend, pass.normalBend);
        break;
    case OVERLAY_VALUES_BURNED: {
        CDevice::SetTexture(*params.slots[SLOT_2D][10], MeshStatusTexture(CHelperTextures::TEXTURE_BURNED_1));
        CDevice::SetTexture(*params.slots[SLOT_2D][11], MeshStatusTexture(CHelperTextures::TEXTURE_BURNED_2));
        if (pass.setsPernyeTexture)
            CDevice::SetTexture(*params.slots[SLOT_2D][3], MeshStatusTexture(CHelperTextures::TEXTURE_PERNYE));
        const float timer = factor * pass.timerScale;
        // With state 6's scale of 10 the capped timer reaches 1 at factor 0.1 and stays there,
        // while the second timer still follows the factor. State 8 passes the factor on unchanged
        // and leaves the pernye slot alone, since its next pass binds that texture itself.
        CDevice::SetFloat(params.burnedTimer, pass.timerCapped ? std::min(timer, 1.0f) : timer);
        if (pass.setsSecondTimer)
            CDevice::SetFloat(params.burnedTimer2, factor);
        CDevice::SetVector3(params.burnedColorSub, D3DXVECTOR3(1.0f, 1.0f, 1.0f));
        break;
    }
    }
}
} // namespace MeshDraw
