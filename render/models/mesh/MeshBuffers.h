#pragma once
// GPU buffers of mesh records, made through the device front: a buffer the
// device cannot make is null (nothing half-made is kept), and one that exists
// can be read back for storing.
#include <cstdint>

class CGFXBuffer;
class CGFXVertexBuffer;
class CGFXIndexBuffer;

// Null without a device, for 0 bytes, or when the device refuses.
CGFXVertexBuffer* CreateMeshVertexBuffer(const void* data, uint32_t bytes, uint32_t stride);
CGFXIndexBuffer* CreateMeshIndexBuffer(const void* data, uint32_t bytes, bool wideIndices);
// Copies the first `bytes` bytes of the buffer; false when it cannot be locked or is smaller.
bool ReadMeshBufferBytes(CGFXBuffer* buffer, void* out, uint32_t bytes);
// Deletes the buffer (which releases its device object) and nulls the pointer.
template <class T> void ReleaseMeshBuffer(T*& buffer)
{
    delete buffer;
    buffer = nullptr;
}
