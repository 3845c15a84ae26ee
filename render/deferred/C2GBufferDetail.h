#pragma once
// The G-buffer's small device steps, shared by its source files.
#include "platform/D3D9Types.h"

#include <cstdint>

class CGFXTexture2D;
class COptionParams;

namespace gbuffer_detail
{
// The render core's options, or the defaults without a render core.
const COptionParams& Options();
void State(platform::D3DRENDERSTATETYPE state, uint32_t value);
// The texture as the only render target, with the device's default depth-stencil or none.
void Bind(CGFXTexture2D* target, bool withDepthStencil);
// The shared full-screen quad on stream 0 as a triangle strip.
void BindQuad();
} // namespace gbuffer_detail
