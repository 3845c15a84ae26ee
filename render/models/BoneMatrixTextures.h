#pragma once
// The render core's pool of bone-matrix textures: 1000 slots, each a 1024 x 1
// A32B32G32R32F texture once created, and a stack of free slot indices (the
// top is taken first). Sets that took a slot give it back when freed, from
// either thread, so the stack is kept under a lock.
#include <cstdint>

class CDevice;
class CGFXTexture2D;

inline constexpr int32_t BONE_MATRIX_TEXTURE_COUNT = 1000;
inline constexpr int32_t BONE_MATRIX_TEXTURE_WIDTH = 1024;
// 1024 texels of 16 bytes.
inline constexpr int32_t kBoneMatrixTextureBytes = BONE_MATRIX_TEXTURE_WIDTH * 16;

// Pushes the index back on the free stack; an index outside 0-999, or one
// already on the stack, is ignored (the stack never holds an index twice).
void ReleaseBoneMatrixTexture(int32_t index);
// Deletes every pool texture and empties the stack (shut-down).
void ReleaseBoneMatrixTextures();
// Creates each slot's texture through the device and fills the stack with 0-999.
void CreateBoneMatrixTextures(CDevice* device);
// Refills the stack with 0-999.
void ResetBoneMatrixTexturePool();
// Pops the top index into *index and answers its slot; null when the stack is empty.
CGFXTexture2D** TakeBoneMatrixTexture(int32_t* index);
// Number of indices on the free stack.
int32_t GetBoneMatrixTextureFreeCount();
bool IsBoneMatrixTextureFree(int32_t index);
