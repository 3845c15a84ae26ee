#include "render/device/shaders/ShaderBuild.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "platform/FileSystem.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/VertexTypes.h"
#include "render/device/shaders/GlobalSamplerScan.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

using namespace platform;

namespace
{
constexpr int32_t kVertexStage = 0;
constexpr int32_t kPixelStage = 2;
constexpr int32_t kVertexRegisterCount = 256;
constexpr int32_t kPixelRegisterCount = 224;
constexpr int32_t kVertexSamplerUnitBase = 16;
constexpr int32_t kVertexSamplerCount = 4;
constexpr int32_t kPixelSamplerCount = 16;

// Source file and definitions of each shader group, in the device's group order.
struct SGroupSource
{
    const char16_t* source;
    std::vector<std::string> defines;
};

const std::vector<SGroupSource>& GroupSources()
{
    static const std::vector<SGroupSource> groups = {
        {u"Static.fx", {}},
        {u"Effect.fx", {}},
        {u"PostProcess.fx", {}},
        {u"Deferred.fx", {}},
        {u"Particles.fx", {}},
        {u"Debug.fx", {}},
        {u"Reflection.fx", {}},
        {u"Shadow.fx", {}},
        {u"Standard.fx", {"DEFERRED"}},
        {u"Standard.fx", {"FORWARD", "UNUSED_OPT"}},
        {u"Standard.fx", {"FORWARD", "RECEIVESHADOW", "UNUSED_OPT"}},
        {u"Standard.fx", {"FORWARD", "DEGRADED", "UNUSED_OPT"}},
        {u"Billboard.fx", {}},
    };
    return groups;
}

// Groups that no device loads: the first start's hardware probe reads its own.
const std::vector<SGroupSource>& StandaloneGroupSources()
{
    static const std::vector<SGroupSource> groups = {
        {u"Probe.fx", {}},
    };
    return groups;
}

std::string Narrow(const C2String& text)
{
    return Utf16ToUtf8(ViewOf(text));
}

C2String Wide(std::string_view text)
{
    return C2String(Utf8ToUtf16(text).c_str());
}

bool ReadWholeFile(const C2String& path, std::string& out)
{
    File file;
    if (!file.Open(ViewOf(path)))
        return false;
    out.resize(static_cast<size_t>(file.Size()));
    out.resize(file.Read(out.data(), out.size()));
    return true;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

bool IsIdentifier(std::string_view name)
{
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// ---- parameters ------------------------------------------------------------------

struct SParamType
{
    std::string_view name;
    int32_t kind;
    int32_t type;
    uint8_t components;
    int32_t registers;
};

constexpr SParamType kParamTypes[] = {
    {"bool", 0, 0, 1, 1},   {"int", 1, 0, 1, 1},    {"float", 2, 2, 1, 1},      {"float2", 2, 3, 2, 1},
    {"float3", 2, 4, 3, 1}, {"float4", 2, 5, 4, 1}, {"float4x4", 2, 10, 16, 4},
};

std::string Register(int32_t r)
{
    return "zkC[" + std::to_string(r) + "]";
}

// The accessor line of a constant parameter at register `r`, with `count` elements for an array (0: none).
std::string ConstantAccessor(const SParamType& type, const std::string& name, int32_t r, int32_t count)
{
    const std::string base = std::to_string(r);
    if (count > 0)
    {
        if (type.name == "float")
            return "#define " + name + "(i) (zkC[" + base + " + (i) / 4][(i) % 4])";
        if (type.name == "float4")
            return "#define " + name + "(i) (zkC[" + base + " + (i)])";
        std::string m = "#define " + name + "(i) mat4(";
        for (int k = 0; k < 4; ++k)
            m += std::string(k ? ", " : "") + "zkC[" + base + " + 4 * (i) + " + std::to_string(k) + "]";
        return m + ")";
    }
    if (type.name == "bool")
        return "#define " + name + " (" + Register(r) + ".x != 0.0)";
    if (type.name == "int")
        return "#define " + name + " int(" + Register(r) + ".x)";
    if (type.name == "float")
        return "#define " + name + " (" + Register(r) + ".x)";
    if (type.name == "float2")
        return "#define " + name + " (" + Register(r) + ".xy)";
    if (type.name == "float3")
        return "#define " + name + " (" + Register(r) + ".xyz)";
    if (type.name == "float4")
        return "#define " + name + " (" + Register(r) + ")";
    return "#define " + name + " mat4(" + Register(r) + ", " + Register(r + 1) + ", " + Register(r + 2) + ", " +
           Register(r + 3) + ")";
}

SShaderParameterDesc Describe(const std::string& name, int32_t stage, int32_t kind, int32_t type, uint8_t components,
                              uint8_t arraySize, int32_t reg, int32_t unit)
{
    SShaderParameterDesc desc;
    desc.Name = Wide(name);
    desc.Stage = stage;
    desc.Kind = kind;
    desc.Type = type;
    desc.Components = components;
    desc.ArraySize = arraySize;
    desc.Register = reg;
    desc.TextureUnit = unit;
    return desc;
}

// The arguments of a marker line "NAME(a, b)"; false when the line is not exactly that.
bool MarkerArguments(std::string_view line, std::string_view marker, std::vector<std::string_view>& args)
{
    if (line.substr(0, marker.size()) != marker)
        return false;
    std::string_view rest = line.substr(marker.size());
    const size_t close = rest.find(')');
    if (close == std::string_view::npos || !Trim(rest.substr(close + 1)).empty())
        return false;
    rest = rest.substr(0, close);
    args.clear();
    while (true)
    {
        const size_t comma = rest.find(',');
        args.push_back(Trim(rest.substr(0, comma)));
        if (comma == std::string_view::npos)
            break;
        rest = rest.substr(comma + 1);
    }
    return true;
}

// ---- vertex inputs ---------------------------------------------------------------

// The attribute locations of the GL back-end, by declaration usage.
int32_t InputLocation(uint8_t usage, uint8_t index, std::string& name)
{
    switch (usage)
    {
    case D3DDECLUSAGE_POSITION:
        name = "inPosition";
        return index == 0 ? 0 : -1;
    case D3DDECLUSAGE_BLENDWEIGHT:
        name = "inBlendWeight";
        return index == 0 ? 1 : -1;
    case D3DDECLUSAGE_BLENDINDICES:
        name = "inBlendIndices";
        return index == 0 ? 2 : -1;
    case D3DDECLUSAGE_NORMAL:
        name = "inNormal";
        return index == 0 ? 3 : -1;
    case D3DDECLUSAGE_TEXCOORD:
        name = "inTexCoord" + std::to_string(index);
        return index < 8 ? 4 + index : -1;
    case D3DDECLUSAGE_BINORMAL:
        name = "inBinormal";
        return index == 0 ? 12 : -1;
    case D3DDECLUSAGE_TANGENT:
        name = "inTangent";
        return index == 0 ? 13 : -1;
    case D3DDECLUSAGE_COLOR:
        name = "inColor" + std::to_string(index);
        return index < 2 ? 14 + index : -1;
    default:
        return -1;
    }
}

const char* InputType(uint8_t declType)
{
    switch (declType)
    {
    case D3DDECLTYPE_FLOAT1:
        return "float";
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_FLOAT16_2:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
        return "vec2";
    case D3DDECLTYPE_FLOAT3:
        return "vec3";
    default:
        return "vec4";
    }
}

std::string VertexInputs(int32_t vertexType)
{
    const D3DVERTEXELEMENT9* elements = nullptr;
    GetVertexTypeDesc(vertexType, &elements, nullptr, nullptr);
    std::string text, facts, rows;
    for (const D3DVERTEXELEMENT9* e = elements; e && e->Stream != 0xFF; ++e)
    {
        std::string name;
        const int32_t location = InputLocation(e->Usage, e->UsageIndex, name);
        if (location < 0)
            continue;
        text += "layout(location = " + std::to_string(location) + ") in " + InputType(e->Type) + " " + name + ";\n";
        // The instance stream's rows are no vertex data: a body finds them by ZK_INSTANCE_ROWS alone.
        if (e->Stream != 0)
        {
            rows += (rows.empty() ? "" : ", ") + name;
            continue;
        }
        facts += "#define ZK_INPUT_" + name + " 1\n";
        if (e->Type == D3DDECLTYPE_D3DCOLOR)
            facts += "#define ZK_PACKED_" + name + " 1\n";
    }
    // The parts of the type's name ("VITX_P3_W2_I_N_T1_INST": ZK_VT_P3, ZK_VT_W2, ...) tell a
    // body what the vertices are: skinned, instanced, with a second UV set or a lightmap atlas.
    const std::string typeName = Narrow(C2String(GetVertexTypeName(vertexType)));
    size_t start = typeName.find('_');
    while (start != std::string::npos)
    {
        const size_t end = typeName.find('_', start + 1);
        const std::string part = typeName.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        if (!part.empty())
            facts += "#define ZK_VT_" + part + " 1\n";
        start = end;
    }
    if (!rows.empty())
        facts += "#define ZK_INSTANCE_ROWS " + rows + "\n";
    return text + facts;
}

std::string Preamble(int32_t stage, const std::vector<std::string>& defines)
{
    std::string text = "#version 450\n";
    for (const std::string& define : defines)
        text += "#define " + define + " 1\n";
    if (stage == kVertexStage)
        text += "out gl_PerVertex { vec4 gl_Position; float gl_ClipDistance[1]; };\n"
                "layout(std140, binding = 0) uniform ZkVertexRegisters { vec4 zkC[256]; };\n"
                "layout(std140, binding = 2) uniform ZkDeviceValues { vec4 zkClipPlane0; };\n"
                "void zkSetPosition(vec4 position)\n"
                "{\n"
                "    gl_Position = position;\n"
                "    gl_ClipDistance[0] = dot(position, zkClipPlane0);\n"
                "}\n"
                "// Screen units (0..1 from the top-left corner) to clip space.\n"
                "vec4 zkScreenToClip(vec2 screen)\n"
                "{\n"
                "    return vec4(screen.x * 2.0 - 1.0, 1.0 - screen.y * 2.0, 0.0, 1.0);\n"
                "}\n";
    else
        text += "layout(std140, binding = 1) uniform ZkPixelRegisters { vec4 zkC[224]; };\n"
                "layout(location = 0) out vec4 zkOutColor;\n"
                "void zkWriteColor(vec4 colour);\n"
                "float zkLuminance(vec3 colour)\n"
                "{\n"
                "    return dot(colour, vec3(0.299, 0.587, 0.114));\n"
                "}\n";
    return text;
}

// ---- manifests -------------------------------------------------------------------

struct SPassSource
{
    int32_t vertexType;
    std::string vertexEntry;
    std::string pixelEntry;
};

struct STechniqueSource
{
    std::string name;
    std::vector<SPassSource> passes; // in vertex-type order
};

bool SameNameNoCase(std::string_view a, const char16_t* b)
{
    const std::u16string_view wide(b);
    if (a.size() != wide.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char16_t x = static_cast<unsigned char>(a[i]), y = wide[i];
        x = x >= u'a' && x <= u'z' ? x - 32 : x;
        y = y >= u'a' && y <= u'z' ? y - 32 : y;
        if (x != y)
            return false;
    }
    return true;
}

bool ReadManifest(const std::string& text, const std::string& file, std::vector<STechniqueSource>& out,
                  std::string& errors)
{
    A2Array<C2CfgLoader::CSection> sections;
    C2CfgLoader::ParseSections(reinterpret_cast<const uint8_t*>(text.data()), text.size(), sections, true);
    bool ok = true;
    std::set<std::string> names;
    for (const C2CfgLoader::CSection& section : sections)
    {
        STechniqueSource technique;
        technique.name = Narrow(section.m_name);
        if (!names.insert(technique.name).second)
        {
            errors += file + ": technique " + technique.name + " given twice\n";
            ok = false;
        }
        if (section.m_children.GetCount() > 0)
        {
            errors += file + ": technique " + technique.name + " holds a section\n";
            ok = false;
        }
        std::vector<std::pair<std::string, std::vector<std::string>>> lines;
        for (const C2CfgLoader::CSection::SSectionLine& line : section.m_lines)
        {
            std::vector<std::string> values;
            for (const C2String& value : line.values)
                values.push_back(std::string(Trim(Narrow(value))));
            lines.emplace_back(Narrow(line.key), values);
        }
        for (size_t i = 0; i < lines.size(); ++i)
        {
            const auto& [passName, values] = lines[i];
            bool known = false;
            for (int32_t type = 0; type < VITX_COUNT; ++type)
                known = known || SameNameNoCase(passName, GetVertexTypeName(type));
            bool repeated = false;
            for (size_t k = 0; k < i; ++k)
                repeated = repeated || SameNameNoCase(passName, Utf8ToUtf16(lines[k].first).c_str());
            if (!known || repeated || values.size() != 2 || !IsIdentifier(values[0]) || !IsIdentifier(values[1]))
            {
                errors += file + ": technique " + technique.name + ": pass " + passName +
                          (!known ? " names no vertex type" : repeated ? " given twice" : " wants a vertex and a pixel entry") +
                          "\n";
                ok = false;
            }
        }
        // Passes by vertex type: a name of two types (the packed atlas types) gives a pass for each.
        for (int32_t type = 0; type < VITX_COUNT; ++type)
            for (const auto& [passName, values] : lines)
                if (values.size() == 2 && SameNameNoCase(passName, GetVertexTypeName(type)))
                {
                    technique.passes.push_back({type, values[0], values[1]});
                    break;
                }
        out.push_back(std::move(technique));
    }
    if (out.empty())
    {
        errors += file + ": no technique\n";
        ok = false;
    }
    return ok;
}

bool WriteText(const C2String& path, const std::string& text, std::string& errors)
{
    if (WriteFileAtomic(ViewOf(path), text.data(), text.size()))
        return true;
    errors += "cannot write " + Narrow(path) + "\n";
    return false;
}

struct SBuildContext
{
    C2String sourceRoot;
    C2String outputRoot;
    std::set<std::string> globalSamplers;
    std::map<std::string, std::string> bodies; // entry -> body text
    std::string errors;
};

bool LoadBody(SBuildContext& context, const std::string& entry, std::string& body);

// A body with its ZK_INCLUDE lines replaced by the files they name.
bool LoadExpandedBody(SBuildContext& context, const std::string& entry, std::string& body)
{
    std::string text;
    if (!LoadBody(context, entry, text))
        return false;
    std::string error;
    const bool ok = ExpandShaderIncludes(
        text,
        [&context](const std::string& name, std::string& out) { return LoadBody(context, name, out); }, body,
        error);
    if (!ok)
        context.errors += entry + ": " + error + "\n";
    return ok;
}

bool LoadBody(SBuildContext& context, const std::string& entry, std::string& body)
{
    const auto found = context.bodies.find(entry);
    if (found != context.bodies.end())
    {
        body = found->second;
        return true;
    }
    if (!ReadWholeFile(context.sourceRoot + u"GLSL\\" + Wide(entry) + u".glsl", body))
    {
        context.errors += "no body for " + entry + " (GLSL\\" + entry + ".glsl)\n";
        return false;
    }
    context.bodies[entry] = body;
    return true;
}

bool CheckSamplers(SBuildContext& context, const std::string& program, const SShaderProgramText& text)
{
    bool ok = true;
    for (const SShaderParameterDesc& param : text.parameters)
        if (param.Kind >= 3 && param.Kind <= 7 && !context.globalSamplers.count(Narrow(param.Name)))
        {
            context.errors += program + ": sampler " + Narrow(param.Name) + " is not in Globals.fx\n";
            ok = false;
        }
    return ok;
}

bool BuildGroup(SBuildContext& context, const SGroupSource& source, const C2String& groupFile)
{
    const std::string file = Narrow(C2String(source.source));
    std::string manifest;
    if (!ReadWholeFile(context.sourceRoot + source.source, manifest))
    {
        context.errors += "no technique file " + file + "\n";
        return false;
    }
    std::vector<STechniqueSource> techniques;
    if (!ReadManifest(manifest, file, techniques, context.errors))
        return false;

    std::vector<std::string> defines = {"DX9", "APPLYGAMMA", "ALPHATEST_BY_SHADER"};
    defines.insert(defines.end(), source.defines.begin(), source.defines.end());

    const C2String stem = groupFile.Left(groupFile.GetLength() - 3); // ".fx"
    const C2String folder = context.outputRoot + stem;
    if (CreateDirectory(ViewOf(folder)) == CreateDirResult::Failed)
    {
        context.errors += "cannot make " + Narrow(folder) + "\n";
        return false;
    }

    bool ok = true;
    std::map<std::string, std::string> programs; // program name -> text
    std::map<std::string, SShaderProgramText> generated;
    std::set<std::string> vertexEntries, pixelEntries;
    {
        C2QZSDDataIO descriptor(context.outputRoot + stem + u".QZSD", false);
        for (const STechniqueSource& technique : techniques)
        {
            const C2String name = Wide(technique.name);
            const uint32_t key = HashName(UnitsOf(name));
            descriptor.AddTechnique(name, key);
            for (const SPassSource& pass : technique.passes)
            {
                vertexEntries.insert(pass.vertexEntry);
                pixelEntries.insert(pass.pixelEntry);
                const std::string vertexName = pass.vertexEntry + "_" + Narrow(C2String(GetVertexTypeName(pass.vertexType)));
                A2Array<SShaderParameterDesc> parameters;
                // A program serves many passes: each is generated and checked once per group.
                auto vertexFound = generated.find(vertexName);
                auto pixelFound = generated.find(pass.pixelEntry);
                if (vertexFound == generated.end() || pixelFound == generated.end())
                {
                    std::string vertexBody, pixelBody, error;
                    SShaderProgramText vertexMade, pixelMade;
                    if (!LoadExpandedBody(context, pass.vertexEntry, vertexBody) ||
                        !LoadExpandedBody(context, pass.pixelEntry, pixelBody))
                    {
                        ok = false;
                        continue;
                    }
                    if (!GenerateShaderProgram(kVertexStage, vertexBody, defines, pass.vertexType, vertexMade, error) ||
                        !GenerateShaderProgram(kPixelStage, pixelBody, defines, VITX_COUNT, pixelMade, error))
                    {
                        context.errors += file + ": " + technique.name + ": " + error + "\n";
                        ok = false;
                        continue;
                    }
                    ok = CheckSamplers(context, vertexName, vertexMade) && ok;
                    ok = CheckSamplers(context, pass.pixelEntry, pixelMade) && ok;
                    programs[vertexName] = vertexMade.text;
                    programs[pass.pixelEntry] = pixelMade.text;
                    vertexFound = generated.insert_or_assign(vertexName, std::move(vertexMade)).first;
                    pixelFound = generated.insert_or_assign(pass.pixelEntry, std::move(pixelMade)).first;
                }
                const SShaderProgramText& vertex = vertexFound->second;
                const SShaderProgramText& pixel = pixelFound->second;
                for (const SShaderParameterDesc& param : vertex.parameters)
                    parameters.Add(param);
                for (const SShaderParameterDesc& param : pixel.parameters)
                    parameters.Add(param);
                descriptor.AddPass(key, pass.vertexType, Wide(vertexName) + u".vs9", Wide(pass.pixelEntry) + u".ps9",
                                   parameters);
            }
        }
    }
    for (const std::string& entry : vertexEntries)
        if (pixelEntries.count(entry))
        {
            context.errors += file + ": " + entry + " is both a vertex and a pixel entry\n";
            ok = false;
        }
    for (const auto& [name, text] : programs)
        ok = WriteText(folder + u"\\" + Wide(name) + u".bin", text, context.errors) && ok;
    // What an earlier build left and this one did not write would be loaded by nobody but confuse readers.
    for (const DirEntry& entry : ListDirectory(ViewOf(folder), u"*.bin"))
    {
        const std::string name = Utf16ToUtf8(entry.name);
        if (!entry.isDirectory && !programs.count(name.substr(0, name.size() - 4)))
            DeleteFile(ViewOf(folder + u"\\" + C2String(entry.name.c_str())));
    }
    return ok;
}
} // namespace

namespace
{
constexpr int kShaderIncludeDepth = 8;

bool ExpandShaderIncludesAt(std::string_view text, const ShaderIncludeLoader& load, int depth,
                            std::set<std::string>& included, std::string& out, std::string& error)
{
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        std::vector<std::string_view> args;
        const std::string_view trimmed = Trim(line);
        if (trimmed.substr(0, 10) != "ZK_INCLUDE")
        {
            out.append(line);
            out += '\n';
            continue;
        }
        if (!MarkerArguments(trimmed, "ZK_INCLUDE(", args) || args.size() != 1 || !IsIdentifier(args[0]))
        {
            error = "bad include: " + std::string(trimmed);
            return false;
        }
        const std::string name(args[0]);
        // Each file once per program, as a header with a guard would be.
        if (!included.insert(name).second)
            continue;
        if (depth >= kShaderIncludeDepth)
        {
            error = "includes nested too deep at " + name;
            return false;
        }
        std::string body;
        if (!load(name, body))
        {
            error = "no file for include " + name;
            return false;
        }
        if (!ExpandShaderIncludesAt(body, load, depth + 1, included, out, error))
            return false;
    }
    return true;
}
} // namespace

bool ExpandShaderIncludes(std::string_view body, const ShaderIncludeLoader& load, std::string& out,
                          std::string& error)
{
    out.clear();
    std::set<std::string> included;
    return ExpandShaderIncludesAt(body, load, 0, included, out, error);
}

bool GenerateShaderProgram(int32_t stage, std::string_view body, const std::vector<std::string>& defines,
                           int32_t vertexType, SShaderProgramText& out, std::string& error)
{
    out = SShaderProgramText();
    const bool vertex = stage == kVertexStage;
    const int32_t registerLimit = vertex ? kVertexRegisterCount : kPixelRegisterCount;
    const int32_t samplerLimit = vertex ? kVertexSamplerCount : kPixelSamplerCount;
    int32_t nextRegister = 0, nextSampler = 0;
    std::set<std::string> declared;
    std::string text = Preamble(stage, defines);
    if (vertex)
    {
        if (vertexType < 0 || vertexType >= VITX_COUNT)
        {
            error = "no vertex type";
            return false;
        }
        text += "// Inputs of " + Narrow(C2String(GetVertexTypeName(vertexType))) + "\n" + VertexInputs(vertexType);
    }
    text += "// Parameters and body\n";
    size_t pos = 0;
    while (pos < body.size())
    {
        size_t end = body.find('\n', pos);
        if (end == std::string_view::npos)
            end = body.size();
        std::string_view line = body.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos = end + 1;
        const std::string_view trimmed = Trim(line);
        std::vector<std::string_view> args;
        if (trimmed.substr(0, 3) != "ZK_")
        {
            text.append(line);
            text += '\n';
            continue;
        }
        const bool isParam = MarkerArguments(trimmed, "ZK_PARAM(", args);
        const bool is2D = !isParam && MarkerArguments(trimmed, "ZK_SAMPLER2D(", args);
        const bool isCube = !isParam && !is2D && MarkerArguments(trimmed, "ZK_SAMPLERCUBE(", args);
        if (!isParam && !is2D && !isCube)
        {
            if (trimmed.substr(0, 8) == "ZK_PARAM" || trimmed.substr(0, 10) == "ZK_SAMPLER")
            {
                error = "bad marker: " + std::string(trimmed);
                return false;
            }
            // Other ZK_ names are the generated helpers, used in code.
            text.append(line);
            text += '\n';
            continue;
        }
        const std::string name(isParam ? (args.size() == 2 ? args[1] : std::string_view()) : args[0]);
        if ((isParam && args.size() != 2) || (!isParam && args.size() != 1) || !IsIdentifier(name) ||
            name == "g_fAlphaRef" || !declared.insert(name).second)
        {
            error = "bad or repeated marker: " + std::string(trimmed);
            return false;
        }
        if (!isParam)
        {
            if (nextSampler >= samplerLimit)
            {
                error = "too many samplers at " + name;
                return false;
            }
            const int32_t unit = nextSampler++;
            const int32_t binding = vertex ? kVertexSamplerUnitBase + unit : unit;
            text += "layout(binding = " + std::to_string(binding) + ") uniform " +
                    (is2D ? "sampler2D " : "samplerCube ") + name + ";\n";
            out.parameters.Add(Describe(name, stage, is2D ? 5 : 7, is2D ? 13 : 15, 1, 1, -1, unit));
            continue;
        }
        std::string_view typeName = args[0];
        int32_t count = 0;
        const size_t bracket = typeName.find('[');
        if (bracket != std::string_view::npos)
        {
            const std::string_view digits = typeName.substr(bracket + 1, typeName.size() - bracket - 2);
            const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), count);
            if (typeName.back() != ']' || parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() ||
                count < 1 || count > 255)
            {
                error = "bad array size: " + std::string(trimmed);
                return false;
            }
            typeName = Trim(typeName.substr(0, bracket));
        }
        const SParamType* type = nullptr;
        for (const SParamType& candidate : kParamTypes)
            if (candidate.name == typeName)
                type = &candidate;
        if (type == nullptr || (count > 0 && type->kind != 2))
        {
            error = "unknown parameter type: " + std::string(trimmed);
            return false;
        }
        const int32_t registers =
            count == 0 ? type->registers : (type->components == 1 ? (count + 3) / 4 : count * type->registers);
        if (nextRegister + registers > registerLimit)
        {
            error = "out of registers at " + name;
            return false;
        }
        text += ConstantAccessor(*type, name, nextRegister, count) + "\n";
        out.parameters.Add(Describe(name, stage, type->kind, count > 0 ? 16 : type->type, type->components,
                                    static_cast<uint8_t>(count > 0 ? count : 1), nextRegister, -1));
        nextRegister += registers;
    }
    if (!vertex)
    {
        if (nextRegister + 1 > registerLimit)
        {
            error = "out of registers at g_fAlphaRef";
            return false;
        }
        // The device's shader alpha test: below the reference nothing is written.
        text += "#define g_fAlphaRef (" + Register(nextRegister) + ".x)\n"
                "void zkWriteColor(vec4 colour)\n"
                "{\n"
                "    if (colour.a < g_fAlphaRef)\n"
                "        discard;\n"
                "    zkOutColor = colour;\n"
                "}\n";
        out.parameters.Add(Describe("g_fAlphaRef", stage, 2, 2, 1, 1, nextRegister, -1));
    }
    out.text = std::move(text);
    return true;
}

bool BuildShaders(const C2String& sourceRoot, const C2String& outputRoot, std::string* errors)
{
    SBuildContext context;
    context.sourceRoot = sourceRoot;
    context.outputRoot = outputRoot;
    bool ok = true;
    // Each folder of the output path in turn: the shader folders are often new.
    for (int32_t i = 1; i < outputRoot.GetLength(); ++i)
        if (outputRoot.GetAt(i) == u'\\')
            CreateDirectory(ViewOf(outputRoot.Left(i)));

    std::string globalsText;
    if (!ReadWholeFile(sourceRoot + u"DX9\\Globals.fx", globalsText))
    {
        context.errors += "no DX9\\Globals.fx\n";
        ok = false;
    }
    else
    {
        C2QZSDDataIO globals(outputRoot + u"Globals.QZSD", false);
        for (const SShaderSamplerDesc& sampler : ScanGlobalSamplers(globalsText))
        {
            globals.AddSampler(sampler);
            context.globalSamplers.insert(Narrow(sampler.Name));
        }
    }
    std::vector<C2String> groupFiles;
    for (int32_t group = 0; group < CDevice::kGroupCount; ++group)
        if (CDevice::IsGroupLoaded(group))
        {
            groupFiles.emplace_back(CDevice::GetGroupFileName(group));
            ok = BuildGroup(context, GroupSources()[static_cast<size_t>(group)], groupFiles.back()) && ok;
        }
    for (const SGroupSource& source : StandaloneGroupSources())
    {
        groupFiles.emplace_back(source.source);
        ok = BuildGroup(context, source, groupFiles.back()) && ok;
    }
    for (const C2String& groupFile : groupFiles)
    {
        const C2String stem = groupFile.Left(groupFile.GetLength() - 3);
        if (!FileExists(ViewOf(outputRoot + stem + u".QZSD")))
        {
            context.errors += "cannot write " + Narrow(outputRoot + stem) + ".QZSD\n";
            ok = false;
        }
    }
    if (errors)
        *errors = context.errors;
    return ok && context.errors.empty();
}
