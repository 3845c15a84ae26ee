#pragma once
// How the OpenGL back-end stores the Direct3D 9 formats, vertex elements and
// state values. Texture bytes keep the original's layout (row 0 is the top
// row, 32-bit colours as B, G, R, A bytes); swizzles give the channels the
// original's sampling returns (A8 and L8 in one red channel, missing float
// channels as 1).
#include "platform/D3D9Types.h"

#include <epoxy/gl.h>

namespace platform
{

struct GLFormat
{
    D3DFORMAT d3d;
    GLenum internalFormat;
    GLenum format; // of the bytes uploaded and read back
    GLenum type;
    GLint swizzle[4];
    bool compressed;
};

// Null for a format the back-end refuses.
const GLFormat* FindGLFormat(D3DFORMAT format);

struct GLVertexFormat
{
    GLint size; // GL_BGRA for D3DCOLOR
    GLenum type;
    GLboolean normalized;
};

// False for a declaration type the back-end cannot feed.
bool GLVertexFormatOf(uint8_t declType, GLVertexFormat& format);
// The attribute location of a declaration usage, or -1 when no shader input has one.
GLint GLAttributeLocation(uint8_t usage, uint8_t usageIndex);

GLenum GLPrimitiveMode(D3DPRIMITIVETYPE type);
GLenum GLCompareFunc(uint32_t cmp);
GLenum GLBlendFactor(uint32_t blend, bool source);
GLenum GLBlendEquation(uint32_t op);
GLint GLAddressMode(uint32_t address);
GLenum GLStencilOp(uint32_t op);

} // namespace platform
