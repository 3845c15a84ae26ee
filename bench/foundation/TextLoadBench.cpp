// Loading speed of the text readers: 5 MB of XML texts through the text table and 5 MB of
// configuration text through the sectioned and key/value readers, from files in a temporary folder.
// Only the loading is timed; freeing what was loaded happens with the timer paused.
#include "foundation/C2CfgLoader.h"
#include "foundation/C2TextTable.h"

#include "BenchFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
constexpr size_t kTargetBytes = 5u << 20;

// Writes a file below the folder; returns its size.
size_t Write(const BenchFolder& folder, const std::string& relative, const std::string& bytes)
{
    const std::filesystem::path file = std::filesystem::path(folder.path) / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return bytes.size();
}

// The game path of a file below the folder, backslashes throughout: the text
// table finds its language file's folder by the last backslash.
C2String GamePath(const BenchFolder& folder, std::string relative)
{
    for (char& c : relative)
        if (c == '/')
            c = '\\';
    return C2String(folder.Game(relative).c_str());
}

std::string MakeXmlTexts()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Texts>\n";
    for (int group = 0; text.size() < kTargetBytes; ++group)
    {
        text += "  <group" + std::to_string(group) + ">\n";
        for (int i = 0; i < 20; ++i)
        {
            const std::string n = std::to_string(i);
            text += "    <entry" + n + ">\n      <ENG>The traveller number " + n +
                    " finds &lt;gold&gt; near the old mill</ENG>\n      <GER>Der Reisende Nummer " + n +
                    " findet Gold bei der alten M\xC3\xBChle</GER>\n    </entry" + n + ">\n";
        }
        text += "  </group" + std::to_string(group) + ">\n";
    }
    return text + "</Texts>\n";
}

std::string MakeSections()
{
    std::string text = "# generated sections\n";
    for (int i = 0; text.size() < kTargetBytes; ++i)
    {
        const std::string n = std::to_string(i);
        text += "Item" + n + "\n{\n\tModel=item_model_" + n +
                "\n\tDamage=4, 9, 12\n\tSkills=Slash, Parry, Lunge\n"
                "\tPrice=" +
                n + "\n\t// a comment line\n\tUpgrade\n\t{\n\t\tCost=150\n\t\tBonus=2;3\n\t}\n}\n";
    }
    return text;
}

std::string MakeKeyValues()
{
    std::string text = "# generated pairs\n";
    for (int i = 0; text.size() < kTargetBytes; ++i)
        text += "SOME_TUNING_VALUE_NUMBER_" + std::to_string(i) + "=" + std::to_string(i * 7) + ".250000\n";
    return text;
}

void BM_LoadXmlTexts(benchmark::State& state)
{
    BenchFolder folder;
    Write(folder, "Strings/Lang.xml", "<?xml?>\n<L><Languages>ENG;GER</Languages><LanguageName><ENG>English</ENG>"
                                     "<GER>Deutsch</GER></LanguageName></L>");
    const size_t bytes = Write(folder, "Strings/Texts.xml", MakeXmlTexts());
    const C2String languages = GamePath(folder, "Strings/Lang.xml");
    for (auto _ : state)
    {
        auto table = std::make_unique<C2TextTable>(languages, u"ENG");
        benchmark::DoNotOptimize(table->GetTextCount());
        // Loading is timed; freeing the loaded texts is not.
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_LoadXmlTexts)->Unit(benchmark::kMillisecond);

void BM_LoadSections(benchmark::State& state)
{
    BenchFolder folder;
    const size_t bytes = Write(folder, "Cfg/Items.cfg", MakeSections());
    const C2String path = GamePath(folder, "Cfg/Items.cfg");
    for (auto _ : state)
    {
        auto sections = std::make_unique<A2Array<C2CfgLoader::CSection>>();
        C2CfgLoader::LoadSections(path, *sections, false);
        benchmark::DoNotOptimize(sections->GetCount());
        state.PauseTiming();
        sections.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_LoadSections)->Unit(benchmark::kMillisecond);

void BM_LoadKeyValueFile(benchmark::State& state)
{
    BenchFolder folder;
    const size_t bytes = Write(folder, "Cfg/Values.cfg", MakeKeyValues());
    const C2String path = GamePath(folder, "Cfg/Values.cfg");
    for (auto _ : state)
    {
        auto map = std::make_unique<A2Map<C2String, C2String>>();
        LoadKeyValueFile(path, *map);
        benchmark::DoNotOptimize(map->GetCount());
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_LoadKeyValueFile)->Unit(benchmark::kMillisecond);
} // namespace
