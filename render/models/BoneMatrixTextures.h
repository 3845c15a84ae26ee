#pragma once
// The render core's pool of bone-matrix texture slots. Slots are handed out
// by the model code and come back when the frame record that used them goes.
#include <cstdint>

inline constexpr int32_t kBoneMatrixTextureSlots = 1000;

// A free slot, or -1 when all are taken.
int32_t AcquireBoneMatrixTexture();
// Gives a slot back; indices outside 0 .. 999 are ignored.
void ReleaseBoneMatrixTexture(int32_t index);
bool IsBoneMatrixTextureInUse(int32_t index);
int32_t GetBoneMatrixTexturesInUse();
