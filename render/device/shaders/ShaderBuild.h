#pragma once
// The shader build: from the GLSL sources under "Shaders\" it writes what the
// device loads from "CgShaders\DX9\": "Globals.QZSD" (the sampler states of
// "DX9\Globals.fx"), and for every loaded shader group a descriptor and a
// folder of the same stem holding one ".bin" per program, the complete GLSL
// 4.50 text of one stage. "Probe.fx", which no device loads (the first
// start's hardware probe reads it), is built the same way.
//
// Sources: a group's technique file (the group table's source, e.g.
// "Effect.fx") lists techniques in the sectioned configuration format, one
// section per technique and one line per pass:
//     LoadingScreenBG
//     {
//         VITX_P2_T1=LoadingScreenVS,LoadingScreenBGPS
//     }
// (vertex-type name = vertex entry, pixel entry; a pass may have a vertex
// entry alone, and then no pixel program). Each entry's body is
// "GLSL\<entry>.glsl", with `void main()`. A body declares each parameter on
// a marker line of its own, which the build replaces with an accessor over the
// stage's register block (registers given per program in declaration order):
//     ZK_PARAM(float4x4, g_matUITransform)   ZK_PARAM(float[8], g_afWeights)
//     ZK_SAMPLER2D(s_Slot0Linear)            ZK_SAMPLERCUBE(s_CubeLinear)
// Types: bool, int, float, float2, float3, float4, float4x4, and arrays
// float[N], float4[N], float4x4[N], read as NAME(i). A float4x4 is four
// registers holding its rows, so `M * v` is the row-vector product v M; a
// float[N] packs four per register. Samplers must be samplers of
// "Globals.fx", which names their textures; pixel samplers take units 0, 1,
// ... and vertex samplers 16, 17, ... in declaration order.
//
// A line "ZK_INCLUDE(Name)" stands for the text of "GLSL\<Name>.glsl" (markers
// and all; each file once per program), so bodies share code.
//
// A vertex program gets the inputs of its pass's vertex type (inPosition,
// inNormal, inTexCoord0..7, inColor0..1, inBlendWeight, inBlendIndices,
// inBinormal, inTangent, as that type's declaration carries them) and writes
// its position with zkSetPosition, which also gives the user clip distance.
// It also gets the type's facts as definitions: ZK_INPUT_<input> for each
// input of the vertex stream, ZK_PACKED_<input> for one stored as four bytes
// (D3DCOLOR, read as 0..1), ZK_VT_<part> for each part of the type's name
// after "VITX" (ZK_VT_W2, ZK_VT_T2, ZK_VT_ATLAS, ZK_VT_INST, ...) and, for an
// instanced type, ZK_INSTANCE_ROWS: the instance stream's four rows.
// A pixel program writes its colour with zkWriteColor, which discards below
// "g_fAlphaRef" (added to every pixel program). Varyings are declared by the
// bodies with explicit locations.
//
// Program names are unique in a group's folder: a vertex program is its entry
// and its vertex type's name ("GUIElementVS_VITX_P2_T1"), a pixel program its
// entry; a vertex and a pixel entry never share a name.
#include "foundation/C2String.h"
#include "render/device/shaders/C2QZSDDataIO.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform
{
class D3D9Device;
}

struct SShaderProgramText
{
    std::string text;
    A2Array<SShaderParameterDesc> parameters;
};

// One program: `stage` 0 vertex or 2 pixel, `vertexType` the pass's type
// (vertex programs only), `defines` the group's definitions. False with the
// reason in `error` for a malformed marker or too many registers.
bool GenerateShaderProgram(int32_t stage, std::string_view body, const std::vector<std::string>& defines,
                           int32_t vertexType, SShaderProgramText& out, std::string& error);

// Replaces every ZK_INCLUDE line of `body` by the text `load` gives for its name
// (itself expanded; a name already included is passed over). False with the
// reason in `error` for a malformed line, a missing file or a deep nesting.
using ShaderIncludeLoader = std::function<bool(const std::string& name, std::string& text)>;
bool ExpandShaderIncludes(std::string_view body, const ShaderIncludeLoader& load, std::string& out,
                          std::string& error);

// ---- runs of the build ----------------------------------------------------------
//
// Every program goes through a listing in its group folder, "<program>.vs9" or
// ".ps9": one comment line per parameter in the compiler's listing form
// ("//var float4x4 g_matWorld :  : c[4], 4 : -1 : 1", samplers ": texunit 2 :"),
// then the program text. The ".bin" is the listing without those lines; the
// descriptor takes the parameters read back from the stripped listing; the
// listings of a file are deleted when the file is done.

// The driver's compiler (stage 0 vertex, 2 pixel): false for a program it refuses.
using ShaderProgramCompiler = std::function<bool(int32_t stage, const std::string& text)>;

struct SShaderBuildRun
{
    C2String sourceRoot; // game paths ending in a separator: base + "Shaders\"
    C2String outputRoot; // and base + "CgShaders\DX9\"
    // False: only what does not open is built (a descriptor, and in a file being
    // built each listing and ".bin"). True: everything is rewritten and stale
    // ".bin" files of the group folders are removed.
    bool rebuildAll = false;
    // Asked for each ".bin" to be written; a refused program gets none. Empty: all are written.
    ShaderProgramCompiler compile;
    std::string errors; // one line per problem
};

// The build at device load, before the device reads any descriptor: runs only
// when base + "Shaders\DX9\Globals.fx" exists and the device is open, builds
// what does not open, compiles each new program on the device and sends its
// lines to the debug output. Always true.
bool BuildShaders(platform::D3D9Device* device);
// The whole build, as the build tool runs it: every output rewritten. False,
// with one line per problem in `errors`, when a source is missing or wrong or
// a file could not be written.
bool BuildShaders(const C2String& sourceRoot, const C2String& outputRoot, std::string* errors);
// "Globals.QZSD", then every technique file of the loaded groups (and the
// probe's). True when the run met no problem.
bool BuildTechniqueDescriptors(SShaderBuildRun& run);
// "Globals.QZSD" from "DX9\Globals.fx".
bool BuildGlobalsDescriptor(SShaderBuildRun& run);

// The listing of a generated program.
std::string MakeShaderListing(const SShaderProgramText& program);
// Rewrites a listing with CR LF line ends, keeping every line that does not
// begin with '/' and, unless all comments are dropped, the "//var" lines that
// hold "$", "c[" or "texunit". Nothing happens when the file does not open.
void StripShaderListing(const C2String& path, bool dropAllComments);
// Appends one description per "//var" line of a listing, in order (a line
// naming the listing's own stem is passed over): `Kind`, `Type` and
// `Components` from the type word (the
// markers' words and their GLSL names), `ArraySize` from "[n]" (type 16),
// `Register` from "c[" for bool, integer and float kinds, `TextureUnit` after
// "texunit" (0 without one) for the samplers; -1 where none applies.
void ReflectProgramParameters(const C2String& listingPath, A2Array<SShaderParameterDesc>& parameters, int32_t stage);

// One technique file compiled on its own, everything rewritten: `sourcePath`
// names the technique file (its bodies in "GLSL\" beside it, its samplers in
// "DX9\Globals.fx" there), `outputPath` the descriptor, whose stem names the
// program folder beside it. Reports "Compiling: ", the build's lines and
// "Shader Compiled: " to the debug output; the job is freed at the end.
struct SEffectCompileJob
{
    C2String sourcePath;
    C2String outputPath;
    std::vector<std::pair<std::string, std::string>> macros; // {name, value}; an empty value is 1
};
bool CompileEffectFile(std::unique_ptr<SEffectCompileJob> job);

// The programs one loaded group's technique file makes, as the build generates
// them. False, with the lines in `errors`, when a source is missing or wrong.
struct SGeneratedShaderProgram
{
    std::string name;
    int32_t stage;
    SShaderProgramText program;
};
bool GenerateGroupPrograms(const C2String& sourceRoot, int32_t group, std::vector<SGeneratedShaderProgram>& out,
                           std::string& errors);
