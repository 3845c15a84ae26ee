/*
 * Supplies the shared vocabulary of the graphics code as integer enums, constants and plain
 * structs with default values. The enums have fixed underlying types, so values can be stored in
 * integer tables and fields and compared without surprises. State numbers are meant as direct
 * indices, with a count constant beside each group that is larger than its highest number. The few
 * functions declared here derive sizes and vertex counts from these values and answer 0 for what
 * they do not know.
 */
#pragma once
// The numbers of the Direct3D 9 object model that the graphics code passes
// around: formats, render, sampler and stage states, blend, compare and stencil
// values, pools, usages, lock flags, vertex declarations, queries and the
// presentation parameters, with the values the original platform gives them,
// because callers store and compare them as plain integers.
#include <cstdint>

namespace platform
{

// Declared only, since the presentation parameters hold no more than a pointer to it.
class Window;

// The first character lands in the lowest byte, so 'D', 'X', 'T', '1' gives 0x31545844 and reads
// "DXT1" in little-endian memory. Going through uint8_t keeps a negative char from spreading its
// sign over the upper bytes.
constexpr uint32_t MakeFourCC(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

// Names list the channels from the highest bits down, so A8R8G8B8 lies in little-endian memory as
// blue, green, red, alpha, and A8B8G8R8 as red, green, blue, alpha.
enum D3DFORMAT : uint32_t
{
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_A8 = 28,
    D3DFMT_A8B8G8R8 = 32,
    D3DFMT_L8 = 50,
    D3DFMT_Q8W8V8U8 = 63,
    D3DFMT_D24S8 = 75,
    // This and the two index formats describe buffers, not pixels; FormatUnitBytes gives 0 for
    // them.
    D3DFMT_VERTEXDATA = 100,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    D3DFMT_R16F = 111,
    D3DFMT_A16B16G16R16F = 113,
    D3DFMT_R32F = 114,
    D3DFMT_G32R32F = 115,
    D3DFMT_A32B32G32R32F = 116,
    // The compressed formats are numbered by character code, far outside the small range above, so
    // a format cannot serve as an index into a small table.
    D3DFMT_DXT1 = MakeFourCC('D', 'X', 'T', '1'),
    D3DFMT_DXT3 = MakeFourCC('D', 'X', 'T', '3'),
    D3DFMT_DXT5 = MakeFourCC('D', 'X', 'T', '5'),
};

// Bytes of one pixel, or of one 4 x 4 block for the compressed formats; 0 for a format the device does not know.
uint32_t FormatUnitBytes(D3DFORMAT format);
// True for formats stored as 4 x 4 blocks, where a row of bytes covers four rows of pixels and
// offsets must be counted in blocks.
bool IsBlockCompressed(D3DFORMAT format);
// Bytes of one row of pixels (of blocks for the compressed formats) of a level `width` wide.
uint32_t RowPitchOf(D3DFORMAT format, uint32_t width);
// Rows of pixels (of blocks) of a level `height` high.
uint32_t RowCountOf(D3DFORMAT format, uint32_t height);
// Bytes of one mip level of width x height (both at least 1); 0 for an unknown format.
uint64_t LevelByteSize(D3DFORMAT format, uint32_t width, uint32_t height);

// The numbering has gaps, so a loop over a range meets numbers without a name. Values are passed
// as 32-bit integers, including those that are really floats, such as fog distances and depth
// bias, which travel as their bit patterns.
enum D3DRENDERSTATETYPE : uint32_t
{
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_FOGCOLOR = 34,
    D3DRS_FOGTABLEMODE = 35,
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38,
    D3DRS_RANGEFOGENABLE = 48,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_CLIPPLANEENABLE = 152,
    D3DRS_POINTSIZE = 154,
    D3DRS_POINTSIZE_MIN = 155,
    D3DRS_MULTISAMPLEANTIALIAS = 161,
    D3DRS_MULTISAMPLEMASK = 162,
    D3DRS_POINTSIZE_MAX = 166,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_BLENDOP = 171,
    D3DRS_SCISSORTESTENABLE = 174,
    D3DRS_SLOPESCALEDEPTHBIAS = 175,
    D3DRS_ANTIALIASEDLINEENABLE = 176,
    D3DRS_TWOSIDEDSTENCILMODE = 185,
    D3DRS_CCW_STENCILFAIL = 186,
    D3DRS_CCW_STENCILZFAIL = 187,
    D3DRS_CCW_STENCILPASS = 188,
    D3DRS_CCW_STENCILFUNC = 189,
    D3DRS_COLORWRITEENABLE1 = 190,
    D3DRS_COLORWRITEENABLE2 = 191,
    D3DRS_COLORWRITEENABLE3 = 192,
    D3DRS_BLENDFACTOR = 193,
    D3DRS_SRGBWRITEENABLE = 194,
    D3DRS_DEPTHBIAS = 195,
    D3DRS_SEPARATEALPHABLENDENABLE = 206,
    D3DRS_SRCBLENDALPHA = 207,
    D3DRS_DESTBLENDALPHA = 208,
    D3DRS_BLENDOPALPHA = 209,
};
// Larger than the highest state above, 209, so a table of this length can be indexed by the state
// number itself.
constexpr uint32_t kRenderStateCount = 256;

enum D3DSAMPLERSTATETYPE : uint32_t
{
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    D3DSAMP_MIPMAPLODBIAS = 8,
    D3DSAMP_MAXMIPLEVEL = 9,
    D3DSAMP_MAXANISOTROPY = 10,
    D3DSAMP_SRGBTEXTURE = 11,
};
// The highest sampler state is 11 and numbering starts at 1, so entry 0 of such a table has no
// named state.
constexpr uint32_t kSamplerStateCount = 14;

enum D3DTEXTURESTAGESTATETYPE : uint32_t
{
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
    D3DTSS_RESULTARG = 28,
};
// Covers the highest stage state, 28, in a table for one stage; there is one such set of states
// for each of the stages counted below.
constexpr uint32_t kTextureStageStateCount = 33;
constexpr uint32_t kTextureStageCount = 8;

// Stages run in order from 0, and the first one whose colour operation is DISABLE ends the chain.
constexpr uint32_t D3DTOP_DISABLE = 1;
constexpr uint32_t D3DTOP_SELECTARG1 = 2;
constexpr uint32_t D3DTOP_SELECTARG2 = 3;
constexpr uint32_t D3DTOP_MODULATE = 4;
// Argument sources for a stage: the interpolated vertex colour, the result of the stage before, or
// the stage's own texture.
constexpr uint32_t D3DTA_DIFFUSE = 0;
constexpr uint32_t D3DTA_CURRENT = 1;
constexpr uint32_t D3DTA_TEXTURE = 2;

// Factors by which the source and the destination colour are multiplied before the blend operation
// joins them. Ordinary transparency is SRCALPHA with INVSRCALPHA: at alpha 0.25 the result is a
// quarter source and three quarters destination.
enum D3DBLEND : uint32_t
{
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_SRCALPHASAT = 11,
    D3DBLEND_BLENDFACTOR = 14,
    D3DBLEND_INVBLENDFACTOR = 15,
};

// SUBTRACT takes the destination from the source and REVSUBTRACT the source from the destination.
// MIN and MAX compare the plain colours without the factors.
constexpr uint32_t D3DBLENDOP_ADD = 1;
constexpr uint32_t D3DBLENDOP_SUBTRACT = 2;
constexpr uint32_t D3DBLENDOP_REVSUBTRACT = 3;
constexpr uint32_t D3DBLENDOP_MIN = 4;
constexpr uint32_t D3DBLENDOP_MAX = 5;

// One bit per channel, to be combined: 1 + 2 + 4 + 8 = 0xF writes all four.
constexpr uint32_t D3DCOLORWRITEENABLE_RED = 1;
constexpr uint32_t D3DCOLORWRITEENABLE_GREEN = 2;
constexpr uint32_t D3DCOLORWRITEENABLE_BLUE = 4;
constexpr uint32_t D3DCOLORWRITEENABLE_ALPHA = 8;

// The incoming value stands on the left of the comparison: LESS passes when the new depth is
// smaller than the stored one. For stencil tests the reference value takes that place.
constexpr uint32_t D3DCMP_NEVER = 1;
constexpr uint32_t D3DCMP_LESS = 2;
constexpr uint32_t D3DCMP_EQUAL = 3;
constexpr uint32_t D3DCMP_LESSEQUAL = 4;
constexpr uint32_t D3DCMP_GREATER = 5;
constexpr uint32_t D3DCMP_NOTEQUAL = 6;
constexpr uint32_t D3DCMP_GREATEREQUAL = 7;
constexpr uint32_t D3DCMP_ALWAYS = 8;

// The SAT forms stop at the ends of the range, while INCR and DECR wrap: with 8 stencil bits, 255
// stays 255 under INCRSAT and becomes 0 under INCR.
constexpr uint32_t D3DSTENCILOP_KEEP = 1;
constexpr uint32_t D3DSTENCILOP_ZERO = 2;
constexpr uint32_t D3DSTENCILOP_REPLACE = 3;
constexpr uint32_t D3DSTENCILOP_INCRSAT = 4;
constexpr uint32_t D3DSTENCILOP_DECRSAT = 5;
constexpr uint32_t D3DSTENCILOP_INVERT = 6;
constexpr uint32_t D3DSTENCILOP_INCR = 7;
constexpr uint32_t D3DSTENCILOP_DECR = 8;

// Names the winding that is thrown away, not the one that is kept.
constexpr uint32_t D3DCULL_NONE = 1;
constexpr uint32_t D3DCULL_CW = 2;
constexpr uint32_t D3DCULL_CCW = 3;
constexpr uint32_t D3DFILL_POINT = 1;
constexpr uint32_t D3DFILL_WIREFRAME = 2;
constexpr uint32_t D3DFILL_SOLID = 3;

constexpr uint32_t D3DTADDRESS_WRAP = 1;
constexpr uint32_t D3DTADDRESS_MIRROR = 2;
constexpr uint32_t D3DTADDRESS_CLAMP = 3;
constexpr uint32_t D3DTADDRESS_BORDER = 4;
constexpr uint32_t D3DTADDRESS_MIRRORONCE = 5;
// As a mip filter, NONE switches mipmapping off and samples the largest level in use.
constexpr uint32_t D3DTEXF_NONE = 0;
constexpr uint32_t D3DTEXF_POINT = 1;
constexpr uint32_t D3DTEXF_LINEAR = 2;
constexpr uint32_t D3DTEXF_ANISOTROPIC = 3;

enum D3DPRIMITIVETYPE : uint32_t
{
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};
// Vertices (or indices) that `primitives` primitives of the type take; 0 for an unknown type.
uint64_t VerticesOfPrimitives(D3DPRIMITIVETYPE type, uint32_t primitives);

// Bits to be combined in one clear call. The recording back-end acts on the target bit alone.
constexpr uint32_t D3DCLEAR_TARGET = 0x1;
constexpr uint32_t D3DCLEAR_ZBUFFER = 0x2;
constexpr uint32_t D3DCLEAR_STENCIL = 0x4;

// Resources in DEFAULT have to be released before a device reset, whereas MANAGED ones are kept by
// the runtime and come through it. SYSTEMMEM and SCRATCH lie in ordinary memory.
enum D3DPOOL : uint32_t
{
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
};

constexpr uint32_t D3DUSAGE_RENDERTARGET = 0x1;
constexpr uint32_t D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr uint32_t D3DUSAGE_WRITEONLY = 0x8;
constexpr uint32_t D3DUSAGE_DYNAMIC = 0x200;
constexpr uint32_t D3DUSAGE_AUTOGENMIPMAP = 0x400;

// DISCARD gives up the old contents, so a dynamic buffer can be refilled without waiting for the
// GPU. NOOVERWRITE is the caller's promise not to touch data that earlier draws may still use.
constexpr uint32_t D3DLOCK_READONLY = 0x10;
constexpr uint32_t D3DLOCK_NOSYSLOCK = 0x800;
constexpr uint32_t D3DLOCK_NOOVERWRITE = 0x1000;
constexpr uint32_t D3DLOCK_DISCARD = 0x2000;

enum D3DRESOURCETYPE : uint32_t
{
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
};

// Consecutive from 0 to 5, so a face can be used as an array index.
enum D3DCUBEMAP_FACES : uint32_t
{
    D3DCUBEMAP_FACE_POSITIVE_X = 0,
    D3DCUBEMAP_FACE_NEGATIVE_X = 1,
    D3DCUBEMAP_FACE_POSITIVE_Y = 2,
    D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
    D3DCUBEMAP_FACE_POSITIVE_Z = 4,
    D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};

struct D3DSURFACE_DESC
{
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE Type = D3DRTYPE_SURFACE;
    uint32_t Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    uint32_t MultiSampleType = 0;
    uint32_t MultiSampleQuality = 0;
    uint32_t Width = 0;
    uint32_t Height = 0;
};

struct D3DVOLUME_DESC
{
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE Type = D3DRTYPE_VOLUME;
    uint32_t Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t Depth = 0;
};

// Describes vertex and index buffers alike; FVF has a meaning for vertex buffers only.
struct D3DBUFFER_DESC
{
    D3DFORMAT Format = D3DFMT_UNKNOWN; // D3DFMT_VERTEXDATA, D3DFMT_INDEX16 or D3DFMT_INDEX32
    D3DRESOURCETYPE Type = D3DRTYPE_VERTEXBUFFER;
    uint32_t Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    uint32_t Size = 0;
    uint32_t FVF = 0;
};

struct D3DLOCKED_RECT
{
    // Bytes from one row to the next. It can be larger than the width times the pixel size, so
    // step through rows by this value and not by a computed one.
    int32_t Pitch = 0;
    void* pBits = nullptr;
};

struct D3DLOCKED_BOX
{
    int32_t RowPitch = 0;
    // Bytes from one depth slice of the volume to the next.
    int32_t SlicePitch = 0;
    void* pBits = nullptr;
};

// Left, top, right, bottom: right and bottom are outside, as in RECT.
struct D3DRECT
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct D3DPOINT
{
    int32_t x = 0;
    int32_t y = 0;
};

// Right, Bottom and Back are outside the box, so a box over a flat surface has Front 0 and Back 1.
// The defaults describe an empty box.
struct D3DBOX
{
    uint32_t Left = 0;
    uint32_t Top = 0;
    uint32_t Right = 0;
    uint32_t Bottom = 0;
    uint32_t Front = 0;
    uint32_t Back = 0;
};

// One byte wide to fit the Type field of D3DVERTEXELEMENT9. Types ending in N are integers that
// the shader sees scaled to 0..1 or -1..1.
enum D3DDECLTYPE : uint8_t
{
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3,
    D3DDECLTYPE_D3DCOLOR = 4,
    D3DDECLTYPE_UBYTE4 = 5,
    D3DDECLTYPE_SHORT2 = 6,
    D3DDECLTYPE_SHORT4 = 7,
    D3DDECLTYPE_UBYTE4N = 8,
    D3DDECLTYPE_SHORT2N = 9,
    D3DDECLTYPE_SHORT4N = 10,
    D3DDECLTYPE_USHORT2N = 11,
    D3DDECLTYPE_USHORT4N = 12,
    D3DDECLTYPE_UDEC3 = 13,
    D3DDECLTYPE_DEC3N = 14,
    D3DDECLTYPE_FLOAT16_2 = 15,
    D3DDECLTYPE_FLOAT16_4 = 16,
    D3DDECLTYPE_UNUSED = 17,
};
// Bytes one element of the type takes; 0 for UNUSED and unknown types.
uint32_t DeclTypeBytes(uint8_t type);

enum D3DDECLUSAGE : uint8_t
{
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_BLENDWEIGHT = 1,
    D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_PSIZE = 4,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_TANGENT = 6,
    D3DDECLUSAGE_BINORMAL = 7,
    D3DDECLUSAGE_TESSFACTOR = 8,
    D3DDECLUSAGE_POSITIONT = 9,
    D3DDECLUSAGE_COLOR = 10,
    D3DDECLUSAGE_FOG = 11,
    D3DDECLUSAGE_DEPTH = 12,
    D3DDECLUSAGE_SAMPLE = 13,
};
constexpr uint8_t D3DDECLMETHOD_DEFAULT = 0;

// One element of a vertex layout: which stream it comes from, its byte offset in that stream's
// vertex, and what it means. UsageIndex tells apart elements of the same usage, such as several
// texture coordinates.
struct D3DVERTEXELEMENT9
{
    uint16_t Stream = 0;
    uint16_t Offset = 0;
    uint8_t Type = D3DDECLTYPE_UNUSED;
    uint8_t Method = D3DDECLMETHOD_DEFAULT;
    uint8_t Usage = 0;
    uint8_t UsageIndex = 0;
};
// Two 16-bit and four 8-bit fields must pack without gaps, because declarations are handled as
// plain arrays with this layout.
static_assert(sizeof(D3DVERTEXELEMENT9) == 8, "D3DVERTEXELEMENT9 is 8 bytes");
// Element arrays carry no length; code that walks one stops at the entry with stream 0xFF, so a
// declaration must end with this.
constexpr D3DVERTEXELEMENT9 D3DDECL_END{0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};

// Bits of the older vertex description. The number of texture coordinate sets is a small number
// inside the mask, not a flag: (0x100 & 0xF00) >> 8 is 1 for TEX1.
constexpr uint32_t D3DFVF_XYZ = 0x002;
constexpr uint32_t D3DFVF_XYZRHW = 0x004;
constexpr uint32_t D3DFVF_NORMAL = 0x010;
constexpr uint32_t D3DFVF_DIFFUSE = 0x040;
constexpr uint32_t D3DFVF_TEX1 = 0x100;
constexpr uint32_t D3DFVF_TEXCOUNT_MASK = 0xF00;
constexpr uint32_t D3DFVF_TEXCOUNT_SHIFT = 8;

// Samplers 0..15 are the pixel samplers; the four vertex samplers follow the displacement sampler.
constexpr uint32_t D3DDMAPSAMPLER = 256;
// 257 to 260 are four samplers, numbered far from the pixel samplers, so a flat array over all
// sampler numbers needs a mapping first.
constexpr uint32_t D3DVERTEXTEXTURESAMPLER0 = 257;
constexpr uint32_t D3DVERTEXTEXTURESAMPLER3 = 260;

// Flags in the two top bits of a stream's frequency setting; the lower bits carry the instance
// count or the step. The unsigned literal keeps 2u << 30 from overflowing.
constexpr uint32_t D3DSTREAMSOURCE_INDEXEDDATA = 1u << 30;
constexpr uint32_t D3DSTREAMSOURCE_INSTANCEDATA = 2u << 30;

enum D3DQUERYTYPE : uint32_t
{
    D3DQUERYTYPE_EVENT = 8,
    D3DQUERYTYPE_OCCLUSION = 9,
};
// These two go with issuing a query. D3DGETDATA_FLUSH has the same value as END but belongs to
// fetching the result, so they must not be mixed up.
constexpr uint32_t D3DISSUE_END = 1u << 0;
constexpr uint32_t D3DISSUE_BEGIN = 1u << 1;
constexpr uint32_t D3DGETDATA_FLUSH = 1u << 0;

enum D3DSTATEBLOCKTYPE : uint32_t
{
    D3DSBT_ALL = 1,
};

constexpr uint32_t D3DSGR_NO_CALIBRATION = 0;
constexpr uint32_t D3DSGR_CALIBRATE = 1;
// A 16-bit output level for each of the 256 inputs of a channel. Unlike the structs above it has
// no default values, so a local one must be filled before use.
struct D3DGAMMARAMP
{
    uint16_t red[256];
    uint16_t green[256];
    uint16_t blue[256];
};

constexpr uint32_t D3DBACKBUFFER_TYPE_MONO = 0;

constexpr uint32_t D3DSWAPEFFECT_DISCARD = 1;
constexpr uint32_t D3DSWAPEFFECT_FLIP = 2;
constexpr uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr uint32_t D3DPRESENT_INTERVAL_ONE = 1;
// Presents without waiting for the vertical blank. It uses the top bit, so the field has to be
// unsigned.
constexpr uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

// Result codes.
using HRESULT = int32_t;
// Failure codes have the top bit set and are negative as int32_t. S_FALSE is positive, so a test
// for negative values misses it; queries use it for "not ready yet".
constexpr HRESULT D3D_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT D3DERR_NOTFOUND = static_cast<HRESULT>(0x88760866u);
constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);

// The defaults ask for a window, one back buffer, an automatic depth buffer and no wait for the
// vertical blank. The width and height of 0 are no usable size in themselves.
struct D3DPRESENT_PARAMETERS
{
    uint32_t BackBufferWidth = 0;
    uint32_t BackBufferHeight = 0;
    D3DFORMAT BackBufferFormat = D3DFMT_X8R8G8B8;
    uint32_t BackBufferCount = 1;
    uint32_t MultiSampleType = 0;
    uint32_t MultiSampleQuality = 0;
    uint32_t SwapEffect = D3DSWAPEFFECT_DISCARD;
    Window* hDeviceWindow = nullptr;
    bool Windowed = true;
    bool EnableAutoDepthStencil = true;
    D3DFORMAT AutoDepthStencilFormat = D3DFMT_D24S8;
    uint32_t Flags = 0;
    uint32_t FullScreen_RefreshRateInHz = 0;
    uint32_t PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
};

// The rectangle in pixels that drawing is mapped to, and the depth range for it. By default it is
// empty in size with the full 0..1 depth range.
struct D3DVIEWPORT9
{
    uint32_t X = 0;
    uint32_t Y = 0;
    uint32_t Width = 0;
    uint32_t Height = 0;
    float MinZ = 0.0f;
    float MaxZ = 1.0f;
};

} // namespace platform
