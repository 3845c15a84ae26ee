#pragma once
// The five shared main skeletons ("Male", "Female", "Horse", "MaleKA",
// "HorseKA", from "Models\MainSkeleton\"): for each the animation set and the
// box of its skeleton model file. Unit models take an entry as their
// description, so their groups share its set and its box serves as theirs.
// The render core builds, loads and destroys the table; graphics thread only.
#include "foundation/C2String.h"

#include <cstdint>

class C2AnimationSet;

// One skeleton; also the description record a model keeps (set, then box).
struct S2AuxMeshEntry
{
    C2AnimationSet* pAnimationSet = nullptr; // one reference held; null when not loaded
    float vBoxCenter[3] = {0.0f, 0.0f, 0.0f};
    float vBoxSize[3] = {0.0f, 0.0f, 0.0f}; // full size; zero when the file did not load
    C2String sName;
    uint32_t nNameHash = 0; // HashName of the name as written

    // Nothing when the entry has a set; else the set and box of the file's main group.
    void Load(const C2String& path);
    // Drops the entry's reference on its set.
    void Release();
};

// Builds the table: no sets, the names hashed.
void InitAuxMeshTable();
// Loads every row from its file.
void LoadAuxMeshes();
// Releases every row's set; again is harmless.
void DestroyAuxMeshes();
// Releases the rows and frees the table; again is harmless.
void DestroyAuxMeshTable();
// The row whose name hash equals HashName of the name (case-sensitive); null when none or no table.
S2AuxMeshEntry* FindAuxMesh(const C2String& name);
