#pragma once
// The skeleton table: five named skeleton models ("Male", "Female", "Horse",
// "MaleKA", "HorseKA") loaded from "Models\MainSkeleton\", which unit models
// bind to by name. One lock guards it; the render core builds and destroys it.
#include "foundation/C2String.h"

#include <cstdint>

class C2Model;

struct S2AuxMeshEntry
{
    C2String sName;
    uint32_t nNameHash = 0;
    C2Model* pModel = nullptr; // owned; null when its file did not load
};

void InitAuxMeshTable();
void LoadAuxMeshes();
void DestroyAuxMeshes();
void DestroyAuxMeshTable();
// The entry whose name hash equals HashName of the name; null when none does or the table is not built.
S2AuxMeshEntry* FindAuxMesh(const C2String& name);
