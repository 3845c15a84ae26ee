// The altar's tab words, which come from the map, through the alchemy
// window's Open: ";" runs, empty parts, mixed case, long lists and lone
// surrogates. After each: every enabled tab lies within 0 to 3, a part
// enables at most one tab (all four only when no part named one), and the
// list matches a plain reading of the words.
//
// Input: UTF-16 units, two bytes each (low byte first), at most 64 KB.
#include "app/main/CMainCore.h"
#include "tests/support/BattleFixture.h"
#include "ui/windows/mouse/CBattleAlchemyWindow_Win.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
#define AlchemyWordsRequire(condition) AlchemyWordsRequireAt((condition), __LINE__)
void AlchemyWordsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "alchemy_tab_words: the rule at line %d is broken\n", line);
    std::abort();
}

constexpr size_t kAlchemyWordsMaxBytes = 64 * 1024;

// One battle and one window for the whole process.
struct SAlchemyWordsWorld
{
    CBattleFixture fixture;
    CBattleAlchemyWindow_Win* window = nullptr;
    SAlchemyWordsWorld() { window = new CBattleAlchemyWindow_Win(fixture.UseUI(), 31); }
};

SAlchemyWordsWorld& AlchemyWordsWorld()
{
    static SAlchemyWordsWorld* const world = new SAlchemyWordsWorld();
    return *world;
}

// The tab a part names, -1 for none; ASCII letters only fold.
int32_t AlchemyWordsTabOf(const std::vector<char16_t>& part)
{
    static const char16_t* const kWords[4] = {u"item_enchant", u"item_dismantle", u"gem_enchant", u"gem_combine"};
    for (int32_t tab = 0; tab < 4; ++tab)
    {
        const char16_t* word = kWords[tab];
        size_t i = 0;
        for (; i < part.size() && word[i] != 0; ++i)
        {
            char16_t unit = part[i];
            if (unit >= u'A' && unit <= u'Z')
                unit = static_cast<char16_t>(unit - u'A' + u'a');
            if (unit != word[i])
                break;
        }
        if (i == part.size() && word[i] == 0)
            return tab;
    }
    return -1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kAlchemyWordsMaxBytes)
        size = kAlchemyWordsMaxBytes;
    C2String words;
    std::vector<int32_t> expected;
    std::vector<char16_t> part;
    for (size_t i = 0; i + 1 < size; i += 2)
    {
        const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        // A zero ends the text as the map's string would.
        if (unit == 0)
            break;
        words.AppendChar(unit);
        if (unit == u';')
        {
            if (const int32_t tab = AlchemyWordsTabOf(part); tab >= 0)
                expected.push_back(tab);
            part.clear();
        }
        else
            part.push_back(unit);
    }
    if (const int32_t tab = AlchemyWordsTabOf(part); tab >= 0)
        expected.push_back(tab);
    if (expected.empty())
        expected = {0, 1, 2, 3};

    CBattleAlchemyWindow_Win* window = AlchemyWordsWorld().window;
    window->Open(words);
    const A2Array<CBattleAlchemyWindow::EAlchemyTab>& tabs = window->GetEnabledTabs();
    AlchemyWordsRequire(static_cast<size_t>(tabs.GetCount()) == expected.size());
    for (int32_t i = 0; i < tabs.GetCount(); ++i)
    {
        AlchemyWordsRequire(tabs[i] >= 0 && tabs[i] <= 3);
        AlchemyWordsRequire(tabs[i] == expected[static_cast<size_t>(i)]);
    }
    AlchemyWordsRequire(tabs.Contains(window->GetTab()));
    window->Hide();
    return 0;
}
