#include "render/deferred/SDecalSet.h"

#include "foundation/C2Archive.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/models/mesh/MeshBuffers.h"

#include <vector>

namespace
{
// The fewest bytes of a block: the type, two empty strings, five floats and two sizes.
constexpr uint64_t kDecalSetMinSize = 4 + 5 + 5 + 20 + 8;

void LoadDecalTexture(const C2String& path, CGFXTexture2D*& texture)
{
    texture = nullptr;
    if (path.GetLength() == 0)
        return;
    if (C2TextureLoader* loader = C2TextureLoader::PeekInstance())
        loader->LoadTexture2D(path, &texture, true);
}

void StoreDecalBuffer(C2Archive& archive, CGFXBuffer* buffer)
{
    const uint32_t bytes = buffer ? buffer->GetDesc().ByteWidth : 0;
    std::vector<uint8_t> data(bytes);
    if (bytes && !ReadMeshBufferBytes(buffer, data.data(), bytes))
        data.assign(bytes, 0);
    archive.WriteInt32(static_cast<int32_t>(bytes));
    if (bytes)
        archive.Write(data.data(), bytes);
}

// Reads a size and its bytes; false when the size is negative or more than remains.
bool ReadDecalBytes(C2Archive& archive, std::vector<uint8_t>& data)
{
    int32_t bytes = 0;
    archive.ReadInt32(bytes);
    if (archive.HasOverrun() || !archive.CanRead(bytes, 1))
    {
        archive.SetOverrun();
        return false;
    }
    data.resize(static_cast<size_t>(bytes));
    if (bytes > 0)
        archive.Read(data.data(), static_cast<uint32_t>(bytes));
    return !archive.HasOverrun();
}
} // namespace

SDecalSet::~SDecalSet()
{
    ReleaseBuffers();
}

void SDecalSet::ReleaseBuffers()
{
    delete VertexBuffer;
    VertexBuffer = nullptr;
    delete IndexBuffer;
    IndexBuffer = nullptr;
}

bool SDecalSet::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(MaterialType);
        archive.SerializeString(DiffuseTexturePath);
        archive.SerializeString(NormalTexturePath);
        for (float value : {NormalAmount, ZAlpha, DiffuseAlpha, NormalAlpha, AmbientAlpha})
            archive.WriteFloat(value);
        StoreDecalBuffer(archive, VertexBuffer);
        StoreDecalBuffer(archive, IndexBuffer);
        return true;
    }
    archive.ReadInt32(MaterialType);
    archive.SerializeString(DiffuseTexturePath);
    archive.SerializeString(NormalTexturePath);
    LoadDecalTexture(DiffuseTexturePath, DiffuseTexture);
    LoadDecalTexture(NormalTexturePath, NormalTexture);
    for (float* value : {&NormalAmount, &ZAlpha, &DiffuseAlpha, &NormalAlpha, &AmbientAlpha})
        archive.ReadFloat(*value);
    ReleaseBuffers();
    std::vector<uint8_t> data;
    if (!ReadDecalBytes(archive, data))
        return false;
    if (!data.empty())
        VertexBuffer = CreateMeshVertexBuffer(data.data(), static_cast<uint32_t>(data.size()), kVertexSize);
    if (!ReadDecalBytes(archive, data))
        return false;
    if (!data.empty())
        IndexBuffer = CreateMeshIndexBuffer(data.data(), static_cast<uint32_t>(data.size()), false);
    return true;
}

bool SerializeDecalSets(C2Archive& archive, A2Array<SDecalSet*>& sets)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(sets.GetCount());
        for (SDecalSet* set : sets)
            set->Serialize(archive);
        return true;
    }
    sets.DeleteAll();
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun() || !archive.CanRead(count, kDecalSetMinSize))
    {
        archive.SetOverrun();
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        auto* set = new SDecalSet();
        if (!set->Serialize(archive))
        {
            delete set;
            return false;
        }
        sets.Add(set);
    }
    return true;
}
