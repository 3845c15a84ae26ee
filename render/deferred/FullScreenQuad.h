#pragma once
// One process-wide vertex buffer of four "VITX_P2_T1" vertices, (-1, -1) to
// (1, 1) with texture coordinates, drawn as a triangle strip. Users hold a
// use count: the buffer is made at the first acquisition (once a device
// exists) and deleted at the last release.
#include <cstdint>

class CGFXVertexBuffer;

inline constexpr uint32_t kFullScreenQuadStride = 16;

void AcquireFullScreenQuad();
void ReleaseFullScreenQuad();
// The buffer while a use is held; made now when the device came after the acquisition. Null without a device.
CGFXVertexBuffer* GetFullScreenQuad();
int32_t GetFullScreenQuadUseCount();
