#pragma once
// The shader descriptor file (".QZSD"): the techniques of one effect file,
// the passes of each (one per vertex type) with the names of their compiled
// shaders, and every constant and sampler parameter those shaders read with
// its register. "Globals.QZSD" holds the sampler states of the global effect
// file in the same format. The shader build writes these files and the device
// reads them, so an installation needs neither effect sources nor a compiler.
//
// Descriptors come from the data tree and from modders: a truncated or
// inconsistent file loads empty and says so, naming the file and the offset.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class C2Archive;

struct SShaderParameterDesc
{
    static constexpr int32_t kTextBytes = 64;

    C2String Name;
    int32_t Stage = 0; // 0 vertex, 1 geometry, 2 pixel
    int32_t Kind = 8;  // 0 bool, 1 int, 2 float, 3-7 samplers, 8 other
    int32_t Type = 17;
    uint8_t Components = 1;
    uint8_t ArraySize = 1;
    int32_t Register = -1;
    int32_t TextureUnit = -1;
    char Text[kTextBytes] = {};

    void Serialize(C2Archive& archive);
    // All fields but Text.
    bool operator==(const SShaderParameterDesc& other) const;
};

struct SShaderSamplerDesc
{
    C2String Name;
    C2String Texture;
    int32_t AddressU = 4, AddressV = 4, AddressW = 4; // 0 clamp, 1 wrap, 2 mirror, 3 border, 4 not given
    int32_t MinFilter = 3, MagFilter = 3, MipFilter = 3; // 0 point, 1 linear, 2 anisotropic, 3 not given
    int32_t BorderColor = 0;
    float MipMapLodBias = -1000.0f; // -1000: not given

    void Serialize(C2Archive& archive);
    bool operator==(const SShaderSamplerDesc& other) const;
};

class C2QZSDDataIO
{
public:
    static constexpr const char16_t* kMagic = u"Brastil Sorelith2 Shader Descriptor";

    struct SShaderPassDesc
    {
        int32_t VertexType = 0;
        C2String VertexShader;
        C2String PixelShader;
        A2Array<SShaderParameterDesc> Parameters;

        void Serialize(C2Archive& archive);
    };

    struct SShaderTechDesc
    {
        C2String Name;
        uint32_t Key = 0;
        A2Array<SShaderPassDesc> Passes;

        void Serialize(C2Archive& archive);
    };

    // With `load` the file is read at once (from disk or its folder's package);
    // without, the descriptor starts empty and writes the file when destroyed.
    C2QZSDDataIO(const C2String& fileName, bool load);
    ~C2QZSDDataIO();
    C2QZSDDataIO(const C2QZSDDataIO&) = delete;
    C2QZSDDataIO& operator=(const C2QZSDDataIO&) = delete;

    // Stores or loads the body by the archive's direction. A load that meets a
    // wrong magic keeps what the descriptor held; one that meets a truncated or
    // inconsistent body leaves it empty and sets the load error.
    void Serialize(C2Archive& archive);
    void Clear();

    void AddTechnique(const C2String& name, uint32_t key);
    void AddPass(uint32_t key, int32_t vertexType, const C2String& vertexShader, const C2String& pixelShader,
                 const A2Array<SShaderParameterDesc>& parameters);
    void AddSampler(const SShaderSamplerDesc& sampler);

    int32_t GetTechniqueCount() const { return m_techniques.GetCount(); }
    // Index in ascending key order; outside 0..count-1 the outputs stay as they were.
    void GetTechnique(int32_t index, C2String& name, uint32_t& key, int32_t& passCount) const;
    void GetPass(uint32_t key, int32_t index, int32_t& vertexType, C2String& vertexShader, C2String& pixelShader,
                 A2Array<SShaderParameterDesc>& parameters) const;
    // The same pass read in place; null where GetPass leaves its outputs.
    const SShaderPassDesc* FindPass(uint32_t key, int32_t index) const;
    int32_t GetSamplerCount() const { return m_samplers.GetCount(); }
    const SShaderSamplerDesc& GetSampler(int32_t index) const { return m_samplers[index]; }

    // The folder of a loaded file, ending in its separator.
    const C2String& GetFolder() const { return m_folder; }
    const C2String& GetFileName() const { return m_fileName; }
    // Whether the file opened, and why a load gave nothing ("" when it did not fail).
    bool WasOpened() const { return m_bOpened; }
    const std::string& GetLoadError() const { return m_loadError; }

private:
    bool LoadBody(C2Archive& archive);

    std::unique_ptr<C2Archive> m_archive;
    C2String m_folder;
    C2String m_fileName;
    A2Map<uint32_t, SShaderTechDesc> m_techniques;
    A2Array<SShaderSamplerDesc> m_samplers;
    bool m_bOpened = false;
    std::string m_loadError;
};

// A shader's compiled bytes: the ".bin" beside its name (from disk or the
// folder's package). False when there is none or it is empty.
bool ReadCompiledShader(const C2String& path, std::vector<uint8_t>& code);
