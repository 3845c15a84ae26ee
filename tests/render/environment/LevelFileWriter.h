/*
 * Builds level files in memory for tests from a plain description of their content. LevelBytes
 * prepares an archive at the wanted version and runs WriteLevelBody, which emits the parts in a
 * fixed order and adds or drops fields by the archive's version; SaveLevelFile then puts such
 * bytes into a file. The body and the file get the version separately, so a caller has to pass the
 * same number to both unless they are meant to disagree. Writing effects goes through the shared
 * CEffectManager and empties it.
 */
#pragma once
// The tests' level-file writer: the level's own fields written byte by byte
// from the layout at any version, the embedded sections (models, grass meshes,
// physics, weather, effects, net, properties) by their owners, with the same
// section marks the loader sets.
#include "foundation/C2Archive.h"
#include "foundation/C2ArchiveSectionLog.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsObjectBase.h"
#include "navigation/regions/C2Obstacle.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "tests/navigation/NavigationTestSupport.h"
#include "tests/navigation/QuadNetBuilder.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/environment/LevelFile.h"
#include "render/environment/TerrainVersions.h"
#include "render/models/C2Model.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace LevelWriter
{
// Width times height has to match the number of cells, because the cells are written without a
// count of their own: 2 x 1 goes with the two default pairs. The positions carry their own count
// and are free in number.
struct SGrassSpec
{
    bool enabled = true;
    int32_t width = 2;
    int32_t height = 1;
    std::vector<std::pair<float, float>> cells = {{0.5f, 1.5f}, {1.0f, 2.0f}};
    std::vector<std::pair<float, float>> positions = {{0.0f, 0.0f}, {0.5f, -0.5f}, {1.0f, 1.0f}};
};

struct SLevelSpec
{
    const char16_t* header = C2LevelFile::kHeaderText;
    // False leaves a single false byte for the whole terrain part, so the models, images, types,
    // grass and physics chosen below have no effect.
    bool terrain = true;
    int32_t models = 2;
    int32_t forgedModelCount = -1;    // written in place of the real count when not -1
    std::vector<uint8_t> image0;      // first terrain image bytes (engine files only); empty: absent
    std::vector<uint8_t> reliefMap;   // empty: absent
    int64_t forgedReliefLength = -1;  // written in place of the relief map's length when not -1
    bool obsoleteBlock = true;        // versions 230 to 502: a present block of 3 bytes
    std::vector<std::pair<int32_t, int32_t>> types = {{1, 5}, {3, 7}};
    bool attached = false;
    bool grassPresent = false;        // from version 258: the presence byte
    bool grassBlock = true;           // up to 257: whether the block follows
    SGrassSpec grass;
    int32_t physicsActors = -1;       // -1: no physics object
    C2WeatherSystem* weather = nullptr;
    int32_t effects = -1;             // -1: presence byte 0; n: n empty effects
    bool net = false;
    bool properties = false;
    int32_t obstacles = 1;
};

// The body of the level at the archive's version.
inline void WriteLevelBody(C2Archive& a, const SLevelSpec& s)
{
    using namespace TerrainVersion;
    const uint32_t v = a.GetVersion();
    {
        C2ArchiveSectionMark mark(a, "header");
        C2String text(s.header);
        a.SerializeString(text);
    }
    a.WriteBool(s.terrain);
    if (s.terrain)
    {
        C2ArchiveSectionMark terrain(a, "terrain");
        // Forging changes the count alone: with 2 models and a forged count of 1000, the field
        // says 1000 and two models follow.
        a.WriteInt32(s.forgedModelCount != -1 ? s.forgedModelCount : s.models);
        for (int32_t i = 0; i < s.models; ++i)
        {
            C2ArchiveSectionMark mark(a, "terrain.model", i);
            C2Model model;
            if (i == 0)
                model.SetRenderFlag(1);
            model.Serialize(a, true);
        }
        {
            C2ArchiveSectionMark mark(a, "terrain.box");
            // Older versions have four more floats ahead of the six of the box. The order matters:
            // a reader that does not skip them takes the box from the wrong bytes.
            if (v < kDroppedFloatsGone)
                for (float f : {-10000.0f, -10000.0f, 10000.0f, 10000.0f})
                    a.WriteFloat(f);
            for (float f : {-1000.0f, -2000.0f, -100.0f, 1000.0f, 2000.0f, 300.0f})
                a.WriteFloat(f);
        }
        const auto image = [&a, &s](const std::vector<uint8_t>& bytes, int32_t k) {
            C2ArchiveSectionMark mark(a, "terrain.image", k);
            // An absent image is one false byte; a present one is a true byte, its length and its
            // bytes. The index k goes into the section mark and also singles out the relief map
            // for the forged length.
            a.WriteBool(!bytes.empty());
            if (bytes.empty())
                return;
            // With 4 bytes of relief map and a forged length of 1000, the field says 1000 and 4
            // bytes follow. An empty relief map has already returned, so forging has no effect on
            // it.
            a.WriteInt32(k == 2 && s.forgedReliefLength >= 0 ? static_cast<uint32_t>(s.forgedReliefLength)
                                                               : static_cast<uint32_t>(bytes.size()));
            a.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        };
        image(s.image0, 0);
        // The second image is absent at every version but still needs its false byte. The third
        // slot begins with kReliefMap, so older versions must not get even that byte.
        image({}, 1);
        if (v >= kReliefMap)
            image(s.reliefMap, 2);
        if (v >= kObsoleteBlock && v < kDroppedFloatsGone)
        {
            C2ArchiveSectionMark mark(a, "terrain.obsolete");
            a.WriteBool(s.obsoleteBlock);
            if (s.obsoleteBlock)
            {
                a.WriteInt32(3u);
                for (uint8_t b : {1, 2, 3})
                    a.WriteInt8(b);
            }
        }
        {
            C2ArchiveSectionMark mark(a, "terrain.types");
            // The default pairs give a count of 2 and then 1, 5, 3, 7.
            a.WriteInt32(static_cast<int32_t>(s.types.size()));
            for (const auto& [type, value] : s.types)
            {
                a.WriteInt32(type);
                a.WriteInt32(value);
            }
        }
        // Grass and physics are nested in this check, so neither is written for a version before
        // kAttachedModel, whatever the spec says.
        if (v >= kAttachedModel)
        {
            {
                C2ArchiveSectionMark mark(a, "terrain.attached");
                a.WriteBool(s.attached);
                if (s.attached)
                {
                    C2Model model;
                    model.Serialize(a, true);
                }
            }
            if (v >= kGrass)
            {
                // Before kGrassPresence no byte tells whether the block follows, so grassBlock
                // decides without leaving a trace in the data. From that version on grassPresent
                // decides, and the same value is written as the byte.
                const bool block = v >= kGrassPresence ? s.grassPresent : s.grassBlock;
                if (v >= kGrassPresence)
                    a.WriteBool(s.grassPresent);
                if (block)
                {
                    C2ArchiveSectionMark grass(a, "grass");
                    a.WriteBool(s.grass.enabled);
                    a.WriteInt32(1);
                    C2ArchiveSectionMark element(a, "grass.element", 0);
                    C2Model model;
                    model.SerializeMeshGroups(a);
                    a.WriteInt32(s.grass.width);
                    a.WriteInt32(s.grass.height);
                    for (const auto& [density, scale] : s.grass.cells)
                    {
                        a.WriteFloat(density);
                        // A cell is one float before kGrassScale and two from it on; the scale of
                        // the spec is dropped for the older versions.
                        if (v >= kGrassScale)
                            a.WriteFloat(scale);
                    }
                    a.WriteInt32(static_cast<int32_t>(s.grass.positions.size()));
                    for (const auto& [x, y] : s.grass.positions)
                    {
                        a.WriteFloat(x);
                        a.WriteFloat(y);
                    }
                }
            }
            if (v >= kPhysics)
            {
                C2ArchiveSectionMark mark(a, "terrain.physics");
                // Zero actors still counts as present: the byte is true and an object without
                // actors follows. A negative number writes the false byte alone.
                a.WriteBool(s.physicsActors >= 0);
                if (s.physicsActors >= 0)
                {
                    C2PhysicsObjectBase object;
                    for (int32_t i = 0; i < s.physicsActors; ++i)
                        object.AddActor(new C2PhysicsActor());
                    object.Serialize(a);
                }
            }
        }
    }
    a.WriteBool(s.weather != nullptr);
    if (s.weather)
        s.weather->Serialize(a);
    if (v >= 55)
    {
        if (v >= 56)
            a.WriteBool(s.effects >= 0);
        // Version 55 has the effects block but no presence byte, so the block is written there
        // even when effects is -1; the loop then runs zero times and an empty manager is
        // serialized.
        if (s.effects >= 0 || v == 55)
        {
            C2ArchiveSectionMark mark(a, "effects");
            CEffectManager* manager = CEffectManager::GetInstance();
            // The manager is a shared singleton. Clearing it first keeps effects left by other
            // code out of the file, and clearing it afterwards keeps these effects from reaching
            // later code.
            manager->Clear();
            for (int32_t i = 0; i < s.effects; ++i)
                manager->AddEffect(new CEffect(), CEffect::kOwnerLevel);
            manager->Serialize(a);
            manager->Clear();
        }
    }
    a.WriteBool(s.net);
    if (s.net)
    {
        C2ArchiveSectionMark mark(a, "net");
        CQuadNetBuilder builder;
        builder.AddSubNet(D3DXVECTOR2(-8000.0f, -8000.0f), D3DXVECTOR2(8000.0f, 8000.0f), 2, 2);
        // The builder gets the archive's version so that the net is built for the same version it
        // is serialized at.
        std::unique_ptr<C2QuadNet> net = builder.Build(v);
        net->Serialize(a);
    }
    a.WriteBool(s.properties);
    if (s.properties)
    {
        C2ArchiveSectionMark mark(a, "properties");
        C2LevelPropertyContainer container;
        for (int32_t i = 0; i < s.obstacles; ++i)
            container.AddObstacle(new C2Obstacle(Ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}})), 1);
        container.Serialize(a);
    }
}

// The body bytes of the level at a version.
inline std::vector<uint8_t> LevelBytes(const SLevelSpec& s, uint32_t version, C2ArchiveSectionLog* log = nullptr)
{
    C2Archive a;
    a.SetVersion(version);
    a.RewindForStore();
    // The log has to be attached before the body is written, as the section marks are made during
    // the writing. The version is also set beforehand, because WriteLevelBody reads it from the
    // archive.
    a.SetSectionLog(log);
    WriteLevelBody(a, s);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    a.GetBuffer(&data, &size);
    // The bytes are copied into the vector because the archive is local and ends with this
    // function.
    return std::vector<uint8_t>(data, data + size);
}

// A level file on disk from body bytes: the archive header at the version, then the body.
inline bool SaveLevelFile(const C2String& path, const std::vector<uint8_t>& body, uint32_t version)
{
    C2Archive a;
    a.SetVersion(version);
    a.RewindForStore();
    // An empty vector may give a null data pointer, so nothing is written for it and the file has
    // no body.
    if (!body.empty())
        a.Write(body.data(), static_cast<uint32_t>(body.size()));
    return a.SaveToFile(path, false, true);
}
} // namespace LevelWriter
