// Reading the skill folder against reading its files alone (goal: within 3x),
// and one frame of arc missiles over a flat net against the height lookups alone.
#include "app/main/CMainCore.h"
#include "bench/foundation/BenchFolder.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/C2ConstArray.h"
#include "foundation/FileListing.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "skills/C2SkillMap.h"
#include "skills/CSkillArea.h"
#include "tests/navigation/QuadNetBuilder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{

// Times two pieces of the skill code, each beside a plainer loop to compare it with. The loading
// pair writes 500 generated skill files before its timed loop, then reads that folder as skills or
// as bare key maps. The missile pair builds the flat net, spreads 1000 targets over it and sets
// one travel update per missile against one height lookup per missile. Both halves of a pair count
// the same number of items, so their rates can be divided directly.
constexpr int32_t kSkillFiles = 500;
constexpr int32_t kMissiles = 1000;

// 40 keys: 25 of the skill and five of each of three actions.
std::string SkillFileText(int32_t index)
{
    std::string text = "# generated skill " + std::to_string(index) + "\n";
    const char* skillKeys[] = {
        "activationtype=active", "category=magic", "casttargetcount=1", "casttarget[0].casttarget=area",
        "casttarget[0].targetsoldierside=enemy", "area.areatype=circle", "area.radius=60", "area.travelpath=arc",
        "area.pathparam=25", "castrange=300", "casttime=400", "travelingspeed=250", "manacosts=15,20,5",
        "cooldowns=3,2.5,-0.25", "durations=4", "powerups=damage,range", "prepareanimationtype=CastSpell_Prepare",
        "prepareanimplaymode=loop", "preparetimesec=0.4", "learncost=2", "goldcost=100", "leeching=0.5",
        "flags=3", "AIPriority=2", "actioncount=3"};
    for (const char* key : skillKeys)
        text += std::string(key) + "\n";
    // The three passes have to match actioncount=3 in the list above. They write action[0] to
    // action[2] with five keys each, which brings a file to 25 + 15 = 40 keys.
    for (int32_t a = 0; a < 3; ++a)
    {
        const std::string prefix = "action[" + std::to_string(a) + "].";
        text += prefix + "actiontype=damage\n" + prefix + "actiontarget=area\n" + prefix + "chance=50\n" + prefix +
                "delay=100\n" + prefix + "levelvalues=20,30,12\n";
    }
    return text;
}

struct SSkillFolder
{
    SSkillFolder()
    {
        // The stream is a temporary that ends with its statement, so each file is flushed and
        // closed before the next is opened and before a benchmark reads the folder.
        for (int32_t i = 0; i < kSkillFiles; ++i)
            std::ofstream(folder.path + "/skill_" + std::to_string(i) + ".cfg") << SkillFileText(i);
    }
    C2String Path() const { return C2String(folder.Game("").c_str()); }
    BenchFolder folder;
};

void BM_LoadSkillFolder(benchmark::State& state)
{
    SSkillFolder files;
    for (auto _ : state)
    {
        // A new map for each pass, so that every load starts from a fresh object; making and
        // destroying it are timed with the load.
        C2SkillMap map(files.Path());
        map.Load();
        benchmark::DoNotOptimize(map.objects.GetCount());
    }
    state.SetItemsProcessed(state.iterations() * kSkillFiles);
}
BENCHMARK(BM_LoadSkillFolder)->Unit(benchmark::kMillisecond);

// The same listing and file reads without making skills.
void BM_LoadSkillFolderFilesOnly(benchmark::State& state)
{
    SSkillFolder files;
    const C2String folder = files.Path();
    for (auto _ : state)
    {
        A2Array<C2String> names;
        ListFiles(folder, u"*.cfg", names, C2String(), true);
        int32_t keys = 0;
        for (const C2String& name : names)
        {
            // Made anew for each file, so GetCount gives that file's keys alone. A file that fails
            // to load adds nothing to the sum.
            A2Map<C2String, C2String> map;
            if (LoadKeyValueFile(folder + u"\\" + name, map))
                keys += map.GetCount();
        }
        benchmark::DoNotOptimize(keys);
    }
    state.SetItemsProcessed(state.iterations() * kSkillFiles);
}
BENCHMARK(BM_LoadSkillFolderFilesOnly)->Unit(benchmark::kMillisecond);

// The main core holding a flat net of 256 x 256 quads over 4096 x 4096 units.
class CFlatNet
{
public:
    CFlatNet()
    {
        C2ConstArray::RegisterGameConstants();
        CQuadNetBuilder builder;
        builder.AddSubNet(D3DXVECTOR2(-2048.0f, -2048.0f), D3DXVECTOR2(2048.0f, 2048.0f), 256, 256);
        net = builder.Build().release();
        CMainCore::GetInstance(true)->SetQuadNet(net);
    }
    ~CFlatNet()
    {
        CMainCore::GetInstance(true)->SetQuadNet(nullptr);
        CMainCore::DestroyInstance();
    }
    C2QuadNet* net = nullptr;
};

// Fills targets in step with the returned missiles: the same index in both belongs together. The
// targets form 10 rows of 100, so i = 537 gives x = 37 * 10 + 200 = 570 and y = 5 * 50 = 250. The
// largest are x = 1190 and y = 450, inside the net's edge at 2048.
std::vector<CCircleArea> ArcMissiles(std::vector<D3DXVECTOR3>& targets)
{
    std::vector<CCircleArea> missiles(kMissiles);
    targets.resize(kMissiles);
    for (int32_t i = 0; i < kMissiles; ++i)
    {
        missiles[i].travelPath = TRAVEL_PATH_ARC;
        missiles[i].pathParam = 25;
        targets[i] = D3DXVECTOR3(static_cast<float>(i % 100) * 10.0f + 200.0f, static_cast<float>(i / 100) * 50.0f,
                                 20.0f);
    }
    return missiles;
}

void BM_UpdateTravelArc(benchmark::State& state)
{
    CFlatNet flat;
    std::vector<D3DXVECTOR3> targets;
    std::vector<CCircleArea> missiles = ArcMissiles(targets);
    const D3DXVECTOR3 start(0.0f, 0.0f, 20.0f);
    for (auto _ : state)
    {
        for (int32_t i = 0; i < kMissiles; ++i)
        {
            // Keeps every missile in flight: the frame is what is measured.
            missiles[i].travelTime = 500.0f;
            benchmark::DoNotOptimize(missiles[i].UpdateTravel(targets[i], start, 250.0f, 16.0f));
        }
    }
    state.SetItemsProcessed(state.iterations() * kMissiles);
}
BENCHMARK(BM_UpdateTravelArc)->Unit(benchmark::kMicrosecond);

void BM_GetHeightAtAlone(benchmark::State& state)
{
    CFlatNet flat;
    std::vector<D3DXVECTOR3> targets;
    // Called for the targets alone. Halving x and y below gives the point midway between the
    // missiles' start at the origin and the target: (570, 250) is looked up at (285, 125).
    ArcMissiles(targets);
    for (auto _ : state)
        for (int32_t i = 0; i < kMissiles; ++i)
            benchmark::DoNotOptimize(
                flat.net->GetHeightAt(C2QuadNet::kAnySubNet, targets[i].x * 0.5f, targets[i].y * 0.5f));
    state.SetItemsProcessed(state.iterations() * kMissiles);
}
BENCHMARK(BM_GetHeightAtAlone)->Unit(benchmark::kMicrosecond);

} // namespace
