#pragma once
// The two tables of the skinned draw: the 30 rows of character colours an
// entity may wear, and the passes each status overlay state (frozen, burned,
// the procedural glow "pernye") is drawn in, with the parameters each pass sets.
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Mesh;

namespace MeshDraw
{
constexpr int32_t kCharacterColorRows = 30;

// Row `row` of the table; false (outputs untouched) outside 0-29.
bool GetCharacterColorRow(int32_t row, D3DXVECTOR4& first, D3DXVECTOR4& second);
// The row's colours moved from their grey mean by intensity x 1.5 (negative
// channels become 0, alpha kept); false outside 0-29.
bool GetCharacterColors(int32_t row, float intensity, D3DXVECTOR4& first, D3DXVECTOR4& second);

// Which values an overlay pass sets besides the mesh box.
enum EOverlayValues : int32_t
{
    OVERLAY_VALUES_FROZEN = 0,
    OVERLAY_VALUES_PERNYE = 1,
    OVERLAY_VALUES_BURNED = 2,
};

// One pass of a state: the material's own technique (overlay -1), or an
// overlay of the material kind's list ([0] pernye, [1] frozen, [2] burned).
struct SOverlayPass
{
    int32_t overlay = -1;
    bool cullNone = false;
    EOverlayValues values = OVERLAY_VALUES_PERNYE;
    float timerScale = 1.0f;        // pernye and burned timer = factor x scale
    bool timerCapped = false;       // burned timer at most 1
    bool setsSecondTimer = false;   // "g_fBurnedTimer2" = factor
    bool setsPernyeTexture = false; // the burned pass also binds the pernye texture
    D3DXVECTOR3 colour{0.0f, 0.0f, 0.0f};
    float normalBend = 0.0f;
};

// 2 for the states with a material pass and an overlay pass (1-4, 6, 8), else 1.
int32_t GetOverlayPassCount(int32_t state);
// Pass 0 or 1 of a state; states outside 1-10 draw the material alone.
const SOverlayPass& GetOverlayPass(int32_t state, int32_t pass);
// Sets the pass's values for an entity at overlay factor f (the status textures
// from the helper textures, the frozen height from the mesh's model box).
void SetOverlayParameters(const SOverlayPass& pass, const C2Mesh& mesh, float factor);
} // namespace MeshDraw
