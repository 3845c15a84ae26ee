/*
 * Moves shader techniques, their passes and parameters, and sampler states between memory and one
 * binary stream. Each record has a single Serialize that branches on the archive's direction, so
 * both branches must list the same fields in the same order. Loading runs in the constructor:
 * LoadBody checks the magic, reads the nested records with counts bounded by ReadCount, and keeps
 * the result only if the overrun flag is still down at the end. For storing, an object made
 * without load is filled through the Add methods and its destructor writes the file.
 */
#include "render/device/shaders/C2QZSDDataIO.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/PathUtils.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"

#include <cstring>
#include <vector>

namespace
{
// The least bytes each record takes, by which counts read from a file are checked.
constexpr uint64_t kMinStringBytes = 6; // length, then the terminator (UTF-16)
// 23 bytes: an empty name (6), five single-byte fields, Register and TextureUnit (8) and the text
// length (4). These sums must follow the Serialize methods: if a record shrinks and its sum does
// not, ReadCount refuses files that are whole.
constexpr uint64_t kMinParameterBytes = kMinStringBytes + 5 + 8 + 4;
constexpr uint64_t kMinPassBytes = 4 + 2 * kMinStringBytes + 4;
constexpr uint64_t kMinTechniqueBytes = kMinStringBytes + 4 + 4;
constexpr uint64_t kMinSamplerBytes = 2 * kMinStringBytes + 7 * 4 + 4;

// Refuses a count that the remaining bytes cannot hold (the archive's overrun flag tells the loader).
int32_t ReadCount(C2Archive& archive, uint64_t minBytes)
{
    int32_t count = 0;
    archive.ReadInt32(count);
    // Zero and negative counts both mean an empty list and raise no overrun, so reading goes on
    // with the next field.
    if (count <= 0)
        return 0;
    // With 100 bytes left, 3 samplers need at least 3 x 44 = 132 and are refused before any array
    // grows.
    if (!archive.CanRead(count, minBytes))
    {
        archive.SetOverrun();
        return 0;
    }
    return count;
}

// Keeps an int field as one byte in the file. Only 0 to 255 come back unchanged: -1 is stored as
// 0xFF and read as 255, so a field that uses negative values, such as Register, needs all four
// bytes.
void SerializeLowByte(C2Archive& archive, int32_t& value)
{
    if (archive.IsStoring())
    {
        archive.WriteInt8(static_cast<uint8_t>(value));
        return;
    }
    uint8_t byte = 0;
    archive.ReadInt8(byte);
    value = byte;
}
} // namespace

void SShaderParameterDesc::Serialize(C2Archive& archive)
{
    Name.Serialize(archive);
    SerializeLowByte(archive, Stage);
    SerializeLowByte(archive, Kind);
    SerializeLowByte(archive, Type);
    if (archive.IsStoring())
    {
        archive.WriteInt8(Components);
        archive.WriteInt8(ArraySize);
        archive.WriteInt32(Register);
        archive.WriteInt32(TextureUnit);
        // The stored length counts the terminator: "abc" writes 4, three characters and a zero; an
        // empty text writes 1 and the zero. The limit of 63 ends the scan inside the array even if
        // Text has no terminator.
        const size_t length = strnlen(Text, kTextBytes - 1);
        archive.WriteInt32(static_cast<int32_t>(length + 1));
        archive.Write(Text, static_cast<uint32_t>(length));
        archive.WriteInt8(uint8_t{0});
        return;
    }
    archive.ReadInt8(Components);
    archive.ReadInt8(ArraySize);
    archive.ReadInt32(Register);
    archive.ReadInt32(TextureUnit);
    int32_t length = 0;
    archive.ReadInt32(length);
    // Zeroed before the early returns; this also supplies the terminator, as at most 63 characters
    // are copied over it.
    std::memset(Text, 0, sizeof Text);
    if (length < 0 || !archive.CanRead(length, 1))
    {
        archive.SetOverrun();
        return;
    }
    if (length == 0)
        return; // no bytes at all, not even the terminator: the text stays empty
    // The field holds 63 characters and its terminator; a longer stored text is cut.
    std::vector<char> bytes(static_cast<size_t>(length));
    // All stored bytes are taken even when the text will be cut, since the next record starts
    // right after them.
    archive.Read(bytes.data(), static_cast<uint32_t>(length));
    const size_t kept = strnlen(bytes.data(), bytes.size() < kTextBytes - 1 ? bytes.size() : kTextBytes - 1);
    std::memcpy(Text, bytes.data(), kept);
}

bool SShaderParameterDesc::operator==(const SShaderParameterDesc& other) const
{
    return Name == other.Name && Stage == other.Stage && Kind == other.Kind && Type == other.Type &&
           Components == other.Components && ArraySize == other.ArraySize && Register == other.Register &&
           TextureUnit == other.TextureUnit;
}

void SShaderSamplerDesc::Serialize(C2Archive& archive)
{
    Name.Serialize(archive);
    Texture.Serialize(archive);
    // This is the file's order, with MipFilter before MinFilter and MagFilter, unlike the struct's
    // declaration. Reordering the table would load existing files with their filters swapped.
    int32_t* const fields[] = {&AddressU, &AddressV, &AddressW, &MipFilter, &MinFilter, &MagFilter, &BorderColor};
    for (int32_t* field : fields)
    {
        if (archive.IsStoring())
            archive.WriteInt32(*field);
        else
            archive.ReadInt32(*field);
    }
    if (archive.IsStoring())
        archive.WriteFloat(MipMapLodBias);
    else
        archive.ReadFloat(MipMapLodBias);
}

bool SShaderSamplerDesc::operator==(const SShaderSamplerDesc& other) const
{
    // The bias is compared by its bits: a NaN equals an identical NaN, while 0.0 and -0.0 differ.
    return Name == other.Name && Texture == other.Texture && AddressU == other.AddressU &&
           AddressV == other.AddressV && AddressW == other.AddressW && MinFilter == other.MinFilter &&
           MagFilter == other.MagFilter && MipFilter == other.MipFilter && BorderColor == other.BorderColor &&
           std::memcmp(&MipMapLodBias, &other.MipMapLodBias, sizeof(float)) == 0;
}

void C2QZSDDataIO::SShaderPassDesc::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(VertexType);
        VertexShader.Serialize(archive);
        PixelShader.Serialize(archive);
        archive.WriteInt32(Parameters.GetCount());
        for (SShaderParameterDesc& parameter : Parameters)
            parameter.Serialize(archive);
        return;
    }
    archive.ReadInt32(VertexType);
    VertexShader.Serialize(archive);
    PixelShader.Serialize(archive);
    Parameters.Clear();
    const int32_t count = ReadCount(archive, kMinParameterBytes);
    // Read in place: a descriptor holds thousands of these, and each copy copies its name.
    for (int32_t i = 0; i < count && !archive.HasOverrun(); ++i)
        Parameters[Parameters.Add(SShaderParameterDesc())].Serialize(archive);
}

void C2QZSDDataIO::SShaderTechDesc::Serialize(C2Archive& archive)
{
    Name.Serialize(archive);
    if (archive.IsStoring())
    {
        archive.WriteInt32(Key);
        archive.WriteInt32(Passes.GetCount());
        for (SShaderPassDesc& pass : Passes)
            pass.Serialize(archive);
        return;
    }
    archive.ReadInt32(Key);
    Passes.Clear();
    const int32_t count = ReadCount(archive, kMinPassBytes);
    // A record cut short by an overrun stays in the list half filled; LoadBody then drops the
    // whole body.
    for (int32_t i = 0; i < count && !archive.HasOverrun(); ++i)
        Passes[Passes.Add(SShaderPassDesc())].Serialize(archive);
}

C2QZSDDataIO::C2QZSDDataIO(const C2String& fileName, bool load)
    : m_archive(std::make_unique<C2Archive>()), m_fileName(fileName)
{
    if (!load)
    {
        m_archive->RewindForStore();
        return;
    }
    if (!m_archive->OpenRead(fileName, true))
        return;
    // Set before parsing, so it tells only that the file could be opened; a body that is refused
    // still leaves it true.
    m_bOpened = true;
    C2String name;
    SplitPath(fileName, m_folder, name);
    // The loaders resolve relative names against the thread's directory: the descriptor's own folder.
    const C2String previous = GetThreadDirectory();
    SetThreadDirectory(m_folder);
    Serialize(*m_archive);
    SetThreadDirectory(previous);
}

// The file is written only when the object dies, so a writer must be destroyed before anything
// reads its file. The wide string mode has to be set before Serialize, because kMinStringBytes
// counts on a two-byte terminator.
C2QZSDDataIO::~C2QZSDDataIO()
{
    if (m_archive->IsStoring())
    {
        m_archive->RewindForStore();
        m_archive->SetStringMode(C2Archive::kStringModeWide);
        m_archive->OpenWriteStream(m_fileName, false, true);
        Serialize(*m_archive);
    }
    m_archive.reset();
}

void C2QZSDDataIO::Serialize(C2Archive& archive)
{
    if (!archive.IsStoring())
    {
        LoadBody(archive);
        return;
    }
    C2String magic(kMagic);
    magic.Serialize(archive);
    archive.WriteInt32(m_techniques.GetCount());
    for (auto& entry : m_techniques)
        entry.second.Serialize(archive);
    archive.WriteInt32(m_samplers.GetCount());
    for (SShaderSamplerDesc& sampler : m_samplers)
        sampler.Serialize(archive);
}

bool C2QZSDDataIO::LoadBody(C2Archive& archive)
{
    // A flag left from earlier reads would end the loops below at once and reject a good body.
    archive.ClearOverrun();
    C2String magic;
    magic.Serialize(archive);
    if (magic != C2String(kMagic))
        return false;
    Clear();
    // Read into temporaries; only a whole, consistent body is kept.
    A2Map<uint32_t, SShaderTechDesc> techniques;
    A2Array<SShaderSamplerDesc> samplers;
    const int32_t techniqueCount = ReadCount(archive, kMinTechniqueBytes);
    for (int32_t i = 0; i < techniqueCount && !archive.HasOverrun(); ++i)
    {
        SShaderTechDesc technique;
        technique.Serialize(archive);
        const uint32_t key = technique.Key;
        techniques.Set(key, std::move(technique));
    }
    // After an overrun the position need not be at a record boundary, so no sampler count is read
    // from it.
    int32_t samplerCount = 0;
    if (!archive.HasOverrun())
        samplerCount = ReadCount(archive, kMinSamplerBytes);
    for (int32_t i = 0; i < samplerCount && !archive.HasOverrun(); ++i)
    {
        SShaderSamplerDesc sampler;
        sampler.Serialize(archive);
        samplers.Add(sampler);
    }
    if (archive.HasOverrun())
    {
        m_loadError = "shader descriptor " + platform::Utf16ToUtf8(m_fileName.GetBuffer()) +
                      ": truncated or inconsistent at offset " + std::to_string(archive.GetPosition()) +
                      "; nothing loaded\n";
        platform::OutputDebugStringA(m_loadError.c_str());
        return false;
    }
    m_techniques = std::move(techniques);
    m_samplers = std::move(samplers);
    return true;
}

void C2QZSDDataIO::Clear()
{
    m_techniques.Clear();
    m_samplers.Clear();
}

void C2QZSDDataIO::AddTechnique(const C2String& name, uint32_t key)
{
    SShaderTechDesc technique;
    technique.Name = name;
    technique.Key = key;
    m_techniques.Set(key, std::move(technique));
}

// Passes are appended, so a pass's index is the order of the AddPass calls for its key.
// AddTechnique must come first: a pass for an unknown key is dropped silently.
void C2QZSDDataIO::AddPass(uint32_t key, int32_t vertexType, const C2String& vertexShader,
                           const C2String& pixelShader, const A2Array<SShaderParameterDesc>& parameters)
{
    if (!m_techniques.Contains(key))
        return;
    SShaderPassDesc pass;
    pass.VertexType = vertexType;
    pass.VertexShader = vertexShader;
    pass.PixelShader = pixelShader;
    pass.Parameters = parameters;
    m_techniques.Get(key).Passes.Add(pass);
}

void C2QZSDDataIO::AddSampler(const SShaderSamplerDesc& sampler)
{
    m_samplers.Add(sampler);
}

void C2QZSDDataIO::GetTechnique(int32_t index, C2String& name, uint32_t& key, int32_t& passCount) const
{
    if (index < 0 || index >= m_techniques.GetCount())
        return;
    // The index is a position in key order, not a lasting handle. With keys 5 and 9, index 1 is
    // key 9; once key 7 is added, index 1 is key 7.
    auto it = m_techniques.begin();
    std::advance(it, index);
    name = it->second.Name;
    key = it->second.Key;
    passCount = it->second.Passes.GetCount();
}

// The pointer leads into the technique's own array. Adding passes, clearing or loading again can
// leave it dangling, so use it before the descriptor changes.
const C2QZSDDataIO::SShaderPassDesc* C2QZSDDataIO::FindPass(uint32_t key, int32_t index) const
{
    if (!m_techniques.Contains(key))
        return nullptr;
    const SShaderTechDesc& technique = m_techniques.Get(key);
    if (index < 0 || index >= technique.Passes.GetCount())
        return nullptr;
    return &technique.Passes[index];
}

void C2QZSDDataIO::GetPass(uint32_t key, int32_t index, int32_t& vertexType, C2String& vertexShader,
                           C2String& pixelShader, A2Array<SShaderParameterDesc>& parameters) const
{
    const SShaderPassDesc* pass = FindPass(key, index);
    if (pass == nullptr)
        return;
    vertexType = pass->VertexType;
    vertexShader = pass->VertexShader;
    pixelShader = pass->PixelShader;
    parameters = pass->Parameters;
}

bool ReadCompiledShader(const C2String& path, std::vector<uint8_t>& code)
{
    C2String bin = path;
    // The extension is replaced, not added to, so names that differ only there lead to the same
    // .bin.
    StripExtension(bin);
    bin += u".bin";
    C2Archive archive;
    if (!archive.OpenRead(bin, true))
        return false;
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&bytes, &size);
    if (bytes == nullptr || size == 0)
        return false;
    code.assign(bytes, bytes + size);
    return true;
}
