/*
 * Translates Direct3D 9 formats, vertex declaration elements and state values into the numbers
 * OpenGL takes. Texture formats are looked up in one constant table; everything else is a switch.
 * The functions share no changing state and make no OpenGL calls, so they can run in any order and
 * without a current context. The lookups for formats, vertex types and attribute locations report
 * a value they don't know as null, false or -1, which the caller has to check. The state functions
 * instead fall back to a usable OpenGL value.
 */
#include "platform/GLFormats.h"

namespace platform
{
namespace
{
// Short names keep each swizzle row readable. R to A pick a stored channel, while ONE and ZERO
// give a constant whatever the texel holds.
constexpr GLint R = GL_RED, G = GL_GREEN, B = GL_BLUE, A = GL_ALPHA, ONE = GL_ONE, ZERO = GL_ZERO;

// The swizzle is listed in the order red, green, blue, alpha as the shader sees them. An A8 texel
// of 255 is stored in red and sampled as (0, 0, 0, 1); the same byte in L8 gives (1, 1, 1, 1).
// Compressed rows have 0 for format and type because compressed uploads take neither.
const GLFormat kFormats[] = {
    {D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {R, G, B, A}, false},
    {D3DFMT_X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {R, G, B, ONE}, false},
    {D3DFMT_A8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {ZERO, ZERO, ZERO, R}, false},
    {D3DFMT_L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {R, R, R, ONE}, false},
    {D3DFMT_R16F, GL_R16F, GL_RED, GL_HALF_FLOAT, {R, ONE, ONE, ONE}, false},
    {D3DFMT_R32F, GL_R32F, GL_RED, GL_FLOAT, {R, ONE, ONE, ONE}, false},
    {D3DFMT_G32R32F, GL_RG32F, GL_RG, GL_FLOAT, {R, G, ONE, ONE}, false},
    {D3DFMT_A16B16G16R16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {R, G, B, A}, false},
    {D3DFMT_A32B32G32R32F, GL_RGBA32F, GL_RGBA, GL_FLOAT, {R, G, B, A}, false},
    {D3DFMT_Q8W8V8U8, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, {R, G, B, A}, false},
    {D3DFMT_A8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {R, G, B, A}, false},
    {D3DFMT_R8G8B8, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, {R, G, B, ONE}, false},
    // The original's DXT1 carries one bit of alpha.
    {D3DFMT_DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, {R, G, B, A}, true},
    {D3DFMT_DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {R, G, B, A}, true},
    {D3DFMT_DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {R, G, B, A}, true},
    {D3DFMT_D24S8, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {R, G, B, A}, false},
};
} // namespace

// A linear search over the short table. The pointer refers to static data, so it stays valid and
// must not be freed.
const GLFormat* FindGLFormat(D3DFORMAT format)
{
    for (const GLFormat& f : kFormats)
        if (f.d3d == format)
            return &f;
    return nullptr;
}

// Writes format only when it returns true; after false the caller's struct is as it was.
bool GLVertexFormatOf(uint8_t declType, GLVertexFormat& format)
{
    switch (declType)
    {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_FLOAT3:
    case D3DDECLTYPE_FLOAT4:
        // Relies on FLOAT1 to FLOAT4 having consecutive values: FLOAT3 is two above FLOAT1, so 2 +
        // 1 gives 3 components.
        format = {static_cast<GLint>(declType - D3DDECLTYPE_FLOAT1 + 1), GL_FLOAT, GL_FALSE};
        return true;
    case D3DDECLTYPE_D3DCOLOR: // B, G, R, A bytes read as red, green, blue, alpha
        // OpenGL takes GL_BGRA in place of a component count, and with unsigned bytes only when
        // the attribute is normalised, so GL_TRUE is required here.
        format = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
        return true;
    case D3DDECLTYPE_UBYTE4: // bone indices: whole numbers, not normalised
        format = {4, GL_UNSIGNED_BYTE, GL_FALSE};
        return true;
    case D3DDECLTYPE_UBYTE4N:
        format = {4, GL_UNSIGNED_BYTE, GL_TRUE};
        return true;
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT4:
        // Not normalised, so a short of 300 reaches the shader as 300.0; the N types below are
        // scaled to the range -1 to 1 or 0 to 1.
        format = {declType == D3DDECLTYPE_SHORT2 ? 2 : 4, GL_SHORT, GL_FALSE};
        return true;
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_SHORT4N:
        format = {declType == D3DDECLTYPE_SHORT2N ? 2 : 4, GL_SHORT, GL_TRUE};
        return true;
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_USHORT4N:
        format = {declType == D3DDECLTYPE_USHORT2N ? 2 : 4, GL_UNSIGNED_SHORT, GL_TRUE};
        return true;
    case D3DDECLTYPE_FLOAT16_2:
    case D3DDECLTYPE_FLOAT16_4:
        format = {declType == D3DDECLTYPE_FLOAT16_2 ? 2 : 4, GL_HALF_FLOAT, GL_FALSE};
        return true;
    default:
        return false;
    }
}

// The numbers fill 0 to 15 without overlap, and 16 is the least number of attributes OpenGL
// guarantees. Shaders must bind their inputs to the same numbers. Both position usages share
// location 0, so one declaration can't feed them separately.
GLint GLAttributeLocation(uint8_t usage, uint8_t usageIndex)
{
    switch (usage)
    {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT:
        return usageIndex == 0 ? 0 : -1;
    case D3DDECLUSAGE_BLENDWEIGHT:
        return usageIndex == 0 ? 1 : -1;
    case D3DDECLUSAGE_BLENDINDICES:
        return usageIndex == 0 ? 2 : -1;
    case D3DDECLUSAGE_NORMAL:
        return usageIndex == 0 ? 3 : -1;
    case D3DDECLUSAGE_TEXCOORD:
        // Texture coordinates take 4 to 11: index 5 gives 9, and index 8 gives -1 because 12
        // belongs to the binormal.
        return usageIndex < 8 ? 4 + usageIndex : -1;
    case D3DDECLUSAGE_BINORMAL:
        return usageIndex == 0 ? 12 : -1;
    case D3DDECLUSAGE_TANGENT:
        return usageIndex == 0 ? 13 : -1;
    case D3DDECLUSAGE_COLOR:
        return usageIndex < 2 ? 14 + usageIndex : -1;
    default:
        return -1;
    }
}

// Triangle lists have no case of their own and come out of the default, as does an unknown type.
GLenum GLPrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

// D3DCMP_ALWAYS and unknown values share the default, which lets everything pass.
GLenum GLCompareFunc(uint32_t cmp)
{
    switch (cmp)
    {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

// The source flag matters only for 12, 13 and unknown values. An unknown factor becomes one for
// the source and zero for the destination, which with the add equation writes the source
// unchanged, as if blending were off.
GLenum GLBlendFactor(uint32_t blend, bool source)
{
    switch (blend)
    {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    case 12: // both source alpha: the source takes alpha, the destination one minus it
        return source ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
    case 13: // both inverse source alpha
        return source ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    case D3DBLEND_BLENDFACTOR:
        return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return source ? GL_ONE : GL_ZERO;
    }
}

// D3DBLENDOP_ADD is handled by the default.
GLenum GLBlendEquation(uint32_t op)
{
    switch (op)
    {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// D3DTADDRESS_WRAP is handled by the default.
GLint GLAddressMode(uint32_t address)
{
    switch (address)
    {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
        return GL_MIRROR_CLAMP_TO_EDGE;
    default:
        return GL_REPEAT;
    }
}

// The names cross over: OpenGL's plain GL_INCR and GL_DECR are the saturating ones. With an 8-bit
// stencil at 255, INCRSAT stays at 255 and INCR goes to 0. D3DSTENCILOP_KEEP is handled by the
// default.
GLenum GLStencilOp(uint32_t op)
{
    // The original's INCRSAT and DECRSAT saturate; its INCR and DECR wrap.
    switch (op)
    {
    case D3DSTENCILOP_ZERO:
        return GL_ZERO;
    case D3DSTENCILOP_REPLACE:
        return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT:
        return GL_INCR;
    case D3DSTENCILOP_DECRSAT:
        return GL_DECR;
    case D3DSTENCILOP_INVERT:
        return GL_INVERT;
    case D3DSTENCILOP_INCR:
        return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR:
        return GL_DECR_WRAP;
    default:
        return GL_KEEP;
    }
}

} // namespace platform
