#include "render/models/C2ModelLODBuffer.h"

#include "foundation/GameUnbuilt.h"

C2ModelLODBuffer::C2ModelLODBuffer(C2Model*)
{
    GameUnbuilt("C2ModelLODBuffer::C2ModelLODBuffer");
}

C2ModelLODBuffer::C2ModelLODBuffer(const C2ModelLODBuffer&)
{
    GameUnbuilt("C2ModelLODBuffer::C2ModelLODBuffer(copy)");
}

C2ModelLODBuffer& C2ModelLODBuffer::operator=(const C2ModelLODBuffer&)
{
    GameUnbuilt("C2ModelLODBuffer::operator=");
}

C2ModelLODBuffer::~C2ModelLODBuffer()
{
    GameUnbuilt("C2ModelLODBuffer::~C2ModelLODBuffer");
}

void C2ModelLODBuffer::Reset()
{
    GameUnbuilt("C2ModelLODBuffer::Reset");
}

void C2ModelLODBuffer::Release()
{
    GameUnbuilt("C2ModelLODBuffer::Release");
}
