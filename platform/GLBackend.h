#pragma once
// The OpenGL 4.5 back-end of the Direct3D 9-shaped device, and the contract
// with the shaders written for it:
// - glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE): depth from 0 to 1, and row 0
//   of every texture and target is the top row, in uploads and read-backs;
//   viewport Y counts from the top; pixel centres at half-integers.
// - Front faces are clockwise; D3DCULL_CCW culls the back faces.
// - Everything draws into framebuffer objects; the back buffer is RGBA8 with
//   D24S8, and Present blits it upside down into the window (or flushes when
//   headless).
// - A shader's code is the GLSL 4.50 text of one stage, made a separable
//   program. The float registers are std140 blocks: binding 0 holds the 256
//   vertex registers (vec4 c[256]), binding 1 the 224 pixel registers,
//   binding 2 the device's own values: vec4 clip plane 0 in clip space while
//   D3DRS_CLIPPLANEENABLE bit 0 is set, zero otherwise; a vertex shader
//   writes gl_ClipDistance[0] = dot(gl_Position, plane).
// - Render targets 0-3 are fragment outputs 0-3; cube faces are layers 0-5 in
//   the original's face order, sampled through samplerCube as they are.
// - Stencil: clockwise faces are GL's front faces, so the D3DRS_CCW_* states
//   are the back-face states in two-sided mode.
// - Vertex inputs have locations by usage: POSITION 0, BLENDWEIGHT 1,
//   BLENDINDICES 2, NORMAL 3, TEXCOORD0-7 4-11, BINORMAL 12, TANGENT 13,
//   COLOR0-1 14-15; stream i is vertex binding i.
// - Pixel sampler s is texture unit s; vertex samplers 257-260 are units 16-19.
#include "platform/D3D9Backend.h"

#include <memory>
#include <string>

namespace platform
{

// Null, with the reason, when no OpenGL 4.5 core context can be made.
std::unique_ptr<D3D9Backend> CreateGLBackend(const D3DPRESENT_PARAMETERS& params, std::string* error);

} // namespace platform
