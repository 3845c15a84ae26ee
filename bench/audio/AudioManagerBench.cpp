// The audio manager's housekeeping pass and its start-up catalogues, each
// beside the bare work under it: a walk over maps of the same entries, and
// listing the same folders.
#include "app/core/CCoreThreadInterchangeData.h"
#include "audio/CAudioManager.h"
#include "audio/CAudioSystemHandler.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "tests/support/HostGamePath.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// The started sounds, variants and particles add up to the 1,500 entries that BM_MapWalk1500
// mirrors and carries in its name, so a change to one of these counts has to reach that name too.
constexpr int kStartedSounds = 1000;
constexpr int kVariants = 300;
constexpr int kParticles = 200;
constexpr int kSoldierSets = 20;
constexpr int kFilesPerSet = 250; // 20 x 250 = the 5,000 files of the tree

// Stands in for a running core's queue: the poster takes over the command, and deleting it here
// keeps the posted ones from piling up during a run.
void DropCommand(CCoreThreadInterchangeData* command)
{
    delete command;
}

// A fresh folder under the system's temporary folder, removed at the end.
class CBenchFolder
{
public:
    CBenchFolder()
    {
        // mkdtemp replaces the six X in place, hence the writable string, and makes a folder of a
        // unique name, so runs side by side do not share a tree.
        std::string pattern = (std::filesystem::temp_directory_path() / "audio_bench_XXXXXX").string();
        m_root = mkdtemp(pattern.data());
    }
    ~CBenchFolder() { std::filesystem::remove_all(m_root); }
    void Put(const std::string& relative)
    {
        const std::filesystem::path path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        // Four bytes are enough to give the file a name in its folder; there is no sound in it to
        // decode.
        std::ofstream(path) << "RIFF";
    }
    C2String GamePath() const
    {
        C2String path = HostGamePath(m_root.string());
        // The closing backslash is needed because callers append "sounds\\..." straight to the
        // base directory.
        path.AppendChar(u'\\');
        return path;
    }

private:
    std::filesystem::path m_root;
};

// Installs the dropping poster, a stepped clock and the base directory for one benchmark.
class CBenchScope
{
public:
    // The old base directory is copied in the initialiser, before the body overwrites it. The path
    // cache is cleared only after the new base is set, so that no lookup from an earlier tree
    // answers for this one.
    explicit CBenchScope(const C2String& base) : m_saved(GetBaseDirectory())
    {
        C2ConstArray::RegisterDebugSwitches();
        platform::SetClockSource(&m_clock);
        CAudioSystemHandler::SetPoster(&DropCommand);
        GetBaseDirectory() = base;
        platform::ClearPathCache();
    }
    // The handler goes first, while the poster that frees its commands is still installed. The
    // clock source is reset before m_clock itself dies. Poster and clock return to null, not to
    // earlier values, so two scopes must not overlap.
    ~CBenchScope()
    {
        CAudioSystemHandler::DestroyInstance();
        CAudioSystemHandler::SetPoster(nullptr);
        GetBaseDirectory() = m_saved;
        platform::SetClockSource(nullptr);
        platform::ClearPathCache();
    }
    // The platform clock points at this member for the scope's whole life; it is public so that a
    // benchmark can step the time.
    platform::SteppedClock m_clock{100000000};

private:
    C2String m_saved;
};

void BM_AudioManagerFullUpdate(benchmark::State& state)
{
    CBenchFolder folder;
    // One file for each of anim0 to anim299. They have to exist before LoadSoldierSounds lists the
    // folder, and "Set" has to match the name passed there.
    for (int i = 0; i < kVariants; ++i)
        folder.Put("sounds/Soldiers_Low/Set/anim" + std::to_string(i) + "_01.wav");
    // Declared after the folder and before the manager: destruction runs backwards, so the manager
    // goes before the handler is destroyed, and the files are removed last.
    CBenchScope scope(folder.GamePath());
    {
        CAudioManager manager;
        manager.LoadSoldierSounds(C2String(u"Set"), 1);
        for (int i = 0; i < kVariants; ++i)
        {
            // The name is hashed without the "_01" of the file, which only numbers the variant.
            const C2String name = C2String(u"anim") + C2String(std::to_string(i).c_str());
            manager.PlayAnimEventSound(HashName(name.GetBuffer()), D3DXVECTOR3(), 1, false, false, -1, -1, 0);
        }
        // Fifty sound ids, 1000 to 1049, get twenty instances each: i = 0, 50, 100 and so on all
        // start sound 1000.
        for (int i = 0; i < kStartedSounds; ++i)
            manager.StartSound(1, static_cast<uint16_t>(1000 + i % 50), false, true, D3DXVECTOR3(), 0, 0, 0, false,
                               0.0f, 1.0f);
        CAudioSystemHandler* handler = CAudioSystemHandler::GetInstance();
        for (int i = 0; i < kParticles; ++i)
        {
            // Sound 2000 lies outside the ids 1000 to 1049 used above, so the particles' instances
            // do not mix with those of the started sounds.
            const uint16_t instance = handler->AddNewSoundInstance(2000);
            handler->PlaySoundInstance(2000, instance, true, 0.0f);
            // The last argument packs the sound id into the upper 16 bits and the instance into
            // the lower: instance 5 gives 131,072,005. The second argument runs from 1 to 20, so
            // each of its values gets ten particles.
            manager.RememberParticleSound(static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i % 20 + 1),
                                          (2000u << 16) | instance);
        }
        for (auto _ : state)
        {
            // Past the 500 ms interval, so every call is a full pass.
            scope.m_clock.AdvanceMilliseconds(501);
            manager.Update(0);
        }
        // The animation sounds count among the started ones, hence 1,300. If passes dropped
        // sounds, later iterations would walk emptier maps and the time would look better than it
        // is.
        if (manager.GetStartedSounds().GetCount() != kStartedSounds + kVariants ||
            manager.GetParticleSounds().IsEmpty())
            state.SkipWithError("the sounds did not stay alive");
    }
}
BENCHMARK(BM_AudioManagerFullUpdate)->Unit(benchmark::kMicrosecond);

// The same 1,500 entries as plain maps, each checked against a set as the pass checks its mirror.
void BM_MapWalk1500(benchmark::State& state)
{
    A2Map<uint32_t, uint32_t> started;
    A2Map<uint32_t, A2Map<uint16_t, uint16_t>> variants;
    A2Map<uint16_t, A2Map<uint16_t, uint32_t>> particles;
    A2Map<uint16_t, A2Map<uint16_t, uint16_t>> alive;
    for (uint32_t i = 0; i < kStartedSounds; ++i)
    {
        // Addition binds before the shift, and the shift before the or: i = 51 gives id 1001 and
        // instance 52, packed as 65,601,588. Instances reach 1,000 at most and so fit the lower 16
        // bits.
        started.Set(i, (1000u + i % 50) << 16 | (i + 1));
        alive[static_cast<uint16_t>(1000 + i % 50)].Set(static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 1));
    }
    for (uint32_t i = 0; i < kVariants; ++i)
        variants[i].Set(static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 1));
    for (uint16_t i = 0; i < kParticles; ++i)
        particles[static_cast<uint16_t>(i % 20 + 1)].Set(static_cast<uint16_t>(i + 1), i + 1u);
    for (auto _ : state)
    {
        int64_t found = 0;
        for (const auto& entry : started)
            found += alive[static_cast<uint16_t>(entry.second >> 16)].Contains(static_cast<uint16_t>(entry.second));
        // Most of these lookups miss: alive[1000] holds 1, 51, 101 and so on, which matches 6 of
        // the 300 variants, and alive[1001] below matches 4 of the 200 particles. With the 1,000
        // started sounds found comes to 1,010. Both keys exist already, so the index operator adds
        // nothing while timed.
        for (const auto& entry : variants)
            for (const auto& instance : entry.second)
                found += alive[1000].Contains(instance.first);
        for (const auto& source : particles)
            for (const auto& effect : source.second)
                found += alive[1001].Contains(static_cast<uint16_t>(effect.second));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_MapWalk1500)->Unit(benchmark::kMicrosecond);

// The start-up tables plus 20 soldier sets on a tree of 5,000 sound files.
class CCatalogueTree
{
public:
    CCatalogueTree()
    {
        // Each set has fifty animations of five variants: anim7 gets the files ending in _7, _57,
        // _107, _157 and _207.
        for (int set = 0; set < kSoldierSets; ++set)
            for (int i = 0; i < kFilesPerSet; ++i)
                folder.Put("sounds/Soldiers_Low/Set" + std::to_string(set) + "/anim" + std::to_string(i % 50) + "_" +
                           std::to_string(i) + ".wav");
        for (const char* name : {"Button_Click", "ItemDrop", "LevelUp"})
            folder.Put(std::string("sounds/General/") + name + ".wav");
        for (const char* name : {"Field_Normal_01", "Night_01", "River_01"})
            folder.Put(std::string("sounds/Terrain/") + name + ".wav");
    }
    CBenchFolder folder;
};

void BM_AudioCatalogues(benchmark::State& state)
{
    CCatalogueTree tree;
    CBenchScope scope(tree.folder.GamePath());
    for (auto _ : state)
    {
        // Made anew so that each iteration fills empty catalogues; its destruction is timed too.
        // The path cache is cleared only by the scope, before the loop, not between iterations.
        CAudioManager manager;
        manager.LoadSoundTables();
        for (int set = 0; set < kSoldierSets; ++set)
            manager.LoadSoldierSounds(C2String(u"Set") + C2String(std::to_string(set).c_str()), set + 1);
        benchmark::DoNotOptimize(manager.GetSoldierAnimSounds().GetCount());
    }
}
BENCHMARK(BM_AudioCatalogues)->Unit(benchmark::kMillisecond);

// Listing the folders the catalogues list, with their patterns, and nothing more.
void BM_ListCatalogueFolders(benchmark::State& state)
{
    CCatalogueTree tree;
    CBenchScope scope(tree.folder.GamePath());
    const C2String base = GetBaseDirectory();
    // These two lists are kept by hand and nothing here compares them with the manager's tables,
    // so a pattern added there has to be added here for the comparison to hold.
    const char16_t* terrain[] = {u"Field_Normal*", u"Field_Demon*", u"Forest_Normal*", u"Forest_Normal_Rain*",
                                 u"Forest_Demon*", u"Forest_Demon_Rain*", u"River*", u"Rain*", u"Night*",
                                 u"Night_Demon*", u"Storm*"};
    const char16_t* events[] = {u"Giant_Step*", u"Colossus_Step*", u"Giant_Step_Water*", u"Colossus_Step_Water*",
                                u"SmallFlying_Wing*", u"MediumFlying_Wing*", u"LargeFlying_Wing*"};
    for (auto _ : state)
    {
        // New in each iteration, so the results do not grow from one to the next. An iteration
        // makes 114 listings: 18 patterns and 20 sets, each with three extensions.
        A2Array<C2String> files;
        for (const char16_t* extension : {u".wav", u".ogg", u".xwma"})
        {
            // The joined pattern, such as "River*.wav", is a temporary that lives until the call
            // returns, which is as long as its buffer is needed.
            for (const char16_t* pattern : terrain)
                ListFiles(base + u"sounds\\Terrain\\", (C2String(pattern) + extension).GetBuffer(), files, C2String(),
                          true);
            // The tree has no AES folder, so these calls time listings that find nothing on disk.
            for (const char16_t* pattern : events)
                ListFiles(base + u"sounds\\AES\\", (C2String(pattern) + extension).GetBuffer(), files, C2String(),
                          true);
        }
        for (int set = 0; set < kSoldierSets; ++set)
            for (const char16_t* pattern : {u"*.wav", u"*.ogg", u"*.xwma"})
                ListFiles(base + u"sounds\\Soldiers_Low\\Set" + C2String(std::to_string(set).c_str()), pattern, files,
                          C2String(), true);
        benchmark::DoNotOptimize(files.GetCount());
    }
}
BENCHMARK(BM_ListCatalogueFolders)->Unit(benchmark::kMillisecond);

// Each of those folders listed once, every name, packages included: the least
// reading the catalogues can do.
void BM_ListCatalogueFoldersOnce(benchmark::State& state)
{
    CCatalogueTree tree;
    CBenchScope scope(tree.folder.GamePath());
    const C2String base = GetBaseDirectory();
    for (auto _ : state)
    {
        // Here 22 listings take the place of the 114 above; the gap between the two times is what
        // reading the same folders again for each pattern costs.
        A2Array<C2String> files;
        ListFiles(base + u"sounds\\Terrain\\", u"*", files, C2String(), true);
        ListFiles(base + u"sounds\\AES\\", u"*", files, C2String(), true);
        for (int set = 0; set < kSoldierSets; ++set)
            ListFiles(base + u"sounds\\Soldiers_Low\\Set" + C2String(std::to_string(set).c_str()), u"*", files,
                      C2String(), true);
        benchmark::DoNotOptimize(files.GetCount());
    }
}
BENCHMARK(BM_ListCatalogueFoldersOnce)->Unit(benchmark::kMillisecond);
} // namespace
