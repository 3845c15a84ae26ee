// The device's geometry, shaders, constant registers and draws, with the
// ranges of every draw checked against the bound streams and indices.
#include "platform/D3D9Device.h"

#include <algorithm>
#include <cstring>

namespace platform
{
namespace
{
// Setters check their arguments, store bindings and constants in m_state and raise dirty flags;
// the back-end receives that state with the next accepted draw. A draw first goes through
// InstancingOf, which turns the stream frequencies into an instance count, then through
// CheckDrawRanges, and then to the back-end's Draw. Because these checks read the state at draw
// time, streams, indices and declaration may be set in whatever order before it. The setters,
// creators and draws end in Record even when they are refused, while the two constant getters
// leave no record.
constexpr size_t kMaxDeclarationElements = 64;

bool ValidPrimitiveType(D3DPRIMITIVETYPE type)
{
    // Relies on the primitive types being consecutive values, from point list 1 to triangle fan 6,
    // so a caller's integer cast to the enum is caught here.
    return type >= D3DPT_POINTLIST && type <= D3DPT_TRIANGLEFAN;
}

// The declaration an FVF stands for; false for the FVF bits this device does not take.
bool DeclarationOfFVF(uint32_t fvf, std::vector<D3DVERTEXELEMENT9>& elements)
{
    // Bits outside this mask, such as blend weights, specular colour or texture coordinate sizes,
    // make the whole FVF fail rather than being dropped, since a dropped field would shift the
    // offsets of those after it.
    const uint32_t known = D3DFVF_XYZ | D3DFVF_XYZRHW | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEXCOUNT_MASK;
    const uint32_t position = fvf & (D3DFVF_XYZ | D3DFVF_XYZRHW);
    const uint32_t textures = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // XYZ and XYZRHW set together match neither single value and are refused, as is an FVF with no
    // position.
    if ((fvf & ~known) != 0 || (position != D3DFVF_XYZ && position != D3DFVF_XYZRHW) || textures > 8)
        return false;
    uint16_t offset = 0;
    // Appends one element at the running offset on stream 0, so the order of the calls below is
    // the memory layout of the vertex. XYZ with normal, diffuse and one texture set gives offsets
    // 0, 12, 24 and 28, for a vertex of 36 bytes.
    auto add = [&](uint8_t type, uint8_t usage, uint8_t index) {
        elements.push_back(D3DVERTEXELEMENT9{0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = static_cast<uint16_t>(offset + DeclTypeBytes(type));
    };
    if (position == D3DFVF_XYZRHW)
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
    else
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
    if (fvf & D3DFVF_NORMAL)
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    if (fvf & D3DFVF_DIFFUSE)
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    for (uint8_t i = 0; i < textures; ++i)
        add(D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, i);
    return true;
}

// The instancing the stream frequencies ask for. Direct3D 9 knows one form:
// streams 0..n-1 INDEXEDDATA | instance count, stream n INSTANCEDATA | 1, the
// others 1, with an indexed draw; every other setting is refused.
HRESULT InstancingOf(const D3D9DeviceState& state, bool indexed, uint32_t& instances, uint32_t& instanceStreams)
{
    // The outputs are set before any check, so a draw without instancing leaves with one instance
    // and an empty stream mask.
    instances = 1;
    instanceStreams = 0;
    bool any = false;
    for (const D3D9StreamBinding& binding : state.streams)
        any = any || binding.frequency != 1;
    if (!any)
        return D3D_OK;
    const uint32_t geometry = state.streams[0].frequency;
    // The low bits hold the instance count once both flag bits are removed.
    const uint32_t count = geometry & ~(D3DSTREAMSOURCE_INDEXEDDATA | D3DSTREAMSOURCE_INSTANCEDATA);
    if (!indexed || (geometry & D3DSTREAMSOURCE_INDEXEDDATA) == 0 || count == 0)
        return D3DERR_INVALIDCALL;
    // Counts the leading streams that share stream 0's exact setting, flags and count included;
    // the first that differs must be the instance stream. With stream 0 at INDEXEDDATA | 100 and
    // stream 1 at INSTANCEDATA | 1, n stops at 1, giving 100 instances and the mask 2.
    uint32_t n = 1;
    while (n < kMaxStreams && state.streams[n].frequency == geometry)
        ++n;
    if (n == kMaxStreams || state.streams[n].frequency != (D3DSTREAMSOURCE_INSTANCEDATA | 1u))
        return D3DERR_INVALIDCALL;
    // A second instance stream, or a divided stream after the first, is refused here.
    for (uint32_t i = n + 1; i < kMaxStreams; ++i)
        if (state.streams[i].frequency != 1)
            return D3DERR_INVALIDCALL;
    instances = count;
    instanceStreams = 1u << n;
    return D3D_OK;
}
} // namespace

HRESULT D3D9Device::SetStreamSource(uint32_t stream, D3D9VertexBuffer* buffer, uint32_t offset, uint32_t stride)
{
    HRESULT result = D3D_OK;
    // A null buffer is accepted and unbinds the stream. An offset equal to the buffer's size also
    // passes, because whether vertices fit depends on the stride and the declaration, which
    // CheckDrawRanges looks at when drawing.
    if (!OnOwnerThread() || stream >= kMaxStreams ||
        (buffer && (buffer->GetDevice() != this || offset > buffer->GetSize())))
        result = D3DERR_INVALIDCALL;
    else
    {
        D3D9StreamBinding& binding = m_state.streams[stream];
        // Binding the same buffer again changes just offset and stride, without touching the held
        // reference.
        if (binding.buffer.Get() != buffer)
            binding.buffer = buffer;
        binding.offset = offset;
        binding.stride = stride;
        m_state.dirty |= D3D9DeviceState::kDirtyStreams;
    }
    return Record({D3DCall::SetStreamSource, stream, offset, stride, 0, {}, buffer, result});
}

HRESULT D3D9Device::SetStreamSourceFreq(uint32_t stream, uint32_t setting)
{
    HRESULT result = D3D_OK;
    const uint32_t kind = setting & (D3DSTREAMSOURCE_INDEXEDDATA | D3DSTREAMSOURCE_INSTANCEDATA);
    const uint32_t count = setting & ~(D3DSTREAMSOURCE_INDEXEDDATA | D3DSTREAMSOURCE_INSTANCEDATA);
    // Stream 0 cannot be the instance stream because InstancingOf takes the geometry setting from
    // it. A plain divider such as 2 gets past this test, but a draw made while it is set is
    // refused.
    if (!OnOwnerThread() || stream >= kMaxStreams || count == 0 ||
        kind == (D3DSTREAMSOURCE_INDEXEDDATA | D3DSTREAMSOURCE_INSTANCEDATA) ||
        (stream == 0 && kind == D3DSTREAMSOURCE_INSTANCEDATA))
        result = D3DERR_INVALIDCALL;
    else if (setting != 1)
        result = Require(D3D9Feature::StreamFrequency);
    if (result == D3D_OK)
    {
        m_state.streams[stream].frequency = setting;
        m_state.dirty |= D3D9DeviceState::kDirtyStreams;
    }
    return Record({D3DCall::SetStreamSourceFreq, stream, setting, 0, 0, {}, nullptr, result});
}

HRESULT D3D9Device::SetIndices(D3D9IndexBuffer* indices)
{
    HRESULT result = D3D_OK;
    if (!OnOwnerThread() || (indices && indices->GetDevice() != this))
        result = D3DERR_INVALIDCALL;
    else
    {
        // Null is allowed and unbinds the indices; an indexed draw then fails in CheckDrawRanges.
        m_state.indices = indices;
        m_state.dirty |= D3D9DeviceState::kDirtyIndices;
    }
    return Record({D3DCall::SetIndices, 0, 0, 0, 0, {}, indices, result});
}

HRESULT D3D9Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                            D3D9VertexDeclaration** declaration)
{
    HRESULT result = D3D_OK;
    std::vector<D3DVERTEXELEMENT9> list;
    if (!OnOwnerThread() || elements == nullptr || declaration == nullptr)
        result = D3DERR_INVALIDCALL;
    // Reads up to the terminator, whose Stream is 0xFF, and stops at the first bad element because
    // the result is part of the condition.
    for (size_t i = 0; result == D3D_OK && elements[i].Stream != 0xFF; ++i)
    {
        const D3DVERTEXELEMENT9& e = elements[i];
        // Two elements with the same usage and usage index clash even on different streams, since
        // a shader input could then be fed from either.
        const bool duplicate = std::any_of(list.begin(), list.end(), [&](const D3DVERTEXELEMENT9& other) {
            return other.Usage == e.Usage && other.UsageIndex == e.UsageIndex;
        });
        // The element limit also bounds the scan of an array without a terminator: at index 64
        // anything but the terminator is refused. The stream check matters later too, as
        // CheckDrawRanges uses Stream directly as an array index.
        if (i >= kMaxDeclarationElements || e.Stream >= kMaxStreams || DeclTypeBytes(e.Type) == 0 ||
            e.Usage > D3DDECLUSAGE_SAMPLE || e.UsageIndex >= 16 || e.Method != D3DDECLMETHOD_DEFAULT || duplicate)
            result = D3DERR_INVALIDCALL;
        else
            list.push_back(e);
    }
    // Adopt either hands out the object or frees it and writes null, so the output is defined on
    // both paths before the record reads it. A list holding just the terminator is accepted here,
    // but no draw can use it.
    if (result == D3D_OK)
        result = Adopt(new D3D9VertexDeclaration(this, std::move(list)), declaration);
    else if (declaration)
        *declaration = nullptr;
    return Record({D3DCall::CreateVertexDeclaration, 0, 0, 0, 0, {}, declaration ? *declaration : nullptr, result});
}

HRESULT D3D9Device::SetVertexDeclaration(D3D9VertexDeclaration* declaration)
{
    HRESULT result = D3D_OK;
    if (!OnOwnerThread() || (declaration && declaration->GetDevice() != this))
        result = D3DERR_INVALIDCALL;
    else
    {
        m_state.declaration = declaration;
        // An explicit declaration replaces one made from an FVF, so GetFVF must stop reporting the
        // old code.
        m_state.fvf = 0;
        m_state.dirty |= D3D9DeviceState::kDirtyDeclaration;
    }
    return Record({D3DCall::SetVertexDeclaration, 0, 0, 0, 0, {}, declaration, result});
}

D3D9VertexDeclaration* D3D9Device::DeclarationForFVF(uint32_t fvf)
{
    // One declaration is kept per FVF, so repeated SetFVF calls reuse the same object instead of
    // creating one each time.
    for (auto& entry : m_fvfDeclarations)
        if (entry.first == fvf)
            return entry.second.Get();
    std::vector<D3DVERTEXELEMENT9> elements;
    if (!DeclarationOfFVF(fvf, elements))
        return nullptr;
    D3D9VertexDeclaration* made = nullptr;
    elements.push_back(D3DDECL_END);
    // Goes through the public creator, so the first use of an FVF adds a CreateVertexDeclaration
    // entry to the call record ahead of the SetFVF entry.
    if (CreateVertexDeclaration(elements.data(), &made) != D3D_OK)
        return nullptr;
    // The cache takes over the reference from creation; the returned pointer carries none of its
    // own, and SetFVF's state takes another when it binds it.
    m_fvfDeclarations.emplace_back(fvf, D3DRef<D3D9VertexDeclaration>::Adopt(made));
    return made;
}

HRESULT D3D9Device::SetFVF(uint32_t fvf)
{
    HRESULT result = D3D_OK;
    if (!OnOwnerThread())
        result = D3DERR_INVALIDCALL;
    else if (fvf == 0)
    {
        // Zero unbinds the declaration, and draws are refused until another is set.
        m_state.declaration.Reset();
        m_state.fvf = 0;
    }
    else if (D3D9VertexDeclaration* declaration = DeclarationForFVF(fvf))
    {
        m_state.declaration = declaration;
        m_state.fvf = fvf;
    }
    else
        result = D3DERR_INVALIDCALL;
    if (result == D3D_OK)
        m_state.dirty |= D3D9DeviceState::kDirtyDeclaration;
    return Record({D3DCall::SetFVF, fvf, 0, 0, 0, {}, nullptr, result});
}

HRESULT D3D9Device::CreateShader(bool vertex, const void* code, uint32_t size, D3D9Shader** shader)
{
    // Returns without recording, because the two public creators record the outcome once for both
    // paths.
    if (!OnOwnerThread() || code == nullptr || size == 0 || size > kMaxBufferSize || shader == nullptr)
    {
        if (shader)
            *shader = nullptr;
        return D3DERR_INVALIDCALL;
    }
    if (vertex)
    {
        // Adopt needs a pointer of the concrete class, so the shader is made through a typed local
        // and then handed out as the base class.
        D3D9VertexShader* made = nullptr;
        const HRESULT result = Adopt(new D3D9VertexShader(this, code, size), &made);
        *shader = made;
        return result;
    }
    D3D9PixelShader* made = nullptr;
    const HRESULT result = Adopt(new D3D9PixelShader(this, code, size), &made);
    *shader = made;
    return result;
}

HRESULT D3D9Device::CreateVertexShader(const void* code, uint32_t size, D3D9VertexShader** shader)
{
    D3D9Shader* made = nullptr;
    const HRESULT result = CreateShader(true, code, size, &made);
    // The downcast holds because CreateShader with true makes nothing but vertex shaders; on
    // failure it casts null.
    if (shader)
        *shader = static_cast<D3D9VertexShader*>(made);
    return Record({D3DCall::CreateVertexShader, size, 0, 0, 0, {}, made, shader ? result : D3DERR_INVALIDCALL});
}

HRESULT D3D9Device::CreatePixelShader(const void* code, uint32_t size, D3D9PixelShader** shader)
{
    D3D9Shader* made = nullptr;
    const HRESULT result = CreateShader(false, code, size, &made);
    if (shader)
        *shader = static_cast<D3D9PixelShader*>(made);
    return Record({D3DCall::CreatePixelShader, size, 0, 0, 0, {}, made, shader ? result : D3DERR_INVALIDCALL});
}

HRESULT D3D9Device::SetVertexShader(D3D9VertexShader* shader)
{
    HRESULT result = D3D_OK;
    if (!OnOwnerThread() || (shader && shader->GetDevice() != this))
        result = D3DERR_INVALIDCALL;
    else
    {
        m_state.vertexShader = shader;
        m_state.dirty |= D3D9DeviceState::kDirtyShaders;
    }
    return Record({D3DCall::SetVertexShader, 0, 0, 0, 0, {}, shader, result});
}

HRESULT D3D9Device::SetPixelShader(D3D9PixelShader* shader)
{
    HRESULT result = D3D_OK;
    if (!OnOwnerThread() || (shader && shader->GetDevice() != this))
        result = D3DERR_INVALIDCALL;
    else
    {
        m_state.pixelShader = shader;
        m_state.dirty |= D3D9DeviceState::kDirtyShaders;
    }
    return Record({D3DCall::SetPixelShader, 0, 0, 0, 0, {}, shader, result});
}

HRESULT D3D9Device::SetShaderConstants(bool vertex, uint32_t start, const float* values, uint32_t count)
{
    const uint32_t limit = vertex ? kVertexConstantRegisters : kPixelConstantRegisters;
    HRESULT result = D3D_OK;
    D3DCallRecord record{vertex ? D3DCall::SetVertexShaderConstantF : D3DCall::SetPixelShaderConstantF, start, count};
    // Testing start first keeps limit - start from wrapping, and comparing count with that
    // remainder avoids an overflowing start + count. With 256 vertex registers, start 250 takes 6
    // registers and refuses 7.
    if (!OnOwnerThread() || values == nullptr || start >= limit || count > limit - start)
        result = D3DERR_INVALIDCALL;
    else if (count > 0)
    {
        // Viewed as rows of four floats, so indexing by start steps whole registers of 16 bytes.
        float(*registers)[4] = vertex ? m_state.vertexConstants : m_state.pixelConstants;
        std::memcpy(registers[start], values, static_cast<size_t>(count) * 16);
        (vertex ? m_state.dirtyVertexConstants : m_state.dirtyPixelConstants).Add(start, start + count);
        (vertex ? m_state.vertexConstantSerial : m_state.pixelConstantSerial) = NextConstantSerial();
        // The record keeps the first register written, however many the call sets.
        std::copy(values, values + 4, record.values);
    }
    record.result = result;
    return Record(record);
}

HRESULT D3D9Device::SetVertexShaderConstantF(uint32_t start, const float* values, uint32_t count)
{
    return SetShaderConstants(true, start, values, count);
}

HRESULT D3D9Device::SetPixelShaderConstantF(uint32_t start, const float* values, uint32_t count)
{
    return SetShaderConstants(false, start, values, count);
}

HRESULT D3D9Device::GetVertexShaderConstantF(uint32_t start, float* values, uint32_t count) const
{
    // Reads the front's own copy of the registers, so the values are those last set, whether or
    // not a draw has used them.
    if (values == nullptr || start >= kVertexConstantRegisters || count > kVertexConstantRegisters - start)
        return D3DERR_INVALIDCALL;
    std::memcpy(values, m_state.vertexConstants[start], static_cast<size_t>(count) * 16);
    return D3D_OK;
}

HRESULT D3D9Device::GetPixelShaderConstantF(uint32_t start, float* values, uint32_t count) const
{
    if (values == nullptr || start >= kPixelConstantRegisters || count > kPixelConstantRegisters - start)
        return D3DERR_INVALIDCALL;
    std::memcpy(values, m_state.pixelConstants[start], static_cast<size_t>(count) * 16);
    return D3D_OK;
}

HRESULT D3D9Device::CheckDrawRanges(const D3D9DrawCall& draw) const
{
    const D3D9VertexDeclaration* declaration = m_state.declaration.Get();
    if (declaration == nullptr || declaration->Elements().empty())
        return D3DERR_INVALIDCALL;
    // Signed 64-bit values, because a negative base vertex can put the first vertex below zero and
    // the sums can exceed 32 bits.
    int64_t first, last;
    if (draw.indexed)
    {
        const D3D9IndexBuffer* indices = m_state.indices.Get();
        if (indices == nullptr || draw.vertexCount == 0)
            return D3DERR_INVALIDCALL;
        // Widened before adding, so a large start index cannot wrap round to a small end. Start 30
        // with 12 indices of 2 bytes needs 84 bytes.
        const uint64_t end = static_cast<uint64_t>(draw.startIndex) + draw.elements;
        if (end * indices->IndexBytes() > indices->GetSize())
            return D3DERR_INVALIDCALL;
        // The vertex range comes from the minimum index and vertex count the caller passes, not
        // from reading the indices. Base -4, minimum 4 and 24 vertices give the range 0 to 23.
        first = static_cast<int64_t>(draw.baseVertex) + draw.minIndex;
        last = first + draw.vertexCount - 1;
    }
    else
    {
        first = draw.startVertex;
        last = first + static_cast<int64_t>(draw.elements) - 1;
    }
    if (first < 0)
        return D3DERR_INVALIDCALL;
    // Every stream the declaration reads must hold the last vertex of the range.
    uint32_t streamEnd[kMaxStreams] = {};
    // For each stream, finds how many bytes of one vertex the declaration reads, counted from the
    // vertex's start. Zero afterwards means the stream is unused and may stay unbound.
    for (const D3DVERTEXELEMENT9& e : declaration->Elements())
        streamEnd[e.Stream] = std::max(streamEnd[e.Stream], static_cast<uint32_t>(e.Offset + DeclTypeBytes(e.Type)));
    for (uint32_t stream = 0; stream < kMaxStreams; ++stream)
    {
        if (streamEnd[stream] == 0)
            continue;
        const D3D9StreamBinding& binding = m_state.streams[stream];
        if (!binding.buffer)
            return D3DERR_INVALIDCALL;
        // A stream read once per instance must hold the last instance.
        const int64_t lastElement = (draw.instanceStreams >> stream) & 1u ? int64_t{draw.instances} - 1 : last;
        // The last vertex needs just the bytes that are read, not a full stride. With stride 36,
        // 28 bytes read and last vertex 23, the buffer must hold 36 * 23 + 28 = 856 bytes past the
        // offset, not 864.
        const uint64_t bytes = static_cast<uint64_t>(binding.offset) +
                               static_cast<uint64_t>(binding.stride) * static_cast<uint64_t>(lastElement) +
                               streamEnd[stream];
        if (bytes > binding.buffer->GetSize())
            return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

HRESULT D3D9Device::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount)
{
    D3D9DrawCall draw;
    draw.type = type;
    draw.primitives = primitiveCount;
    // Capped rather than truncated, so an enormous primitive count stays enormous for the range
    // check instead of wrapping to a small number that would pass.
    draw.elements = static_cast<uint32_t>(std::min<uint64_t>(VerticesOfPrimitives(type, primitiveCount), UINT32_MAX));
    draw.startVertex = startVertex;
    HRESULT result = D3D_OK;
    if (!OnOwnerThread() || !m_inScene || !ValidPrimitiveType(type) || primitiveCount == 0)
        result = D3DERR_INVALIDCALL;
    else if ((result = InstancingOf(m_state, false, draw.instances, draw.instanceStreams)) == D3D_OK)
        result = CheckDrawRanges(draw);
    if (result == D3D_OK)
    {
        result = m_backend->Draw(m_state, draw);
        // Counts draws handed to the back-end, including those it then fails; refused draws are
        // not counted.
        ++m_draws;
    }
    return Record({D3DCall::DrawPrimitive, type, startVertex, primitiveCount, 0, {}, m_state.streams[0].buffer.Get(),
                   result});
}

HRESULT D3D9Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex, uint32_t minVertexIndex,
                                         uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount)
{
    D3D9DrawCall draw;
    draw.type = type;
    draw.primitives = primitiveCount;
    draw.elements = static_cast<uint32_t>(std::min<uint64_t>(VerticesOfPrimitives(type, primitiveCount), UINT32_MAX));
    draw.indexed = true;
    draw.startIndex = startIndex;
    draw.baseVertex = baseVertexIndex;
    // The minimum index and vertex count serve the range check, where a vertex count of zero is
    // refused.
    draw.minIndex = minVertexIndex;
    draw.vertexCount = numVertices;
    HRESULT result = D3D_OK;
    if (!OnOwnerThread() || !m_inScene || !ValidPrimitiveType(type) || primitiveCount == 0)
        result = D3DERR_INVALIDCALL;
    else if ((result = InstancingOf(m_state, true, draw.instances, draw.instanceStreams)) == D3D_OK)
        result = CheckDrawRanges(draw);
    if (result == D3D_OK)
    {
        result = m_backend->Draw(m_state, draw);
        ++m_draws;
    }
    // The signed base vertex is stored as its unsigned bit pattern, so -4 appears in the record as
    // 4294967292 and must be cast back when read.
    return Record({D3DCall::DrawIndexedPrimitive, type, startIndex, primitiveCount,
                   static_cast<uint32_t>(baseVertexIndex), {}, m_state.indices.Get(), result});
}

} // namespace platform
