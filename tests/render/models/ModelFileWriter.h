#pragma once
// The versioned writer of model files for tests: mesh-group records written
// field by field (meshes through the mesh writer, materials and frames through
// their own Serialize) at any version, and the model file body around them in
// the product or the engine form.
#include "foundation/C2Archive.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsObjectBase.h"
#include "render/effects/CEffect.h"
#include "render/models/C2ModelFile.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"
#include "tests/render/models/MeshRecordWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace ModelFileTest
{

struct SGroupSpec
{
    std::u16string rootName = u"Root";
    std::vector<MeshRecordTest::SMeshSpec> meshes;
    std::vector<int32_t> materialIds; // materials of the map, in order of their ids 2, 3, ...; value = their own id
    std::vector<int32_t> animationTypes;
    uint8_t instanceSet = 0;
    std::vector<uint8_t> animationSet; // the set's record as stored at the file's version; empty: no set
};

// What follows the material map in a mesh-group record, at the archive's version.
inline void WriteGroupAfterMaterials(C2Archive& a, const SGroupSpec& g)
{
    a.WriteInt32(static_cast<int32_t>(g.meshes.size()));
    for (const MeshRecordTest::SMeshSpec& mesh : g.meshes)
        MeshRecordTest::WriteMesh(a, mesh);
    a.WriteBool(!g.animationSet.empty());
    if (!g.animationSet.empty())
        a.Write(g.animationSet.data(), static_cast<uint32_t>(g.animationSet.size()));
    const uint32_t v = a.GetVersion();
    if (v < MeshGroupVersion::kLegacyRecordsGone)
        a.WriteInt32(0);
    if (v >= MeshGroupVersion::kFrameTree)
    {
        S2MeshGroupFrame root;
        root.m_sName = g.rootName.c_str();
        root.Serialize(a);
    }
    if (v >= MeshGroupVersion::kAnimationTypes)
    {
        a.WriteInt32(static_cast<int32_t>(g.animationTypes.size()));
        for (int32_t t : g.animationTypes)
            a.WriteInt32(t);
    }
    if (v >= MeshGroupVersion::kInstanceSet)
        a.WriteInt8(g.instanceSet);
    if (v >= MeshGroupVersion::kBoneSegments)
        a.WriteInt32(0);
    if (v >= MeshGroupVersion::kBoneSegmentLookup)
        a.WriteInt32(0);
}

// A mesh-group record at the archive's version.
inline void WriteGroup(C2Archive& a, const SGroupSpec& g)
{
    C2MeshSubsetMaterialMap materials;
    for (int32_t id : g.materialIds)
    {
        C2MeshSubsetMaterial* material = nullptr;
        materials.AddMaterial(material);
        material->m_nID = id;
    }
    materials.Serialize(a);
    WriteGroupAfterMaterials(a, g);
}

struct SModelSpec
{
    bool engine = false;
    std::u16string form; // empty: the form's own text
    SGroupSpec main;
    std::vector<std::pair<int32_t, SGroupSpec>> attached; // one entry per element, keys as given
    float boxCenter[3] = {1.0f, 2.0f, 3.0f};
    float boxSize[3] = {4.0f, 5.0f, 6.0f};
    float boxParam = 0.5f;
    bool distanceCull = true;
    bool alwaysVisible = true;
    int32_t modelKind = 4;
    float fileValue = 7.0f;
    uint8_t fileFlag = 1;
    std::vector<std::pair<int32_t, int32_t>> effects; // (key, effect count), empty effects
    int32_t physicsActors = -1;                       // -1: no physics block content
};

inline void WritePhysics(C2Archive& a, const SModelSpec& s)
{
    a.WriteBool(s.physicsActors >= 0);
    if (s.physicsActors < 0)
        return;
    C2PhysicsObjectBase object;
    for (int32_t i = 0; i < s.physicsActors; ++i)
        object.AddActor(new C2PhysicsActor());
    object.Serialize(a);
}

// The body at the archive's version.
inline void WriteModelBody(C2Archive& a, const SModelSpec& s)
{
    using namespace ModelFileVersion;
    const uint32_t v = a.GetVersion();
    std::u16string form = s.form;
    if (form.empty())
        form = s.engine ? C2ModelFile::kEngineFormText : C2ModelFile::kProductFormText;
    a.WriteString(C2String(form.c_str()));
    WriteGroup(a, s.main);
    a.WriteInt32(static_cast<int32_t>(s.attached.size()));
    for (const auto& [key, group] : s.attached)
    {
        a.WriteInt32(key);
        a.WriteInt32(1);
        WriteGroup(a, group);
    }
    if (s.engine && v >= kEnginePhysics)
        WritePhysics(a, s);
    a.WriteVector3(s.boxCenter);
    a.WriteVector3(s.boxSize);
    a.WriteFloat(s.boxParam);
    a.WriteBool(s.distanceCull);
    a.WriteBool(s.alwaysVisible);
    if (v >= kModelKind)
        a.WriteInt32(s.modelKind);
    if (v >= kFileValueAndFlag)
    {
        a.WriteFloat(s.fileValue);
        a.WriteInt8(s.fileFlag);
    }
    if (v >= kEffects)
    {
        a.WriteInt32(static_cast<int32_t>(s.effects.size()));
        for (const auto& [key, count] : s.effects)
        {
            a.WriteInt32(key);
            a.WriteInt32(count);
            for (int32_t i = 0; i < count; ++i)
            {
                CEffect effect;
                effect.Serialize(a);
            }
        }
    }
    if (!s.engine && v >= kPhysics)
        WritePhysics(a, s);
}

// The whole file (header at the version, no compression).
inline bool WriteModelFile(const C2String& path, uint32_t version, const SModelSpec& s)
{
    C2Archive a;
    a.SetVersion(version);
    WriteModelBody(a, s);
    return a.SaveToFile(path, false, true);
}

} // namespace ModelFileTest
