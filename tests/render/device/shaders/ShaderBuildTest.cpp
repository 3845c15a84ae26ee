// The shader build: the checked-in output is what the sources give, every
// program is valid GLSL for its stage, the markers become registers and
// accessors, and the global samplers scan as the descriptor needs them.
#include "foundation/HashName.h"
#include "platform/DebugOutput.h"
#include "platform/FileSystem.h"
#include "render/device/shaders/GlobalSamplerScan.h"
#include "render/device/shaders/ShaderBuild.h"
#include "render/device/resources/VertexTypes.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/device/DeviceTestFixture.h"
#include "tests/render/device/ShaderTestData.h"
#include "GameSourceDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
// Binary mode keeps line ends as they are, which a comparison byte for byte needs. A file that
// does not open gives an empty string and no error, so a missing file looks the same as an empty
// one.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Paths are relative to the root and use forward slashes, so lists from two roots can be compared
// directly. Sorting is needed because the order of a directory walk is not specified. Directories
// are left out, so an empty one goes unnoticed, and a root that does not exist throws.
std::vector<std::string> FilesBelow(const fs::path& root)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

const fs::path kCheckedIn = fs::path(GAME_SOURCE_DIR) / "data" / "CgShaders" / "DX9";
} // namespace

TEST(ShaderBuildTest, RegeneratingGivesTheCheckedInFilesByteForByte)
{
    TempFolder folder;
    BuildProjectShaders(folder.GamePath(u"CgShaders\\DX9\\"));
    const fs::path built = folder.Root() / "CgShaders" / "DX9";
    const std::vector<std::string> expected = FilesBelow(kCheckedIn);
    // The lists are compared before the contents, so a missing or extra file is reported as such
    // and the loop finds each name on both sides.
    ASSERT_EQ(FilesBelow(built), expected) << "run build_shaders data and check in data/CgShaders";
    for (const std::string& file : expected)
        ASSERT_EQ(ReadBytes(built / file), ReadBytes(kCheckedIn / file)) << "first differing file: " << file;
    // A second build over the first changes nothing and leaves no stale program.
    folder.WriteFile("CgShaders/DX9/Effect/OldVS.bin", "old");
    BuildProjectShaders(folder.GamePath(u"CgShaders\\DX9\\"));
    EXPECT_EQ(FilesBelow(built), expected);
}

TEST(ShaderBuildTest, GlslangValidatorAcceptsEveryProgramForItsStage)
{
    // One run per stage: the validator compiles each file on its own and names the failing ones.
    std::string files[2];
    size_t programs = 0;
    for (const std::string& file : FilesBelow(kCheckedIn))
    {
        // The size is checked first because size() - 4 would wrap round for a shorter name and
        // substr would throw.
        if (file.size() < 4 || file.substr(file.size() - 4) != ".bin")
            continue;
        ++programs;
        // Vertex programs carry their vertex type's name after the entry.
        const bool vertex = file.find("VS_VITX_") != std::string::npos;
        // Single quotes keep a space in the path from splitting it in the shell. Index 0 gathers
        // the vertex programs and 1 the pixel programs, the order in which the loop below names
        // the stages.
        files[vertex ? 0 : 1] += " '" + (kCheckedIn / file).string() + "'";
    }
    // Keeps the test from passing on an empty folder, where no program would be checked.
    EXPECT_GT(programs, 50u);
    for (int stage = 0; stage < 2; ++stage)
    {
        // The stage is given with -S because the validator otherwise takes it from the file
        // extension, and .bin tells it nothing. 2>&1 sends error output into the pipe too, so it
        // lands in the failure message.
        const std::string command =
            std::string("glslangValidator -S ") + (stage == 0 ? "vert" : "frag") + files[stage] + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char chunk[4096];
        size_t got = 0;
        // The pipe is read to its end before pclose. Closing it earlier would lose the rest of the
        // messages and could break the validator off while it still writes, which would look like
        // a failed program.
        while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
            output.append(chunk, got);
        EXPECT_EQ(pclose(pipe), 0) << output;
    }
}

TEST(ShaderBuildTest, MarkersBecomeRegistersInDeclarationOrderAndSamplersUnits)
{
    // Registers are handed out in order of declaration. The matrix takes c0 to c3; five floats are
    // packed four to a register and take c4 and c5; three vectors take c6 to c8; the float2 takes
    // c9 whole and the int c10. Samplers use no register and count their own units from 0. The
    // second marker is indented, which is allowed.
    const std::string body = "ZK_PARAM(float4x4, g_matA)\n"
                             "  ZK_PARAM(float[5], g_afB)\n"
                             "ZK_PARAM(float4[3], g_avC)\n"
                             "ZK_PARAM(float2, g_vD)\n"
                             "ZK_PARAM(int, g_iE)\n"
                             "ZK_SAMPLER2D(s_Slot0Linear)\n"
                             "ZK_SAMPLERCUBE(s_Cube)\n"
                             "void main() { zkSetPosition(g_matA * vec4(inPosition, 0.0, 1.0)); }\n";
    SShaderProgramText program;
    std::string error;
    ASSERT_TRUE(GenerateShaderProgram(0, body, {"DX9"}, VITX_P2_T1, program, error)) << error;
    struct SRow
    {
        const char16_t* name;
        int32_t kind, type, components, arraySize, reg, unit;
    };
    // A parameter has either a register or a texture unit, and the other is -1. Both arrays have
    // type 16 whatever their element is, so the element shows in components: 1 for float[5], 4 for
    // float4[3].
    const SRow rows[] = {
        {u"g_matA", 2, 10, 16, 1, 0, -1}, {u"g_afB", 2, 16, 1, 5, 4, -1}, {u"g_avC", 2, 16, 4, 3, 6, -1},
        {u"g_vD", 2, 3, 2, 1, 9, -1},     {u"g_iE", 1, 0, 1, 1, 10, -1},  {u"s_Slot0Linear", 5, 13, 1, 1, -1, 0},
        {u"s_Cube", 7, 15, 1, 1, -1, 1},
    };
    ASSERT_EQ(program.parameters.GetCount(), 7);
    for (int32_t i = 0; i < 7; ++i)
    {
        const SShaderParameterDesc& p = program.parameters[i];
        const SRow& row = rows[i];
        EXPECT_EQ(p.Name, C2String(row.name)) << i;
        EXPECT_EQ(p.Stage, 0) << i;
        EXPECT_EQ(p.Kind, row.kind) << i;
        EXPECT_EQ(p.Type, row.type) << i;
        EXPECT_EQ(p.Components, row.components) << i;
        EXPECT_EQ(p.ArraySize, row.arraySize) << i;
        EXPECT_EQ(p.Register, row.reg) << i;
        EXPECT_EQ(p.TextureUnit, row.unit) << i;
    }
    const std::string& text = program.text;
    // rfind with position 0 can match at the very start alone, so this asks whether the text
    // begins with these lines. The DX9 define comes from the macro list passed in.
    EXPECT_EQ(text.rfind("#version 450\n#define DX9 1\n", 0), 0u);
    EXPECT_NE(text.find("#define g_matA mat4(zkC[0], zkC[1], zkC[2], zkC[3])"), std::string::npos);
    // Index 4 of the float array lands in zkC[4 + 1][0], the first component of its second
    // register, which is why the accessor divides and takes the remainder.
    EXPECT_NE(text.find("#define g_afB(i) (zkC[4 + (i) / 4][(i) % 4])"), std::string::npos);
    EXPECT_NE(text.find("#define g_avC(i) (zkC[6 + (i)])"), std::string::npos);
    EXPECT_NE(text.find("#define g_iE int(zkC[10].x)"), std::string::npos);
    // Vertex samplers are units 16 and up.
    EXPECT_NE(text.find("layout(binding = 16) uniform sampler2D s_Slot0Linear;"), std::string::npos);
    EXPECT_NE(text.find("layout(binding = 17) uniform samplerCube s_Cube;"), std::string::npos);
    EXPECT_NE(text.find("layout(location = 0) in vec2 inPosition;"), std::string::npos);
    // Locations belong to the input and are not counted up: the texture coordinate sits at 4
    // although this vertex type has just two inputs.
    EXPECT_NE(text.find("layout(location = 4) in vec2 inTexCoord0;"), std::string::npos);
    EXPECT_NE(text.find("gl_ClipDistance[0] = dot(position, zkClipPlane0);"), std::string::npos);

    // A pixel program gets the alpha reference after its own parameters.
    ASSERT_TRUE(GenerateShaderProgram(2, "ZK_PARAM(float4, g_vX)\nvoid main() { zkWriteColor(g_vX); }\n", {},
                                      VITX_COUNT, program, error));
    // The same program object was filled by the call before. A count of 2 shows that its seven old
    // parameters were replaced and not added to.
    ASSERT_EQ(program.parameters.GetCount(), 2);
    EXPECT_EQ(program.parameters[1].Name, C2String(u"g_fAlphaRef"));
    EXPECT_EQ(program.parameters[1].Register, 1);
    EXPECT_NE(program.text.find("if (colour.a < g_fAlphaRef)"), std::string::npos);
}

TEST(ShaderBuildTest, MalformedMarkersAndTooManyRegistersFail)
{
    // In order: no comma, an unknown type, a name used twice, the name kept for the alpha
    // reference, an array of size 0, an array of ints, text after the marker, too many registers,
    // a sampler with two names and a name that starts with a digit. 57 matrices would need 57 * 4
    // = 228 registers.
    const char* const bodies[] = {
        "ZK_PARAM(float4x4 g_matA)\n",          "ZK_PARAM(double, g_dA)\n",
        "ZK_PARAM(float4, g_vA)\nZK_PARAM(float4, g_vA)\n", "ZK_PARAM(float, g_fAlphaRef)\n",
        "ZK_PARAM(float[0], g_afA)\n",          "ZK_PARAM(int[4], g_aiA)\n",
        "ZK_PARAM(float4, g_vA) trailing\n",    "ZK_PARAM(float4x4[57], g_amA)\n",
        "ZK_SAMPLER2D(s_A, s_B)\n",             "ZK_PARAM(float4, 1bad)\n",
    };
    for (const char* body : bodies)
    {
        // Both are made anew for each body, so a message left by an earlier one cannot hide a
        // silent failure.
        SShaderProgramText program;
        std::string error;
        EXPECT_FALSE(GenerateShaderProgram(2, body, {}, VITX_COUNT, program, error)) << body;
        EXPECT_FALSE(error.empty()) << body;
    }
}

TEST(ShaderBuildTest, GlobalSamplerScanReadsTheStateValues)
{
    // Wraps the entries in the block the scanner looks for, so a case states just the lines it is
    // about. The closing brace and semicolon are part of the form: without them the block gives
    // nothing.
    auto scan = [](const std::string& entries, const char* declaration = "sampler2D s_Slot0 = sampler_state") {
        return ScanGlobalSamplers(std::string(declaration) + "\n{\n" + entries + "};\n");
    };
    struct SCase
    {
        const char* entries;
        int32_t addressU;
        uint32_t border;
        float bias;
    };
    // A field that no entry sets stays at 4 for AddressU, 0 for the border and -1000 for the bias.
    // Names of values match in either case of letter, but the space in the third case makes the
    // value unknown, so 4 remains. The float4 colour is stored with alpha on top, then red, green
    // and blue, and 0.5 * 255 = 127.5 is rounded up to 0x80.
    const SCase cases[] = {
        {"AddressU = Wrap;\n", 1, 0, -1000.0f},
        {"AddressU = WRAP;\n", 1, 0, -1000.0f},
        {"AddressU = Wrap ;\n", 4, 0, -1000.0f}, // the space belongs to the value
        {"AddressU = Mirror;\nBorderColor = 0xff00ff00;\n", 2, 0xFF00FF00u, -1000.0f},
        {"BorderColor = 255;\n", 4, 255, -1000.0f},
        {"BorderColor = float4(1, 0, 0.5, 1);\n", 4, 0xFFFF0080u, -1000.0f},
        {"MipMapLodBias = -0.5;\n", 4, 0, -0.5f},
    };
    for (const SCase& c : cases)
    {
        const std::vector<SShaderSamplerDesc> samplers = scan(c.entries);
        ASSERT_EQ(samplers.size(), 1u) << c.entries;
        EXPECT_EQ(samplers[0].AddressU, c.addressU) << c.entries;
        EXPECT_EQ(static_cast<uint32_t>(samplers[0].BorderColor), c.border) << c.entries;
        EXPECT_EQ(samplers[0].MipMapLodBias, c.bias) << c.entries;
    }
    // The texture's name is stored without its angle brackets. Point, Linear and Anisotropic
    // become 0, 1 and 2, and AddressV, which is not given, keeps its 4.
    const std::vector<SShaderSamplerDesc> full =
        scan("Texture = <g_tSlot0>;\nMinFilter = Point;\nMagFilter = Anisotropic;\nMipFilter = Linear;\n");
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].Name, C2String(u"s_Slot0"));
    EXPECT_EQ(full[0].Texture, C2String(u"g_tSlot0"));
    EXPECT_EQ(full[0].MinFilter, 0);
    EXPECT_EQ(full[0].MagFilter, 2);
    EXPECT_EQ(full[0].MipFilter, 1);
    EXPECT_EQ(full[0].AddressV, 4);
    EXPECT_EQ(full[0].BorderColor, 0);

    // A name followed directly by '=' keeps it; a block without "sampler_state" or without "};" gives nothing.
    const std::vector<SShaderSamplerDesc> glued = scan("", "sampler2D s= sampler_state");
    ASSERT_EQ(glued.size(), 1u);
    EXPECT_EQ(glued[0].Name, C2String(u"s="));
    EXPECT_TRUE(scan("", "sampler2D s_A = other").empty());
    EXPECT_TRUE(ScanGlobalSamplers("sampler2D s_A = sampler_state\n{\nAddressU = Wrap;\n").empty());
    EXPECT_TRUE(ScanGlobalSamplers("").empty());
}

TEST(ShaderBuildTest, DescriptorsHoldPassesByVertexTypeWithTheirProgramNames)
{
    TempFolder folder;
    BuildProjectShaders(folder.GamePath(u"CgShaders\\DX9\\"));
    C2QZSDDataIO effect(folder.GamePath(u"CgShaders\\DX9\\Effect.QZSD"), true);
    A2Array<SShaderParameterDesc> parameters;
    int32_t type = -1;
    C2String vs, ps;
    // Passes lie in ascending order of vertex type, so index 1 is the second lowest type of the
    // technique and not the second line someone wrote.
    effect.GetPass(HashNameA("TEXT"), 1, type, vs, ps, parameters);
    EXPECT_EQ(type, VITX_P3_N_T1);
    EXPECT_EQ(vs, C2String(u"WorldTexturedVS_VITX_P3_N_T1.vs9"));
    EXPECT_EQ(ps, C2String(u"TextPS.ps9"));
    // Vertex parameters first, then the pixel program's, the alpha reference last.
    ASSERT_GT(parameters.GetCount(), 2);
    EXPECT_EQ(parameters[0].Name, C2String(u"g_matTransform"));
    EXPECT_EQ(parameters[0].Stage, 0);
    EXPECT_EQ(parameters[parameters.GetCount() - 1].Name, C2String(u"g_fAlphaRef"));
    EXPECT_EQ(parameters[parameters.GetCount() - 1].Stage, 2);

    // The packed atlas types share their name with the unpacked ones: one program, a pass for each.
    C2QZSDDataIO standard(folder.GamePath(u"CgShaders\\DX9\\Standard_Forward.QZSD"), true);
    std::vector<int32_t> types;
    C2String name;
    uint32_t key = 0;
    int32_t passes = 0;
    // The name is tested before the next technique is fetched, so key and passes still belong to
    // Flat when the loop ends. The assert below tells a find from a walk that ran off the end.
    for (int32_t t = 0; t < standard.GetTechniqueCount() && name != C2String(u"Flat"); ++t)
        standard.GetTechnique(t, name, key, passes);
    ASSERT_EQ(name, C2String(u"Flat"));
    for (int32_t p = 0; p < passes; ++p)
    {
        standard.GetPass(key, p, type, vs, ps, parameters);
        types.push_back(type);
        if (type == VITX_P3_N_T1_BI_TA_ATLAS_PACKED)
        {
            EXPECT_EQ(vs, C2String(u"MeshVS_VITX_P3_N_T1_BI_TA_ATLAS.vs9"));
        }
    }
    // Every mesh declaration, plain and instanced.
    EXPECT_EQ(types, (std::vector<int32_t>{0,  2,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                           21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 51}));
}

TEST(ShaderBuildTest, FaultsInTheSourcesAreReportedByFileAndName)
{
    // A copy of the project's sources with one fault at a time in the effect group's technique file.
    struct SCase
    {
        const char* techniques;
        const char* reported;
    };
    // The second case gives one type in capitals and again in small letters, which counts as twice
    // because case is ignored. In the fifth, FlatPS and FlatVS change places in a second
    // technique, so each would have to be compiled for both stages. The last is an effect file
    // with no text at all.
    const SCase cases[] = {
        {"Flat\n{\n\tVITX_P9=FlatVS,FlatPS\n}\n", "VITX_P9 names no vertex type"},
        {"Flat\n{\n\tVITX_P2_T1=FlatVS,FlatPS\n\tvitx_p2_t1=FlatVS,FlatPS\n}\n", "given twice"},
        {"Flat\n{\n\tVITX_P2_T1=FlatVS,FlatPS,FlatPS\n}\n", "wants a vertex entry and at most one pixel entry"},
        {"Flat\n{\n\tVITX_P2_T1=MissingVS,FlatPS\n}\n", "no body for MissingVS"},
        {"Flat\n{\n\tVITX_P2_T1=FlatVS,FlatPS\n}\nOdd\n{\n\tVITX_P2_T1=FlatPS,FlatVS\n}\n",
         "is both a vertex and a pixel entry"},
        {"Flat\n{\n\tVITX_P2_T1=FlatVS,UnknownSamplerPS\n}\n", "sampler s_Nowhere is not in Globals.fx"},
        {"", "Effect.fx: no technique"},
    };
    for (const SCase& c : cases)
    {
        // A new folder for each case keeps the faults apart. The pixel program with the unknown
        // sampler is written each time, but a single case names it as an entry.
        TempFolder folder;
        fs::copy(fs::path(GAME_SOURCE_DIR) / "data" / "Shaders", folder.Root() / "Shaders", fs::copy_options::recursive);
        folder.WriteFile("Shaders/Effect.fx", c.techniques);
        folder.WriteFile("Shaders/GLSL/UnknownSamplerPS.glsl",
                         "ZK_SAMPLER2D(s_Nowhere)\nvoid main() { zkWriteColor(vec4(1.0)); }\n");
        std::string errors;
        EXPECT_FALSE(BuildShaders(folder.GamePath(u"Shaders\\"), folder.GamePath(u"CgShaders\\DX9\\"), &errors))
            << c.reported;
        EXPECT_NE(errors.find(c.reported), std::string::npos) << errors;
    }
}

TEST(ShaderBuildTest, IncludesAreSplicedOnceAndTheirFaultsNamed)
{
    // A and B include each other, which would never end if a file were spliced in again. Deep to
    // Deep9 are a chain of ten files in which no name comes twice and the last is plain text, so
    // its depth is the sole ground to refuse it.
    const std::map<std::string, std::string> files = {
        {"A", "a1\nZK_INCLUDE(B)\na2\n"}, {"B", "b\nZK_INCLUDE(A)\n"}, {"Deep", "ZK_INCLUDE(Deep2)\n"},
        {"Deep2", "ZK_INCLUDE(Deep3)\n"}, {"Deep3", "ZK_INCLUDE(Deep4)\n"}, {"Deep4", "ZK_INCLUDE(Deep5)\n"},
        {"Deep5", "ZK_INCLUDE(Deep6)\n"}, {"Deep6", "ZK_INCLUDE(Deep7)\n"}, {"Deep7", "ZK_INCLUDE(Deep8)\n"},
        {"Deep8", "ZK_INCLUDE(Deep9)\n"}, {"Deep9", "x\n"},
    };
    const ShaderIncludeLoader load = [&files](const std::string& name, std::string& text) {
        const auto found = files.find(name);
        if (found == files.end())
            return false;
        // The text is handed out through the reference, and the return value says whether the name
        // was known. A false here is what becomes the error for a file that is not there.
        text = found->second;
        return true;
    };
    struct SCase
    {
        const char* body;
        bool ok;
        const char* expected; // the text, or a part of the error
    };
    // In the first case A gives a1, then B gives b; B's own include of A gives nothing, as A is
    // already in, and a2 follows. The later include of B, though indented, is recognised and also
    // gives nothing. An include line that is skipped leaves no blank line behind.
    const SCase cases[] = {
        {"top\nZK_INCLUDE(A)\n  ZK_INCLUDE(B)\nend\n", true, "top\na1\nb\na2\nend\n"},
        {"ZK_INCLUDE(Missing)\n", false, "no file for include Missing"},
        {"ZK_INCLUDE(A, B)\n", false, "bad include"},
        {"ZK_INCLUDE(A) x\n", false, "bad include"},
        {"ZK_INCLUDE(Deep)\n", false, "nested too deep"},
    };
    for (const SCase& c : cases)
    {
        std::string out, error;
        EXPECT_EQ(ExpandShaderIncludes(c.body, load, out, error), c.ok) << c.body;
        if (c.ok)
            EXPECT_EQ(out, c.expected) << c.body;
        else
            EXPECT_NE(error.find(c.expected), std::string::npos) << c.body << ": " << error;
    }
}

TEST(ShaderBuildTest, VertexProgramsKnowTheirTypesFacts)
{
    struct SCase
    {
        int32_t type;
        std::vector<const char*> present;
        std::vector<const char*> absent;
    };
    // The atlas coordinate takes the slot after the plain ones, so with T2 it is inTexCoord2. In
    // the instanced type inTexCoord1 to inTexCoord4 are named as the instance rows and must not be
    // defined as inputs of the vertex itself. Blend weights are marked as packed, blend indices
    // are not.
    const SCase cases[] = {
        {VITX_P3, {"#define ZK_INPUT_inPosition 1", "#define ZK_VT_P3 1"}, {"ZK_INPUT_inNormal", "ZK_INSTANCE_ROWS"}},
        {VITX_P3_N_T2_ATLAS,
         {"#define ZK_VT_T2 1", "#define ZK_VT_ATLAS 1", "#define ZK_INPUT_inTexCoord2 1", "#define ZK_PACKED_inNormal 1"},
         {"ZK_VT_INST", "ZK_PACKED_inTexCoord0"}},
        {VITX_P3_W2_I_N_T1_INST,
         {"#define ZK_VT_W2 1", "#define ZK_VT_INST 1", "#define ZK_PACKED_inBlendWeight 1",
          "#define ZK_INPUT_inBlendIndices 1",
          "#define ZK_INSTANCE_ROWS inTexCoord1, inTexCoord2, inTexCoord3, inTexCoord4"},
         {"ZK_INPUT_inTexCoord1", "ZK_PACKED_inBlendIndices"}},
    };
    for (const SCase& c : cases)
    {
        SShaderProgramText program;
        std::string error;
        ASSERT_TRUE(GenerateShaderProgram(0, "void main() {}\n", {}, c.type, program, error)) << error;
        for (const char* text : c.present)
            EXPECT_NE(program.text.find(text), std::string::npos) << c.type << ": " << text;
        // The whole text is searched, so an absent name may not turn up even inside a condition or
        // a comment.
        for (const char* text : c.absent)
            EXPECT_EQ(program.text.find(text), std::string::npos) << c.type << ": " << text;
    }
}

namespace
{
// Kept at namespace scope because the sink is a plain function, which has no object to write to.
std::string g_debugLines;
void CollectDebugLine(const char* text)
{
    g_debugLines += text;
}

// Debug output gathered while it lives.
class ScopedDebugLines
{
public:
    // The initialiser puts the collector in place and keeps the sink set before it, which the
    // destructor puts back. The text is shared, so a second object alive at the same time would
    // empty it for the first.
    ScopedDebugLines() : m_saved(platform::SetDebugOutputSink(CollectDebugLine)) { g_debugLines.clear(); }
    ~ScopedDebugLines() { platform::SetDebugOutputSink(m_saved); }
    const std::string& Text() const { return g_debugLines; }

private:
    platform::DebugOutputSink m_saved;
};

// Two of these maps are equal just when the same files exist with the same times, so one
// comparison finds a file that was added, removed or rewritten.
std::map<std::string, fs::file_time_type> StampsBelow(const fs::path& root)
{
    std::map<std::string, fs::file_time_type> stamps;
    for (const std::string& file : FilesBelow(root))
        stamps[file] = fs::last_write_time(root / file);
    return stamps;
}

// Every file below the root dated an hour back, so that a rewrite shows in its time.
void BackdateBelow(const fs::path& root)
{
    // The hour is taken from the file's own time and not from the clock, so the files keep their
    // order of age among themselves.
    for (const std::string& file : FilesBelow(root))
        fs::last_write_time(root / file, fs::last_write_time(root / file) - std::chrono::hours(1));
}

// Looks for the text listings from which a build reads the parameters back. A finished build must
// leave none of them, also when a program was refused.
bool HasListing(const fs::path& root)
{
    for (const std::string& file : FilesBelow(root))
        if (file.size() > 4 && (file.substr(file.size() - 4) == ".vs9" || file.substr(file.size() - 4) == ".ps9"))
            return true;
    return false;
}

const fs::path kSources = fs::path(GAME_SOURCE_DIR) / "data" / "Shaders";

// A recording device whose base directory holds the checked-in build and a copy of its sources.
class ShaderBuildAtLoadTest : public DeviceTest
{
protected:
    // The sources are copied before the base class sets up, so they are in place for whatever runs
    // there. With an error code the copy does not throw, and the assert shows the reason; a failed
    // assert in SetUp keeps the test body from running.
    void SetUp() override
    {
        std::error_code ec;
        fs::copy(kSources, shaders.Folder().Root() / "Shaders", fs::copy_options::recursive, ec);
        ASSERT_FALSE(ec) << ec.message();
        DeviceTest::SetUp();
    }
    fs::path Out() const { return shaders.Folder().Root() / "CgShaders" / "DX9"; }
};
} // namespace

TEST_F(ShaderBuildAtLoadTest, WithEveryOutputPresentNothingIsWrittenAndNoShaderMade)
{
    BackdateBelow(Out());
    const auto before = StampsBelow(Out());
    // Drops the calls recorded during set-up, so the two zero counts below speak of this build
    // alone.
    D3D()->ClearCallRecord();
    EXPECT_TRUE(BuildShaders(D3D()));
    EXPECT_EQ(Count(platform::D3DCall::CreateVertexShader), 0u);
    EXPECT_EQ(Count(platform::D3DCall::CreatePixelShader), 0u);
    EXPECT_EQ(StampsBelow(Out()), before);
}

TEST_F(ShaderBuildAtLoadTest, LoadShadersRebuildsWhatIsMissingOfAGroupBeingBuiltOnly)
{
    // The effect group loses its descriptor and one program; the static group keeps its descriptor
    // and loses a program, which is not made again.
    const std::string descriptor = "Effect.QZSD", program = "Effect/TextPS.bin", kept = "Static/SkyDomePS.bin";
    // The descriptor decides: a group without one is built and its missing programs are made,
    // while a group that has one is passed over even with a program missing.
    for (const std::string& file : {descriptor, program, kept})
        ASSERT_TRUE(fs::remove(Out() / file)) << file;
    BackdateBelow(Out());
    // Taken after the removals, so none of the three files is in it. The two that come back are
    // erased from the later map before the comparison, and the third would show there if it had
    // been made again.
    const auto before = StampsBelow(Out());
    device->LoadShaders();
    for (const std::string& file : {descriptor, program})
    {
        ASSERT_TRUE(fs::exists(Out() / file)) << file;
        EXPECT_EQ(ReadBytes(Out() / file), ReadBytes(kCheckedIn / file)) << file;
    }
    EXPECT_FALSE(fs::exists(Out() / kept));
    EXPECT_FALSE(HasListing(Out()));
    auto after = StampsBelow(Out());
    after.erase(descriptor);
    after.erase(program);
    EXPECT_EQ(after, before) << "nothing else is rewritten";
    // The rebuilt group loads.
    EXPECT_NE(device->FindTechnique(1, HashNameA("TEXT")), nullptr);
}

TEST_F(ShaderBuildAtLoadTest, AProgramTheCompilerRefusesGetsNoBinaryAndItsPassKeepsItsNames)
{
    // Without its descriptor the group is due to be built, and the two missing programs are the
    // ones that will be put to compile.
    for (const char* file : {"Effect.QZSD", "Effect/TextPS.bin", "Effect/GUIElementPS.bin"})
        ASSERT_TRUE(fs::remove(Out() / file)) << file;
    SShaderBuildRun run;
    run.sourceRoot = shaders.Folder().GamePath(u"Shaders\\");
    run.outputRoot = shaders.ShaderRoot();
    int32_t asked = 0;
    // Takes the place of the shader compiler: it gets the stage and the program text and answers
    // whether the text is accepted. It refuses one program, known by a comment in its source, and
    // accepts the other.
    run.compile = [&asked](int32_t stage, const std::string& text) {
        ++asked;
        EXPECT_EQ(stage, 2);
        EXPECT_EQ(text.rfind("#version 450\n", 0), 0u) << "the listing's parameter lines are no part of the program";
        return text.find("// Glyph atlases hold coverage in alpha") == std::string::npos; // TextPS's own line
    };
    // The run does not stop at the refused program. It comes back false with a message, yet the
    // second program and the descriptor are both written.
    EXPECT_FALSE(BuildTechniqueDescriptors(run));
    // Two calls for two missing binaries: a program whose .bin is still there is not compiled
    // again.
    EXPECT_EQ(asked, 2);
    EXPECT_NE(run.errors.find("TextPS.bin: the program does not compile"), std::string::npos) << run.errors;
    EXPECT_FALSE(fs::exists(Out() / "Effect/TextPS.bin"));
    EXPECT_EQ(ReadBytes(Out() / "Effect/GUIElementPS.bin"), ReadBytes(kCheckedIn / "Effect/GUIElementPS.bin"));
    // The descriptor is whole: the refused program's parameters were read from its listing.
    EXPECT_EQ(ReadBytes(Out() / "Effect.QZSD"), ReadBytes(kCheckedIn / "Effect.QZSD"));
    EXPECT_FALSE(HasListing(Out()));
}

TEST(ShaderBuildTest, ListingStripsToItsVariableLinesAndReflectsThem)
{
    TempFolder folder;
    // Some of these lines end in \n and others in \r\n; what is left after stripping has \r\n
    // throughout.
    const std::string listing = "//var float4 g_v : : c[7], 1 : -1 : 1\n"
                                "// other\n"
                                "//var float g_fNone :  :  : -1 : 1\r\n"
                                "void main() {}\r\n"
                                "//var sampler2D s_A :  : texunit 3 : -1 : 1\n"
                                "//var float4x4 g_m[2] :  : c[9], 8 : -1 : 1\n"
                                "//var mat3 g_n :  : c[12], 3 : -1 : 1\n"
                                "//var samplerCUBE s_B :  :  : -1 : 1 texunit\n"
                                "//var float4 Listing :  : c[1], 1 : -1 : 1\n"
                                "//var double g_d :  : c[2], 1 : -1 : 1\n";
    struct SCase
    {
        bool dropAll;
        const char* kept;
    };
    // Plain comments go, and of the variable lines g_fNone goes, the one with neither c[ nor
    // texunit in it. A line with a bare texunit at its end, as for s_B, stays. With dropAll the
    // variable lines go as well and the program text alone is left.
    const SCase cases[] = {
        {false, "//var float4 g_v : : c[7], 1 : -1 : 1\r\nvoid main() {}\r\n"
                "//var sampler2D s_A :  : texunit 3 : -1 : 1\r\n//var float4x4 g_m[2] :  : c[9], 8 : -1 : 1\r\n"
                "//var mat3 g_n :  : c[12], 3 : -1 : 1\r\n//var samplerCUBE s_B :  :  : -1 : 1 texunit\r\n"
                "//var float4 Listing :  : c[1], 1 : -1 : 1\r\n//var double g_d :  : c[2], 1 : -1 : 1\r\n"},
        {true, "void main() {}\r\n"},
    };
    for (const SCase& c : cases)
    {
        folder.WriteFile("Listing.vs9", listing);
        // The file is changed in place, so each case has to write the full listing again first.
        StripShaderListing(folder.GamePath(u"Listing.vs9"), c.dropAll);
        EXPECT_EQ(ReadBytes(folder.Root() / "Listing.vs9"), c.kept) << c.dropAll;
    }
    // A file that does not open is left alone.
    StripShaderListing(folder.GamePath(u"Missing.vs9"), false);
    EXPECT_FALSE(fs::exists(folder.Root() / "Missing.vs9"));

    folder.WriteFile("Listing.vs9", cases[0].kept);
    A2Array<SShaderParameterDesc> parameters;
    // The listing names no stage, so the caller passes it and each parameter gets that 2. The
    // number after texunit is the unit, 3 for s_A, and 0 where none follows, as for s_B. g_d has a
    // type word that is not known, so the c[2] in its line is not used and its register stays -1.
    // Seven variable lines give six parameters.
    ReflectProgramParameters(folder.GamePath(u"Listing.vs9"), parameters, 2);
    struct SRow
    {
        const char16_t* name;
        int32_t kind, type, components, arraySize, reg, unit;
    };
    // The listing's own stem is passed over; an unknown type word is "any other".
    const SRow rows[] = {
        {u"g_v", 2, 5, 4, 1, 7, -1},     {u"s_A", 5, 13, 1, 1, -1, 3},     {u"g_m", 2, 16, 16, 2, 9, -1},
        {u"g_n", 2, 7, 9, 1, 12, -1},    {u"s_B", 7, 15, 1, 1, -1, 0},     {u"g_d", 8, 17, 1, 1, -1, 0},
    };
    ASSERT_EQ(parameters.GetCount(), 6);
    for (int32_t i = 0; i < 6; ++i)
    {
        const SShaderParameterDesc& p = parameters[i];
        EXPECT_EQ(p.Name, C2String(rows[i].name)) << i;
        EXPECT_EQ(p.Stage, 2) << i;
        EXPECT_EQ(p.Kind, rows[i].kind) << i;
        EXPECT_EQ(p.Type, rows[i].type) << i;
        EXPECT_EQ(p.Components, rows[i].components) << i;
        EXPECT_EQ(p.ArraySize, rows[i].arraySize) << i;
        EXPECT_EQ(p.Register, rows[i].reg) << i;
        EXPECT_EQ(p.TextureUnit, rows[i].unit) << i;
    }
    // Cut and malformed lines give nothing and read nothing past the text.
    folder.WriteFile("Cut.ps9", "//var\n//var float4\n//var float4 \n//var float4 g_a[\n//var float4 g_b[999] : c[1]\n"
                                "//var float4 g_c : c[");
    // Cleared so that the count below is of this file alone. Five of its six lines give nothing:
    // no type, no name, a bracket left open or an array size of 999. The last is taken although
    // its register number is cut off, which leaves -1.
    parameters.Clear();
    ReflectProgramParameters(folder.GamePath(u"Cut.ps9"), parameters, 0);
    ASSERT_EQ(parameters.GetCount(), 1);
    EXPECT_EQ(parameters[0].Name, C2String(u"g_c"));
    EXPECT_EQ(parameters[0].Register, -1);
}

TEST(ShaderBuildTest, ReflectionOfEveryProgramsListingGivesTheGeneratorsParameters)
{
    TempFolder folder;
    size_t programs = 0;
    for (int32_t group = 0; group < CDevice::kGroupCount; ++group)
    {
        // Groups that the device does not load are passed over here, so nothing is generated or
        // compared for them.
        if (!CDevice::IsGroupLoaded(group))
            continue;
        std::vector<SGeneratedShaderProgram> made;
        std::string errors;
        ASSERT_TRUE(GenerateGroupPrograms(ProjectShaderSources(), group, made, errors)) << errors;
        for (const SGeneratedShaderProgram& generated : made)
        {
            ++programs;
            // Goes the way of a build: write the listing, strip it, read the parameters back. One
            // file is written over for each program. Its stem is P, so a parameter of that name
            // would be passed over as the listing's own and make the counts differ.
            folder.WriteFile("P.vs9", MakeShaderListing(generated.program));
            StripShaderListing(folder.GamePath(u"P.vs9"), false);
            A2Array<SShaderParameterDesc> reflected;
            ReflectProgramParameters(folder.GamePath(u"P.vs9"), reflected, generated.stage);
            const A2Array<SShaderParameterDesc>& expected = generated.program.parameters;
            // The counts have to agree before the loop, which uses one index for both arrays.
            ASSERT_EQ(reflected.GetCount(), expected.GetCount()) << generated.name;
            for (int32_t i = 0; i < expected.GetCount(); ++i)
                EXPECT_TRUE(reflected[i] == expected[i])
                    << generated.name << ": " << platform::Utf16ToUtf8(ViewOf(expected[i].Name));
        }
    }
    // Guards against a run in which no group was loaded and nothing was compared.
    EXPECT_GT(programs, 400u);
}

TEST(ShaderBuildTest, CompileEffectFileBuildsOneFileAndReportsIt)
{
    TempFolder folder;
    fs::copy(kSources, folder.Root() / "Shaders", fs::copy_options::recursive);
    // Passes out of type order, in both cases of letter, a packed atlas name and a vertex entry alone.
    folder.WriteFile("Shaders/Effect.fx", "T\n{\n\tvitx_p3_n=CurveVS,FlatPS\n\tVITX_P3=CurveVS,FlatPS\n"
                                          "\tVITX_P3_N_T1_BI_TA_ATLAS=CurveVS,FlatPS\n\tVITX_P2_T1=FlatVS\n}\n");
    folder.WriteFile("Shaders/Broken.fx", "T\n{\n\tVITX_P9=CurveVS,FlatPS\n}\n");
    // Gives a new job per call because CompileEffectFile takes it over as a unique_ptr. The macros
    // are the same for all three calls: one with a value and one with an empty one.
    auto job = [&](const char16_t* source, const char16_t* output) {
        auto made = std::make_unique<SEffectCompileJob>();
        made->sourcePath = folder.GamePath(source);
        made->outputPath = folder.GamePath(output);
        made->macros = {{"DX9", "1"}, {"APPLYGAMMA", ""}};
        return made;
    };
    const std::string out = platform::Utf16ToUtf8(ViewOf(folder.GamePath(u"CgShaders\\DX9\\Effect.QZSD")));
    {
        // The block ends the collecting before the descriptor is read, and puts the former sink
        // back.
        ScopedDebugLines lines;
        EXPECT_TRUE(CompileEffectFile(job(u"Shaders\\Effect.fx", u"CgShaders\\DX9\\Effect.QZSD")));
        // The whole text is compared, so no further message may appear. A newline stands before
        // each message and none after the last.
        EXPECT_EQ(lines.Text(), "\nCompiling: " + out + "\nShader Compiled: " + out);
    }
    C2QZSDDataIO descriptor(folder.GamePath(u"CgShaders\\DX9\\Effect.QZSD"), true);
    ASSERT_EQ(descriptor.GetTechniqueCount(), 1);
    struct SPass
    {
        int32_t type;
        const char16_t* vertex;
        const char16_t* pixel;
        int32_t parameters;
    };
    // Four lines in the source give five passes: they are sorted by type, the small letters are
    // accepted, and the packed atlas type is added because it shares its name with the unpacked
    // one. FlatVS alone has an empty pixel name and no parameters, not even the alpha reference,
    // which comes with a pixel program.
    const SPass passes[] = {
        {VITX_P2_T1, u"FlatVS_VITX_P2_T1.vs9", u"", 0},
        {VITX_P3, u"CurveVS_VITX_P3.vs9", u"FlatPS.ps9", 4},
        {VITX_P3_N, u"CurveVS_VITX_P3_N.vs9", u"FlatPS.ps9", 4},
        {VITX_P3_N_T1_BI_TA_ATLAS, u"CurveVS_VITX_P3_N_T1_BI_TA_ATLAS.vs9", u"FlatPS.ps9", 4},
        {VITX_P3_N_T1_BI_TA_ATLAS_PACKED, u"CurveVS_VITX_P3_N_T1_BI_TA_ATLAS.vs9", u"FlatPS.ps9", 4},
    };
    C2String name;
    uint32_t key = 0;
    int32_t count = 0;
    descriptor.GetTechnique(0, name, key, count);
    ASSERT_EQ(count, 5);
    for (int32_t p = 0; p < count; ++p)
    {
        int32_t type = -1;
        C2String vs, ps;
        A2Array<SShaderParameterDesc> parameters;
        descriptor.GetPass(key, p, type, vs, ps, parameters);
        EXPECT_EQ(type, passes[p].type) << p;
        EXPECT_EQ(vs, C2String(passes[p].vertex)) << p;
        EXPECT_EQ(ps, C2String(passes[p].pixel)) << p;
        EXPECT_EQ(parameters.GetCount(), passes[p].parameters) << p;
    }
    // Five binaries serve the five passes: three for CurveVS, as both atlas passes use the same
    // one, a single FlatPS for four passes, and FlatVS.
    EXPECT_EQ(FilesBelow(folder.Root() / "CgShaders" / "DX9" / "Effect"),
              (std::vector<std::string>{"CurveVS_VITX_P3.bin", "CurveVS_VITX_P3_N.bin",
                                        "CurveVS_VITX_P3_N_T1_BI_TA_ATLAS.bin", "FlatPS.bin", "FlatVS_VITX_P2_T1.bin"}));

    // A source that does not open, and one whose technique list is wrong.
    struct SFailure
    {
        const char16_t* source;
        const char16_t* output;
        const char* reported;
    };
    // The output path is put behind these texts before the search. The message for a source that
    // does not open has no space in front of the path, the other has one, so the two endings are
    // not interchangeable. For the wrong technique list, the reason comes before the general
    // message.
    const SFailure failures[] = {
        {u"Shaders\\Missing.fx", u"CgShaders\\DX9\\Missing.QZSD", "\nD3DXCreateEffectCompilerFromFile error"},
        {u"Shaders\\Broken.fx", u"CgShaders\\DX9\\Broken.QZSD", "VITX_P9 names no vertex type\n"
                                                                "\nD3DXCreateEffectCompilerFromFile error "},
    };
    for (const SFailure& f : failures)
    {
        ScopedDebugLines lines;
        EXPECT_FALSE(CompileEffectFile(job(f.source, f.output)));
        const std::string output = platform::Utf16ToUtf8(ViewOf(folder.GamePath(f.output)));
        EXPECT_NE(lines.Text().find(std::string(f.reported) + output), std::string::npos) << lines.Text();
        EXPECT_EQ(lines.Text().find("Shader Compiled"), std::string::npos);
        EXPECT_FALSE(fs::exists(folder.Root() / "CgShaders" / "DX9" / "Broken.QZSD"));
    }
}
