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
// (vertex-type name = vertex entry, pixel entry). Each entry's body is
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
#include <string>
#include <string_view>
#include <vector>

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

// The whole build. `sourceRoot` and `outputRoot` are game paths ending in a
// separator (base + "Shaders\", base + "CgShaders\DX9\"). Stale ".bin" files
// of the group folders are removed. False, with one line per problem in
// `errors`, when a source is missing or wrong or a file could not be written.
bool BuildShaders(const C2String& sourceRoot, const C2String& outputRoot, std::string* errors);
