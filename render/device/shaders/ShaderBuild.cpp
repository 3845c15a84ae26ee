/*
 * Turns technique files and GLSL shader bodies into program texts and the ".QZSD" descriptors that
 * list each technique's passes and parameters. A run goes file by file: PlanGroup reads the
 * technique list and generates each program once in memory, then EmitGroup writes the programs and
 * the descriptor. Parameters reach the descriptor by a detour: they are written as "//var" lines
 * of a temporary listing and read back by ReflectProgramParameters, so writer and reader must keep
 * one line format. SBuildContext is shared through a run and holds the body cache, the sampler
 * names and the error text. Faults are mostly collected there instead of ending the run, and an
 * error text that is still empty at the end means success.
 */
#include "render/device/shaders/ShaderBuild.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "platform/D3D9Device.h"
#include "platform/DebugOutput.h"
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
// These two values also go into the Stage of each parameter description. Most tests here compare
// with kVertexStage alone, so another value is handled as a pixel program.
constexpr int32_t kVertexStage = 0;
constexpr int32_t kPixelStage = 2;
// Both limits must equal the zkC array sizes that Preamble writes into the uniform blocks (256 and
// 224); a larger limit would hand out registers the block does not have.
constexpr int32_t kVertexRegisterCount = 256;
constexpr int32_t kPixelRegisterCount = 224;
// Vertex samplers are bound above the sixteen pixel units, so the two stages never share a
// binding: vertex units 0..3 become bindings 16..19, pixel units 0..15 keep their number.
constexpr int32_t kVertexSamplerUnitBase = 16;
constexpr int32_t kVertexSamplerCount = 4;
constexpr int32_t kPixelSamplerCount = 16;

// Source file and definitions of each shader group, in the device's group order.
struct SGroupSource
{
    const char16_t* source;
    std::vector<std::string> defines;
};

// The group number is used directly as an index by BuildEveryTechniqueFile and
// GenerateGroupPrograms, so the list needs an entry for each number below CDevice::kGroupCount,
// and moving an entry changes which group it builds. The four "Standard.fx" entries differ by
// their definitions alone.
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

// False means that the file did not open; an empty file is a success with empty text.
bool ReadWholeFile(const C2String& path, std::string& out)
{
    File file;
    if (!file.Open(ViewOf(path)))
        return false;
    out.resize(static_cast<size_t>(file.Size()));
    // The buffer is first sized by the file's length and then cut to the bytes really read, so a
    // short read leaves no zero bytes at the end.
    out.resize(file.Read(out.data(), out.size()));
    return true;
}

// Blank means any byte up to the space, so tabs and carriage returns go too. The cast matters
// where char is signed: UTF-8 bytes from 0x80 up would be negative and be cut off as blanks. The
// result is a view into the argument and must not outlive it.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// Plain ASCII letters, digits and underscores, whatever the locale. Entry and include names are
// checked with this before they become part of a file name, which keeps separators and dots out of
// them.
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
    // Kind and type are the numbers stored in SShaderParameterDesc; components counts the floats
    // of one value.
    int32_t kind;
    int32_t type;
    uint8_t components;
    // Whole four-float registers taken by one value outside an array: a float takes one to itself,
    // a float4x4 takes four.
    int32_t registers;
};

// The kind, type and components of a word must agree with its row in kListingTypes, because the
// descriptor gets the values read back from the listing and not the ones given here.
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
    // Each parameter becomes a macro over the register array zkC, so a body uses the name as if it
    // were a variable. An array becomes a macro with an argument and is written name(i) in the
    // body, not name[i].
    const std::string base = std::to_string(r);
    if (count > 0)
    {
        // Float arrays are packed four to a register. With base 10, element 5 is zkC[10 + 5 / 4][5
        // % 4], that is the second component of zkC[11]. GenerateShaderProgram counts registers by
        // the same packing.
        if (type.name == "float")
            return "#define " + name + "(i) (zkC[" + base + " + (i) / 4][(i) % 4])";
        if (type.name == "float4")
            return "#define " + name + "(i) (zkC[" + base + " + (i)])";
        std::string m = "#define " + name + "(i) mat4(";
        for (int k = 0; k < 4; ++k)
            m += std::string(k ? ", " : "") + "zkC[" + base + " + 4 * (i) + " + std::to_string(k) + "]";
        return m + ")";
    }
    // The registers hold floats, so a bool is a comparison with zero and an int is a conversion of
    // the first component.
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
    // GLSL's mat4 takes its arguments as columns, so the first register becomes column 0 of the
    // matrix.
    return "#define " + name + " mat4(" + Register(r) + ", " + Register(r + 1) + ", " + Register(r + 2) + ", " +
           Register(r + 3) + ")";
}

// Constants are described with unit -1 and samplers with register -1; the field that does not
// apply is thus never a valid number.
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
    // The marker is passed with its opening bracket. For "ZK_PARAM(float4, tint)" and the marker
    // "ZK_PARAM(" the arguments are "float4" and "tint", as views into the line. When the line
    // does not fit, args is left as it was, which lets the caller try several markers in turn.
    if (line.substr(0, marker.size()) != marker)
        return false;
    std::string_view rest = line.substr(marker.size());
    // The first closing bracket ends the arguments, and nothing but blanks may follow: a semicolon
    // or a comment after the marker makes the line fail.
    const size_t close = rest.find(')');
    if (close == std::string_view::npos || !Trim(rest.substr(close + 1)).empty())
        return false;
    rest = rest.substr(0, close);
    args.clear();
    while (true)
    {
        const size_t comma = rest.find(',');
        // Empty arguments are kept, so a fitting line gives at least one: "NAME()" yields a single
        // empty string. Callers may therefore read args[0] without a size check.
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
    // The sixteen locations are 0 to 3 for the first four usages, 4 to 11 for texture coordinates,
    // 12 and 13 for binormal and tangent, 14 and 15 for colours; TEXCOORD 3 lands on 7, for
    // example. An unsupported usage or index gives -1, and the name may have been set by then, so
    // the location has to be tested first.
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

// Chooses by the number of components, not by storage: shorts and half floats arrive in the shader
// as floats. Types not named here, D3DCOLOR among them, are declared as vec4.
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

// Builds the input declarations of one vertex type, followed by macros that tell a body which
// inputs exist. A body shared by several vertex types can test these with #ifdef.
std::string VertexInputs(int32_t vertexType)
{
    const D3DVERTEXELEMENT9* elements = nullptr;
    GetVertexTypeDesc(vertexType, &elements, nullptr, nullptr);
    std::string text, facts, rows;
    // Stream 0xFF marks the end element of a D3D9 declaration. The test for null covers a vertex
    // type that yields no elements.
    for (const D3DVERTEXELEMENT9* e = elements; e && e->Stream != 0xFF; ++e)
    {
        std::string name;
        const int32_t location = InputLocation(e->Usage, e->UsageIndex, name);
        // An element without a location in the GL back-end is left out silently; a body that uses
        // it will not find its name declared.
        if (location < 0)
            continue;
        text += "layout(location = " + std::to_string(location) + ") in " + InputType(e->Type) + " " + name + ";\n";
        // The instance stream's rows are no vertex data: a body finds them by ZK_INSTANCE_ROWS alone.
        if (e->Stream != 0)
        {
            // Rows are still declared as inputs above, but get no ZK_INPUT_ macro. Their names are
            // joined by commas in declaration order, so the macro can stand as an argument list,
            // for instance of a mat4.
            rows += (rows.empty() ? "" : ", ") + name;
            continue;
        }
        facts += "#define ZK_INPUT_" + name + " 1\n";
        // A D3DCOLOR input is declared vec4 like a true four-float one; this macro lets a body
        // tell the two apart.
        if (e->Type == D3DDECLTYPE_D3DCOLOR)
            facts += "#define ZK_PACKED_" + name + " 1\n";
    }
    // The parts of the type's name ("VITX_P3_W2_I_N_T1_INST": ZK_VT_P3, ZK_VT_W2, ...) tell a
    // body what the vertices are: skinned, instanced, with a second UV set or a lightmap atlas.
    const std::string typeName = Narrow(C2String(GetVertexTypeName(vertexType)));
    // The search starts at the first underscore, which drops the prefix before it. Each turn takes
    // the text up to the next underscore; at the last part end is npos, which serves both as the
    // "rest of the text" length and as the loop's end.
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
    // GLSL wants #version before anything but blanks and comments, so the definitions can only
    // follow it.
    std::string text = "#version 450\n";
    // "NAME=VALUE" defines NAME as VALUE; a bare name is 1.
    for (const std::string& define : defines)
    {
        // Only the first "=" separates name and value: "MODE=2" becomes "#define MODE 2", and
        // "FORWARD" becomes "#define FORWARD 1".
        const size_t equals = define.find('=');
        text += "#define " + (equals == std::string::npos ? define + " 1" : define.substr(0, equals) + " " +
                                                                              define.substr(equals + 1)) +
                "\n";
    }
    // Each stage has its own block of registers, binding 0 for vertex and 1 for pixel programs. A
    // vertex body should set its position through zkSetPosition, which writes the clip distance
    // along with it. zkScreenToClip flips the vertical axis: (0.25, 0.25) becomes (-0.5, 0.5).
    // zkWriteColor is just declared for pixel programs here; GenerateShaderProgram defines it
    // behind the body, once the register of its alpha reference is known.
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
    // The number of the vertex type, not its name, since two types may have the same name.
    int32_t vertexType;
    // Entries name body files below "GLSL\"; a pass without a pixel program has an empty
    // pixelEntry.
    std::string vertexEntry;
    std::string pixelEntry;
};

struct STechniqueSource
{
    std::string name;
    std::vector<SPassSource> passes; // in vertex-type order
};

// Folds the case of ASCII letters alone. The lengths are compared as bytes against UTF-16 units,
// which fits the plain ASCII names of the vertex types.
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

// A section is a technique and each of its lines a pass: the key names the vertex type, the values
// name the vertex entry and the optional pixel entry. Faults are collected across the whole file
// so that one run shows them together. The output is filled even when the result is false, so the
// caller must go by the result.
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
        // Technique names are compared with their case, unlike the pass names below.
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
            // Trim returns a view into the temporary string that Narrow made, so the copy has to
            // be taken within this same expression.
            for (const C2String& value : line.values)
                values.push_back(std::string(Trim(Narrow(value))));
            lines.emplace_back(Narrow(line.key), values);
        }
        // Each line is compared with the earlier ones, so the second of two equal passes is the
        // one reported.
        for (size_t i = 0; i < lines.size(); ++i)
        {
            const auto& [passName, values] = lines[i];
            bool known = false;
            for (int32_t type = 0; type < VITX_COUNT; ++type)
                known = known || SameNameNoCase(passName, GetVertexTypeName(type));
            bool repeated = false;
            for (size_t k = 0; k < i; ++k)
                repeated = repeated || SameNameNoCase(passName, Utf8ToUtf16(lines[k].first).c_str());
            // A pass may have a vertex program alone: its pixel shader name stays empty.
            const bool entries = (values.size() == 1 || values.size() == 2) && IsIdentifier(values[0]) &&
                                 (values.size() == 1 || IsIdentifier(values[1]));
            // One message per line, the first that applies: an unknown vertex type is told before
            // a repetition, and a repetition before wrong entries.
            if (!known || repeated || !entries)
            {
                errors += file + ": technique " + technique.name + ": pass " + passName +
                          (!known      ? " names no vertex type"
                           : repeated ? " given twice"
                                      : " wants a vertex entry and at most one pixel entry") +
                          "\n";
                ok = false;
            }
        }
        // Passes by vertex type: a name of two types (the packed atlas types) gives a pass for each.
        for (int32_t type = 0; type < VITX_COUNT; ++type)
            for (const auto& [passName, values] : lines)
                if ((values.size() == 1 || values.size() == 2) && SameNameNoCase(passName, GetVertexTypeName(type)))
                {
                    // The outer loop runs over the vertex types, so passes come out in type order
                    // whatever the order in the file. The size test before it keeps a faulty line
                    // without values from being indexed here.
                    technique.passes.push_back({type, values[0], values.size() == 2 ? values[1] : std::string()});
                    // The first line with the name is taken, so a vertex type has at most one pass
                    // in a technique.
                    break;
                }
        out.push_back(std::move(technique));
    }
    // Works as a test of this file because PlanGroup hands in a fresh, empty list.
    if (out.empty())
    {
        errors += file + ": no technique\n";
        ok = false;
    }
    return ok;
}

// A failure leaves one line in the error text, so callers that go on after it still end with a
// failed run.
bool WriteText(const C2String& path, const std::string& text, std::string& errors)
{
    if (WriteFileAtomic(ViewOf(path), text.data(), text.size()))
        return true;
    errors += "cannot write " + Narrow(path) + "\n";
    return false;
}

// Whether an output opens for loading: on disk, or in its folder's package.
bool OutputOpens(const C2String& path)
{
    if (FileExists(ViewOf(path)))
        return true;
    C2Archive archive;
    return archive.OpenRead(path, true);
}

// State of a single run, passed by reference through the planning and writing steps. It refers to
// the caller's SShaderBuildRun, which must outlive it, and reports its faults there.
struct SBuildContext
{
    explicit SBuildContext(SShaderBuildRun& r) : run(r) {}
    SShaderBuildRun& run;
    // True after the first attempt, also when the file could not be read.
    bool samplersScanned = false;
    std::set<std::string> globalSamplers;
    // Holds the texts as read, before their includes are replaced, because the same file can serve
    // as an entry and as an include.
    std::map<std::string, std::string> bodies; // entry -> body text
};

// The sampler names of "Globals.fx", read once per run and only when a file is built.
const std::set<std::string>& GlobalSamplerNames(SBuildContext& context)
{
    if (!context.samplersScanned)
    {
        // Set before the read so that a missing "Globals.fx" is tried once. The set then stays
        // empty and CheckSamplers reports each sampler it meets.
        context.samplersScanned = true;
        std::string text;
        if (ReadWholeFile(context.run.sourceRoot + u"DX9\\Globals.fx", text))
            for (const SShaderSamplerDesc& sampler : ScanGlobalSamplers(text))
                context.globalSamplers.insert(Narrow(sampler.Name));
    }
    return context.globalSamplers;
}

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
        context.run.errors += entry + ": " + error + "\n";
    return ok;
}

// Reads each body from disk once per run. A failed read is not remembered, so a later program that
// wants the same body reports it again.
bool LoadBody(SBuildContext& context, const std::string& entry, std::string& body)
{
    const auto found = context.bodies.find(entry);
    if (found != context.bodies.end())
    {
        body = found->second;
        return true;
    }
    if (!ReadWholeFile(context.run.sourceRoot + u"GLSL\\" + Wide(entry) + u".glsl", body))
    {
        context.run.errors += "no body for " + entry + " (GLSL\\" + entry + ".glsl)\n";
        return false;
    }
    context.bodies[entry] = body;
    return true;
}

// Kinds 3 to 7 are the samplers. A name missing from the global file makes the run fail in the
// end, yet the program itself still counts as made and is written.
void CheckSamplers(SBuildContext& context, const std::string& program, const SShaderProgramText& text)
{
    const std::set<std::string>& samplers = GlobalSamplerNames(context);
    for (const SShaderParameterDesc& param : text.parameters)
        if (param.Kind >= 3 && param.Kind <= 7 && !samplers.count(Narrow(param.Name)))
            context.run.errors += program + ": sampler " + Narrow(param.Name) + " is not in Globals.fx\n";
}

// ---- one technique file ----------------------------------------------------------

struct SPlannedProgram
{
    int32_t stage = kVertexStage;
    // Stays false after a load or generation fault; EmitGroup then does not write a listing from
    // the text.
    bool made = false; // generated without a fault
    SShaderProgramText text;
};

struct SBuildPlan
{
    std::vector<STechniqueSource> techniques;
    // Ordered by name, so programs are written in the same order on each run, whatever the order
    // of techniques.
    std::map<std::string, SPlannedProgram> programs; // by program name
};

// The inputs depend on the vertex type, so one entry used with two types of different names gives
// two programs, such as "Main_VITX_P3" for an entry "Main". EmitGroup uses the same name for files
// and passes, so both must come from here.
std::string VertexProgramName(const SPassSource& pass)
{
    return pass.vertexEntry + "_" + Narrow(C2String(GetVertexTypeName(pass.vertexType)));
}

void PlanProgram(SBuildContext& context, SBuildPlan& plan, const std::string& where, int32_t stage,
                 const std::string& entry, int32_t vertexType, const std::string& name,
                 const std::vector<std::string>& defines)
{
    // A program serves many passes: each is generated and checked once per file.
    const auto [found, fresh] = plan.programs.try_emplace(name);
    // An entry left by a failed attempt also ends here, so its fault is reported once and not
    // again for each pass that uses it.
    if (!fresh)
        return;
    SPlannedProgram& program = found->second;
    program.stage = stage;
    std::string body, error;
    if (!LoadExpandedBody(context, entry, body))
        return;
    // VITX_COUNT stands for "no vertex type" in pixel programs, where the generator does not look
    // at it.
    if (!GenerateShaderProgram(stage, body, defines, stage == kVertexStage ? vertexType : VITX_COUNT, program.text,
                               error))
    {
        context.run.errors += where + ": " + error + "\n";
        return;
    }
    CheckSamplers(context, name, program.text);
    program.made = true;
}

// The techniques and programs of one technique file. False when its technique list is wrong: nothing of
// the file is written then. A program with a fault is left out; its passes keep its name.
bool PlanGroup(SBuildContext& context, const C2String& sourceFile, const std::vector<std::string>& extraDefines,
               SBuildPlan& plan)
{
    const std::string file = Narrow(sourceFile);
    std::string manifest;
    if (!ReadWholeFile(context.run.sourceRoot + sourceFile, manifest))
    {
        context.run.errors += "no technique file " + file + "\n";
        return false;
    }
    if (!ReadManifest(manifest, file, plan.techniques, context.run.errors))
        return false;
    // The common definitions come first and are the same for all technique files; those of the
    // group or the caller follow.
    std::vector<std::string> defines = {"DX9", "APPLYGAMMA", "ALPHATEST_BY_SHADER"};
    defines.insert(defines.end(), extraDefines.begin(), extraDefines.end());
    std::set<std::string> vertexEntries, pixelEntries;
    for (const STechniqueSource& technique : plan.techniques)
        for (const SPassSource& pass : technique.passes)
        {
            const std::string where = file + ": " + technique.name;
            vertexEntries.insert(pass.vertexEntry);
            PlanProgram(context, plan, where, kVertexStage, pass.vertexEntry, pass.vertexType, VertexProgramName(pass),
                        defines);
            // The vertex program is planned before this test, so a pass without a pixel entry
            // still gets one.
            if (pass.pixelEntry.empty())
                continue;
            pixelEntries.insert(pass.pixelEntry);
            PlanProgram(context, plan, where, kPixelStage, pass.pixelEntry, VITX_COUNT, pass.pixelEntry, defines);
        }
    // Such an entry is reported but does not change the result, so the file is still written.
    for (const std::string& entry : vertexEntries)
        if (pixelEntries.count(entry))
            context.run.errors += file + ": " + entry + " is both a vertex and a pixel entry\n";
    return true;
}

// The program text of a listing: the listing without its leading parameter lines.
std::string ListingProgramText(const std::string& listing)
{
    size_t pos = 0;
    while (listing.compare(pos, 6, "//var ") == 0)
    {
        const size_t end = listing.find('\n', pos);
        if (end == std::string::npos)
            return std::string();
        pos = end + 1;
    }
    return listing.substr(pos);
}

// Listings, compiled programs and the descriptor of one planned file. What opens already stays as it
// is unless the run rebuilds everything; the listings are deleted at the end.
void EmitGroup(SBuildContext& context, const SBuildPlan& plan, const C2String& folder, const C2String& descriptorPath)
{
    SShaderBuildRun& run = context.run;
    if (CreateDirectory(ViewOf(folder)) == CreateDirResult::Failed)
    {
        run.errors += "cannot make " + Narrow(folder) + "\n";
        return;
    }
    // By program name; a program without a readable listing has no entry and adds no parameters to
    // its passes.
    std::map<std::string, A2Array<SShaderParameterDesc>> reflected;
    std::vector<C2String> listings;
    std::set<std::string> kept; // programs whose ".bin" stands after the run
    for (const auto& [name, program] : plan.programs)
    {
        const C2String listing = folder + u"\\" + Wide(name) + (program.stage == kVertexStage ? u".vs9" : u".ps9");
        const C2String binary = folder + u"\\" + Wide(name) + u".bin";
        std::string listingText;
        // Writes a new listing when the program was generated and there is none yet, or when
        // everything is rebuilt. In the other cases an existing listing is read, even for a
        // program that failed to generate.
        if (program.made && (run.rebuildAll || !OutputOpens(listing)))
        {
            listingText = MakeShaderListing(program.text);
            if (!WriteText(listing, listingText, run.errors))
                continue;
        }
        // Without a listing the program has no ".bin" and no parameters; its passes keep its name.
        else if (!ReadWholeFile(listing, listingText))
            continue;
        // Listings that were found are deleted at the end as well as the new ones.
        listings.push_back(listing);
        if (run.rebuildAll || !OutputOpens(binary))
        {
            // The ".bin" holds the GLSL text itself, without the parameter lines. It is taken from
            // listingText before the file is stripped below.
            const std::string code = ListingProgramText(listingText);
            // The callback is optional and merely tests the text. After a failed test the name is
            // not kept, so a full rebuild also removes the older ".bin"; the pass and its
            // parameters stay in the descriptor.
            if (run.compile && !run.compile(program.stage, code))
                run.errors += Narrow(binary) + ": the program does not compile; not written\n";
            else if (WriteText(binary, code, run.errors))
                kept.insert(name);
        }
        else
            kept.insert(name);
        // Stripping comes before reflecting and must leave the "//var" lines in place, hence
        // false.
        StripShaderListing(listing, false);
        ReflectProgramParameters(listing, reflected[name], program.stage);
    }
    {
        // The surrounding block ends the descriptor's life before the listings are deleted and
        // before BuildTechniqueFile looks for its file.
        C2QZSDDataIO descriptor(descriptorPath, false);
        for (const STechniqueSource& technique : plan.techniques)
        {
            const C2String name = Wide(technique.name);
            // Passes are attached to their technique by this hash, so AddTechnique and AddPass
            // must get the same key.
            const uint32_t key = HashName(UnitsOf(name));
            descriptor.AddTechnique(name, key);
            for (const SPassSource& pass : technique.passes)
            {
                const std::string vertexName = VertexProgramName(pass);
                A2Array<SShaderParameterDesc> parameters;
                // Vertex parameters come first, then those of the pixel program. A name used by
                // both stages appears twice and is told apart by its Stage.
                for (const std::string& program : {vertexName, pass.pixelEntry})
                    if (const auto found = reflected.find(program); !program.empty() && found != reflected.end())
                        for (const SShaderParameterDesc& param : found->second)
                            parameters.Add(param);
                // The pass names carry the listing endings ".vs9" and ".ps9" although those files
                // are deleted below and the program stands as ".bin" under the same stem.
                descriptor.AddPass(key, pass.vertexType, Wide(vertexName) + u".vs9",
                                   pass.pixelEntry.empty() ? C2String() : Wide(pass.pixelEntry) + u".ps9", parameters);
            }
        }
    }
    for (const C2String& listing : listings)
        DeleteFile(ViewOf(listing));
    if (!run.rebuildAll)
        return;
    // What an earlier build left and this one did not write would be loaded by nobody but confuse readers.
    for (const DirEntry& entry : ListDirectory(ViewOf(folder), u"*.bin"))
    {
        const std::string name = Utf16ToUtf8(entry.name);
        // The file pattern ensures that the last four characters are ".bin"; without them the name
        // compares with the program names.
        if (!entry.isDirectory && !kept.count(name.substr(0, name.size() - 4)))
            DeleteFile(ViewOf(folder + u"\\" + C2String(entry.name.c_str())));
    }
}

// One technique file from `sourceFile` (below the run's sources) into `stem` (below its outputs).
void BuildTechniqueFile(SBuildContext& context, const C2String& sourceFile, const std::vector<std::string>& defines,
                        const C2String& stem)
{
    // The descriptor stands beside the folder of its programs: stem "Static" gives "Static.QZSD"
    // and the folder "Static".
    const C2String descriptorPath = context.run.outputRoot + stem + u".QZSD";
    // An existing descriptor settles the whole technique file; the programs in its folder are not
    // looked at.
    if (!context.run.rebuildAll && OutputOpens(descriptorPath))
        return;
    SBuildPlan plan;
    if (!PlanGroup(context, sourceFile, defines, plan))
        return;
    // Reached with program faults too, so the descriptor can describe a file of which some
    // programs are missing.
    EmitGroup(context, plan, context.run.outputRoot + stem, descriptorPath);
    // The descriptor object gives no result that is used here, so the file itself is looked for.
    if (!FileExists(ViewOf(descriptorPath)))
        context.run.errors += "cannot write " + Narrow(descriptorPath) + "\n";
}

C2String GroupStem(const char16_t* groupFile)
{
    C2String stem(groupFile);
    StripExtension(stem);
    return stem;
}

// The parameter's type word in its listing line, as its marker names the type.
std::string ListingTypeWord(const SShaderParameterDesc& param)
{
    // Kinds other than 2 name their word directly; kind 2 is the float family and goes on to the
    // type. An array's type is 16, which hides the element, so the components tell it: 16 of them
    // mean type 10 (float4x4), 4 mean type 5 (float4).
    switch (param.Kind)
    {
    case 0:
        return "bool";
    case 1:
        return "int";
    case 3:
        return "sampler";
    case 4:
        return "sampler1D";
    case 5:
        return "sampler2D";
    case 6:
        return "sampler3D";
    case 7:
        return "samplerCUBE";
    default:
        break;
    }
    // An array's element: its components tell the type.
    switch (param.Type == 16 ? (param.Components == 16 ? 10 : param.Components == 4 ? 5 : 2) : param.Type)
    {
    case 3:
        return "float2";
    case 4:
        return "float3";
    case 5:
        return "float4";
    case 10:
        return "float4x4";
    default:
        return "float";
    }
}

struct SListingType
{
    // The word as it stands after "//var "; the comparison with it is exact, case included.
    std::string_view word;
    // Copied into the parameter description as they are. An array keeps this kind but gets type
    // 16.
    int32_t kind, type;
    uint8_t components;
};

// The type words of a listing line: the markers' (and the compiler's) and their GLSL names.
constexpr SListingType kListingTypes[] = {
    {"bool", 0, 0, 1},        {"int", 1, 0, 1},         {"float", 2, 2, 1},       {"float1", 2, 2, 1},
    {"float1x1", 2, 2, 1},    {"half", 2, 2, 1},        {"float2", 2, 3, 2},      {"float3", 2, 4, 3},
    {"float4", 2, 5, 4},      {"float2x2", 2, 6, 4},    {"float3x3", 2, 7, 9},    {"float3x4", 2, 8, 12},
    {"float4x3", 2, 9, 12},   {"float4x4", 2, 10, 16},  {"vec2", 2, 3, 2},        {"vec3", 2, 4, 3},
    {"vec4", 2, 5, 4},        {"mat2", 2, 6, 4},        {"mat3", 2, 7, 9},        {"mat4", 2, 10, 16},
    {"sampler", 3, 11, 1},    {"sampler1D", 4, 12, 1},  {"sampler2D", 5, 13, 1},  {"sampler3D", 6, 14, 1},
    {"samplerCUBE", 7, 15, 1}, {"samplerCube", 7, 15, 1},
};

// The digits at `pos` of `text` as a number, or `fallback` when there are none or too many.
int32_t ListingNumber(std::string_view text, size_t pos, int32_t fallback)
{
    // Keeps the start of the range from passing its end when the text stops right after the
    // bracket.
    if (pos >= text.size())
        return fallback;
    int32_t value = 0;
    // Reading ends at the first character that is no digit, so the rest of the line may follow:
    // "c[12], 4" read from position 2 gives 12.
    const auto parsed = std::from_chars(text.data() + pos, text.data() + text.size(), value);
    return parsed.ec == std::errc() ? value : fallback;
}
} // namespace

// Writes one line per parameter in front of the program, in the form that ReflectProgramParameters
// reads. A float4 "tint" at register 3 gives "//var float4 tint :  : c[3], 1 : -1 : 1", and a
// sampler on unit 0 has "texunit 0" in place of the register.
std::string MakeShaderListing(const SShaderProgramText& program)
{
    std::string listing;
    for (const SShaderParameterDesc& param : program.parameters)
    {
        std::string line = "//var " + ListingTypeWord(param) + " " + Narrow(param.Name);
        // The size is written for arrays of one element too, since the brackets are what makes the
        // reader set type 16 again.
        if (param.Type == 16)
            line += "[" + std::to_string(param.ArraySize) + "]";
        line += " :  : ";
        if (param.Kind >= 3 && param.Kind <= 7)
            line += "texunit " + std::to_string(param.TextureUnit);
        else
            line += "c[" + std::to_string(param.Register) + "], " +
                    std::to_string((static_cast<int32_t>(param.Components) * param.ArraySize + 3) / 4);
        listing += line + " : -1 : 1\n";
    }
    return listing + program.text;
}

// Removes comment lines from a listing in place. An unreadable file is left alone without a word.
void StripShaderListing(const C2String& path, bool dropAllComments)
{
    std::string text;
    if (!ReadWholeFile(path, text))
        return;
    std::string kept;
    size_t pos = 0;
    while (pos < text.size())
    {
        // A line may end in CR, LF or both; the pair is consumed as one ending. The kept lines are
        // all written back with CR LF.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + pos, end - pos);
        pos = end;
        if (pos < text.size() && text[pos] == '\r')
            ++pos;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
        // The compiler's variable lines hold the registers the reflection reads.
        const bool variable = line.size() > 4 && line.substr(2, 3) == "var" &&
                              (line.find('$', 1) != std::string_view::npos ||
                               line.find("c[", 1) != std::string_view::npos ||
                               line.find("texunit", 1) != std::string_view::npos);
        // Looks at the first character alone, so an indented comment stays, as does one behind
        // code. With dropAllComments the parameter lines go too, and nothing is left to reflect.
        if (!line.empty() && line[0] == '/' && (dropAllComments || !variable))
            continue;
        kept.append(line);
        kept += "\r\n";
    }
    std::string ignored;
    WriteText(path, kept, ignored);
}

// Adds the parameters found in a listing to the array without clearing it. A line that does not
// fit is skipped, not reported.
void ReflectProgramParameters(const C2String& listingPath, A2Array<SShaderParameterDesc>& parameters, int32_t stage)
{
    std::string text;
    if (!ReadWholeFile(listingPath, text))
        return;
    C2String folder, file;
    SplitPath(listingPath, folder, file);
    StripExtension(file);
    const std::string stem = Narrow(file);
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        // The test is for the very start of the line, so lines of the program itself do not match
        // unless they begin that way.
        if (line.substr(0, 6) != "//var ")
            continue;
        // "//var <type> <name>[<count>] : <semantic> : c[<register>], <registers> : ..." or "... : texunit <unit> : ..."
        line.remove_prefix(6);
        const size_t typeEnd = line.find(' ');
        if (typeEnd == std::string_view::npos)
            continue;
        const std::string_view word = line.substr(0, typeEnd);
        const size_t nameStart = line.find_first_not_of(' ', typeEnd);
        if (nameStart == std::string_view::npos)
            continue;
        // The carriage return is among the ends because lines are split at the line feed alone,
        // while StripShaderListing writes CR LF.
        const size_t nameEnd = line.find_first_of(" :\r", nameStart);
        std::string_view name = line.substr(nameStart, nameEnd == std::string_view::npos ? nameEnd : nameEnd - nameStart);
        // The register is searched in this remainder and not in the whole line: in an array named
        // "misc[4]" the name itself contains "c[".
        const std::string_view rest = nameEnd == std::string_view::npos ? std::string_view() : line.substr(nameEnd);
        int32_t arraySize = 1;
        bool array = false;
        if (const size_t bracket = name.find('['); bracket != std::string_view::npos)
        {
            // An unreadable size gives 0, which the check below rejects.
            arraySize = ListingNumber(name, bracket + 1, 0);
            array = true;
            name = name.substr(0, bracket);
        }
        // A variable called like the program is no parameter. Sizes end at 255 because ArraySize
        // is a single byte.
        if (name.empty() || name == stem || arraySize < 1 || arraySize > 255)
            continue;
        SShaderParameterDesc desc;
        desc.Name = Wide(name);
        desc.Stage = stage;
        // Kind 8 with type 17 remains for a type word that the table does not know; such a
        // parameter is still added.
        desc.Kind = 8;
        desc.Type = 17;
        desc.Components = 1;
        for (const SListingType& type : kListingTypes)
            if (type.word == word)
            {
                desc.Kind = type.kind;
                desc.Type = type.type;
                desc.Components = type.components;
            }
        // Kind and components stay those of the element. "//var float weights[5] :  : c[10], 2 :
        // -1 : 1" gives kind 2, type 16, components 1, size 5 and register 10.
        if (array)
            desc.Type = 16;
        desc.ArraySize = static_cast<uint8_t>(arraySize);
        desc.Register = -1;
        desc.TextureUnit = -1;
        // Kinds up to 2 are constants and want a register. The others, an unknown type included,
        // get a texture unit, which is 0 when the line names none.
        if (desc.Kind <= 2)
        {
            const size_t reg = rest.find("c[");
            if (reg != std::string_view::npos)
                desc.Register = ListingNumber(rest, reg + 2, -1);
        }
        else
        {
            desc.TextureUnit = 0;
            const size_t unit = rest.find("texunit");
            if (unit != std::string_view::npos)
            {
                // Seven characters past the start is the end of the word "texunit"; the blanks
                // before the number are skipped.
                const size_t digits = rest.find_first_not_of(' ', unit + 7);
                desc.TextureUnit = digits == std::string_view::npos ? 0 : ListingNumber(rest, digits, 0);
            }
        }
        parameters.Add(desc);
    }
}

namespace
{
} // namespace

namespace
{
// The body itself is depth 0, so a chain of eight nested files is allowed and the ninth fails.
constexpr int kShaderIncludeDepth = 8;

// Appends to the shared output, so an included text lands exactly where its line stood. The set of
// names is shared as well, down through all levels.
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
        // Whatever begins with this word must be a proper include; a misspelt one is an error and
        // does not slip through into the program. Other lines are copied with their blanks.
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
    // After a failure the output holds what was expanded up to the bad line, so it should be used
    // only when the result is true.
    out.clear();
    std::set<std::string> included;
    return ExpandShaderIncludesAt(body, load, 0, included, out, error);
}

// Goes through the body once, top to bottom. Marker lines are replaced by a declaration or a macro
// and the rest is copied. Registers and sampler units are handed out in the order of the markers,
// so moving a marker renumbers the parameters after it. On failure out.text stays empty, though
// parameters found before the fault may already be in the list.
bool GenerateShaderProgram(int32_t stage, std::string_view body, const std::vector<std::string>& defines,
                           int32_t vertexType, SShaderProgramText& out, std::string& error)
{
    out = SShaderProgramText();
    const bool vertex = stage == kVertexStage;
    const int32_t registerLimit = vertex ? kVertexRegisterCount : kPixelRegisterCount;
    const int32_t samplerLimit = vertex ? kVertexSamplerCount : kPixelSamplerCount;
    int32_t nextRegister = 0, nextSampler = 0;
    // Parameters and samplers share one set of names, so a sampler cannot repeat the name of a
    // constant.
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
        // Carriage returns are dropped so that the generated text has plain line feeds throughout.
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
        // The three tests are chained because args must keep the arguments of the marker that
        // fitted; a marker that does not fit leaves them untouched.
        const bool isParam = MarkerArguments(trimmed, "ZK_PARAM(", args);
        const bool is2D = !isParam && MarkerArguments(trimmed, "ZK_SAMPLER2D(", args);
        const bool isCube = !isParam && !is2D && MarkerArguments(trimmed, "ZK_SAMPLERCUBE(", args);
        if (!isParam && !is2D && !isCube)
        {
            // A marker that is nearly right, such as "ZK_PARAM(float, x);" with its semicolon,
            // ends in an error here instead of reaching the GLSL compiler as code.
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
        // With a wrong number of parameter arguments the name is empty, and the next check refuses
        // it.
        const std::string name(isParam ? (args.size() == 2 ? args[1] : std::string_view()) : args[0]);
        // The name is entered into the set last, after the other tests have passed. "g_fAlphaRef"
        // is reserved in both stages because the pixel programs get it added at the end.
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
            // The description keeps the unit counted from 0 and the GLSL text gets the shifted
            // binding: the second vertex sampler has unit 1 and binding 17.
            const int32_t binding = vertex ? kVertexSamplerUnitBase + unit : unit;
            text += "layout(binding = " + std::to_string(binding) + ") uniform " +
                    (is2D ? "sampler2D " : "samplerCube ") + name + ";\n";
            // The pairs 5 and 13, 7 and 15 are the kind and type of the sampler2D and samplerCUBE
            // rows in kListingTypes.
            out.parameters.Add(Describe(name, stage, is2D ? 5 : 7, is2D ? 13 : 15, 1, 1, -1, unit));
            continue;
        }
        std::string_view typeName = args[0];
        int32_t count = 0;
        const size_t bracket = typeName.find('[');
        if (bracket != std::string_view::npos)
        {
            // The text between the brackets: for "float[8]" the length is 8 - 5 - 2 = 1, the digit
            // alone. A type that ends in the opening bracket leaves an empty view, which then
            // fails to parse.
            const std::string_view digits = typeName.substr(bracket + 1, typeName.size() - bracket - 2);
            const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), count);
            // The number must fill the brackets completely, so "[8x]" and "[ 8]" are refused. The
            // upper limit comes from the one-byte ArraySize.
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
        // Arrays are allowed for the float family alone, not for bool or int.
        if (type == nullptr || (count > 0 && type->kind != 2))
        {
            error = "unknown parameter type: " + std::string(trimmed);
            return false;
        }
        // Float arrays are packed as ConstantAccessor reads them: 5 floats take (5 + 3) / 4 = 2
        // registers. Three float4x4 take 3 * 4 = 12.
        const int32_t registers =
            count == 0 ? type->registers : (type->components == 1 ? (count + 3) / 4 : count * type->registers);
        // A parameter must fit as a whole: with 254 vertex registers used, a float4x4 would end at
        // 258 and is refused.
        if (nextRegister + registers > registerLimit)
        {
            error = "out of registers at " + name;
            return false;
        }
        text += ConstantAccessor(*type, name, nextRegister, count) + "\n";
        out.parameters.Add(Describe(name, stage, type->kind, count > 0 ? 16 : type->type, type->components,
                                    static_cast<uint8_t>(count > 0 ? count : 1), nextRegister, -1));
        // Nothing shares a register with the next parameter, even if a float leaves three
        // components unused.
        nextRegister += registers;
    }
    if (!vertex)
    {
        // The alpha reference takes one register after the body's own, so a pixel body can use at
        // most 223 of the 224. It comes last so that it does not shift the numbers of the others;
        // its macro is therefore not yet defined inside the body, which should go through
        // zkWriteColor.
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
        // Described like a parameter of the body, so that the register reaches the descriptor
        // under its name.
        out.parameters.Add(Describe("g_fAlphaRef", stage, 2, 2, 1, 1, nextRegister, -1));
    }
    out.text = std::move(text);
    return true;
}

namespace
{
// Writes the global sampler descriptor. It also creates the output folders, which is why it comes
// before the technique files.
void BuildGlobals(SBuildContext& context)
{
    SShaderBuildRun& run = context.run;
    const C2String path = run.outputRoot + u"Globals.QZSD";
    // The sampler names are not read in this case; GlobalSamplerNames does it later if a program
    // needs checking.
    if (!run.rebuildAll && OutputOpens(path))
        return;
    // Each folder of the output path in turn: the shader folders are often new.
    for (int32_t i = 1; i < run.outputRoot.GetLength(); ++i)
        if (run.outputRoot.GetAt(i) == u'\\')
            CreateDirectory(ViewOf(run.outputRoot.Left(i)));
    std::string text;
    if (!ReadWholeFile(run.sourceRoot + u"DX9\\Globals.fx", text))
    {
        run.errors += "no DX9\\Globals.fx\n";
        return;
    }
    C2QZSDDataIO globals(path, false);
    // The scan here fills the same set that GlobalSamplerNames would, so the file is not read a
    // second time in this run.
    context.samplersScanned = true;
    context.globalSamplers.clear();
    for (const SShaderSamplerDesc& sampler : ScanGlobalSamplers(text))
    {
        globals.AddSampler(sampler);
        context.globalSamplers.insert(Narrow(sampler.Name));
    }
}

void BuildEveryTechniqueFile(SBuildContext& context)
{
    BuildGlobals(context);
    for (int32_t group = 0; group < CDevice::kGroupCount; ++group)
        if (CDevice::IsGroupLoaded(group))
        {
            // The source comes from the table but the output name from the device's own file name,
            // which lets several groups be built from "Standard.fx" into separate outputs.
            // Standalone files are named after their source.
            const SGroupSource& source = GroupSources()[static_cast<size_t>(group)];
            BuildTechniqueFile(context, source.source, source.defines, GroupStem(CDevice::GetGroupFileName(group)));
        }
    for (const SGroupSource& source : StandaloneGroupSources())
        BuildTechniqueFile(context, source.source, source.defines, GroupStem(source.source));
}

void SendDebugLines(const std::string& text)
{
    size_t pos = 0;
    while (pos < text.size())
    {
        // The last line may lack its line feed; taking the smaller value turns npos into the end
        // of the text.
        const size_t end = std::min(text.find('\n', pos), text.size());
        OutputDebugStringA(("Shader build: " + text.substr(pos, end - pos) + "\n").c_str());
        pos = end + 1;
    }
}
} // namespace

bool BuildGlobalsDescriptor(SShaderBuildRun& run)
{
    SBuildContext context(run);
    BuildGlobals(context);
    // The error text is not cleared at the start, so errors that the caller's run already held
    // also give false. BuildTechniqueDescriptors judges the same way.
    return run.errors.empty();
}

bool BuildTechniqueDescriptors(SShaderBuildRun& run)
{
    SBuildContext context(run);
    BuildEveryTechniqueFile(context);
    return run.errors.empty();
}

bool BuildShaders(platform::D3D9Device* device)
{
    // The effect sources stand for the compiler runtime: an installation without them loads what it has.
    const C2String base = GetBaseDirectory();
    // Without a device or without the sources nothing is built and the result is true all the
    // same.
    if (device == nullptr || !FileExists(ViewOf(base + u"Shaders\\DX9\\Globals.fx")))
        return true;
    SShaderBuildRun run;
    run.sourceRoot = base + u"Shaders\\";
    run.outputRoot = base + u"CgShaders\\DX9\\";
    // The driver compiles each new program; its log goes to the debug output.
    run.compile = [device](int32_t stage, const std::string& text) {
        const auto size = static_cast<uint32_t>(text.size());
        if (stage == kVertexStage)
        {
            // The shader object lives until the end of the block; just the result of its creation
            // is of interest.
            D3DRef<D3D9VertexShader> shader;
            return device->CreateVertexShader(text.data(), size, shader.Out()) == D3D_OK;
        }
        D3DRef<D3D9PixelShader> shader;
        return device->CreatePixelShader(text.data(), size, shader.Out()) == D3D_OK;
    };
    // The result is dropped on purpose of the flow here: faults go to the debug output and the
    // function still returns true, so a failed build does not show in its result.
    BuildTechniqueDescriptors(run);
    SendDebugLines(run.errors);
    return true;
}

// Rebuilds everything between two given folders without needing a device. No compile callback is
// set, so the program texts are written without being compiled. Both roots are joined directly
// with file names and so must end in a separator.
bool BuildShaders(const C2String& sourceRoot, const C2String& outputRoot, std::string* errors)
{
    SShaderBuildRun run;
    run.sourceRoot = sourceRoot;
    run.outputRoot = outputRoot;
    run.rebuildAll = true;
    const bool ok = BuildTechniqueDescriptors(run);
    if (errors)
        *errors = run.errors;
    return ok;
}

// Builds a single technique file and takes over the job, which is freed on return. No global
// descriptor is written here; the global file serves just for checking sampler names.
bool CompileEffectFile(std::unique_ptr<SEffectCompileJob> job)
{
    if (!job)
        return false;
    const std::string output = Narrow(job->outputPath);
    OutputDebugStringA(("\nCompiling: " + output + "\n").c_str());
    C2String sourceFolder, sourceFile, outputFolder, outputFile;
    SplitPath(job->sourcePath, sourceFolder, sourceFile);
    SplitPath(job->outputPath, outputFolder, outputFile);
    StripExtension(outputFile);
    if (sourceFile.GetLength() == 0 || outputFile.GetLength() == 0 || !FileExists(ViewOf(job->sourcePath)))
    {
        OutputDebugStringA(("\nD3DXCreateEffectCompilerFromFile error" + output).c_str());
        return false;
    }
    SShaderBuildRun run;
    // The folder of the source acts as the source root, so bodies are looked for in "GLSL\" below
    // it and the samplers in "DX9\Globals.fx" there.
    run.sourceRoot = sourceFolder;
    run.outputRoot = outputFolder;
    run.rebuildAll = true;
    std::vector<std::string> defines;
    for (const auto& [name, value] : job->macros)
        if (!name.empty())
            defines.push_back(value.empty() ? name : name + "=" + value);
    CreateDirectoryPath(job->outputPath, true);
    SBuildContext context(run);
    BuildTechniqueFile(context, sourceFile, defines, outputFile);
    if (!run.errors.empty())
    {
        OutputDebugStringA("\n");
        // The errors are sent in pieces of 2048 characters, so a line may be split between two of
        // them.
        for (size_t pos = 0; pos < run.errors.size(); pos += 2048)
            OutputDebugStringA(run.errors.substr(pos, 2048).c_str());
        OutputDebugStringA(("\nD3DXCreateEffectCompilerFromFile error " + output).c_str());
        return false;
    }
    OutputDebugStringA(("Shader Compiled: " + output).c_str());
    return true;
}

// Generates the programs of one group in memory and writes no files. On false the output may still
// hold the programs that were generated without a fault, and errors tells about the rest.
bool GenerateGroupPrograms(const C2String& sourceRoot, int32_t group, std::vector<SGeneratedShaderProgram>& out,
                           std::string& errors)
{
    out.clear();
    // A group number out of range returns before errors is touched, so the caller's string keeps
    // its old content.
    if (group < 0 || group >= CDevice::kGroupCount)
        return false;
    SShaderBuildRun run;
    run.sourceRoot = sourceRoot;
    SBuildContext context(run);
    const SGroupSource& source = GroupSources()[static_cast<size_t>(group)];
    SBuildPlan plan;
    const bool planned = PlanGroup(context, source.source, source.defines, plan);
    // The reference is not const because the texts are moved out of the plan, which is not used
    // afterwards.
    for (auto& [name, program] : plan.programs)
        if (program.made)
            out.push_back({name, program.stage, std::move(program.text)});
    errors = run.errors;
    return planned && run.errors.empty();
}
