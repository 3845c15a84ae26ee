#pragma once
// A terrain decal set: ready-made ground geometry with a colour and a normal
// texture, drawn with the decal material. Decal sets have a serial block of
// their own, which no level file carries yet.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <cstdint>

class C2Archive;
class CGFXIndexBuffer;
class CGFXTexture2D;
class CGFXVertexBuffer;

struct SDecalSet
{
    static constexpr int32_t kDefaultMaterialType = 9;
    static constexpr uint32_t kVertexSize = 24;
    static constexpr uint32_t kIndexSize = 2;

    SDecalSet() = default;
    SDecalSet(const SDecalSet&) = delete;
    SDecalSet& operator=(const SDecalSet&) = delete;
    ~SDecalSet();

    // Both directions. Loading checks each data size against the bytes that
    // remain before it allocates; false when the block is short or a size is
    // refused (the set keeps what it had read, without the refused buffer).
    bool Serialize(C2Archive& archive);
    void ReleaseBuffers();

    int32_t MaterialType = kDefaultMaterialType;
    C2String DiffuseTexturePath;
    C2String NormalTexturePath;
    CGFXTexture2D* DiffuseTexture = nullptr; // the texture loader's
    CGFXTexture2D* NormalTexture = nullptr;  // the texture loader's
    float NormalAmount = 1.0f;
    float ZAlpha = 0.0f;
    float DiffuseAlpha = 1.0f;
    float NormalAlpha = 1.0f;
    float AmbientAlpha = 1.0f;
    CGFXVertexBuffer* VertexBuffer = nullptr;
    CGFXIndexBuffer* IndexBuffer = nullptr;
};

// The list form: a count, then the blocks in list order. Loading deletes the
// sets the list held first; on failure the list holds the sets read whole.
bool SerializeDecalSets(C2Archive& archive, A2Array<SDecalSet*>& sets);

// The decal pass of the terrain's render: in the G-buffer stage only, every
// set that has both buffers is drawn alpha-blended over the ground with the
// decal material's technique of the stage. The pass sets its render states and
// restores only the colour-write masks. Graphics thread; takes no lock.
void RenderTerrainDecals(const A2Array<SDecalSet*>& sets);
