// The altar's tab words, which come from the map, through the alchemy
// window's Open and the gamepad window's second opening entry: ";" runs,
// empty parts, mixed case, long lists and lone surrogates. After each: every
// enabled tab lies within 0 to 3, a part enables at most one tab (all four
// only when no part named one), and the list matches a plain reading of the
// words.
//
// Input: UTF-16 units, two bytes each (low byte first), at most 64 KB.
#include "app/main/CMainCore.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/WindowIds.h"
#include "ui/windows/gamepad/CBattleAlchemyWindow_XBOX.h"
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

// One battle and its windows for the whole process: the mouse window on the
// battle's interface, the gamepad window on an interface of its own. The
// gamepad window stays open between inputs (opening it again is a path of
// its own), and the inventories beside it are left out: the words reach
// neither them nor the combined manager, and the runs stay quick.
struct SAlchemyWordsWorld
{
    CBattleFixture fixture;
    CBattleAlchemyWindow_Win* window = nullptr;
    C2UI* padUI = nullptr;
    CBattleAlchemyWindow_XBOX* pad = nullptr;
    SAlchemyWordsWorld()
    {
        window = new CBattleAlchemyWindow_Win(fixture.UseUI(), 31);
        padUI = new C2UI();
        pad = new CBattleAlchemyWindow_XBOX(padUI, WindowId::BattleAlchemy);
    }
};

void AlchemyWordsCheck(const CBattleAlchemyWindow& window, const std::vector<int32_t>& expected)
{
    const A2Array<CBattleAlchemyWindow::EAlchemyTab>& tabs = window.GetEnabledTabs();
    AlchemyWordsRequire(static_cast<size_t>(tabs.GetCount()) == expected.size());
    for (int32_t i = 0; i < tabs.GetCount(); ++i)
    {
        AlchemyWordsRequire(tabs[i] >= 0 && tabs[i] <= 3);
        AlchemyWordsRequire(tabs[i] == expected[static_cast<size_t>(i)]);
    }
    AlchemyWordsRequire(tabs.Contains(window.GetTab()));
}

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

    SAlchemyWordsWorld& world = AlchemyWordsWorld();
    world.window->Open(words);
    AlchemyWordsCheck(*world.window, expected);
    world.window->Hide();

    world.pad->OpenWithInventories(words);
    AlchemyWordsCheck(*world.pad, expected);
    AlchemyWordsRequire(world.pad->IsVisible());
    AlchemyWordsRequire(world.pad->GetResult() == nullptr && world.pad->GetInputArtifact(0) == nullptr);
    return 0;
}
