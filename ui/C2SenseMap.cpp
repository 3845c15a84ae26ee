#include "ui/C2SenseMap.h"

#include "foundation/GameUnbuilt.h"

// The mask files and their registry come with the sense maps' own step.
C2SenseMap::C2SenseMap(const char16_t* imageName)
{
    Load(imageName);
}
bool C2SenseMap::Load(const char16_t*)
{
    GameUnbuilt("C2SenseMap::Load");
}
bool C2SenseMap::Save(const C2String&)
{
    GameUnbuilt("C2SenseMap::Save");
}
bool C2SenseMap::ReadBits(C2Archive&)
{
    GameUnbuilt("C2SenseMap::ReadBits");
}
void C2SenseMap::WriteBits(C2Archive&)
{
    GameUnbuilt("C2SenseMap::WriteBits");
}
bool C2SenseMap::GetBit(uint32_t, uint32_t) const
{
    GameUnbuilt("C2SenseMap::GetBit");
}
void C2SenseMap::Clear()
{
    GameUnbuilt("C2SenseMap::Clear");
}
C2SenseMap* C2SenseMapRegistry::Acquire(const char16_t*)
{
    GameUnbuilt("C2SenseMapRegistry::Acquire");
}
void C2SenseMapRegistry::Release(C2SenseMap*&)
{
    GameUnbuilt("C2SenseMapRegistry::Release");
}
