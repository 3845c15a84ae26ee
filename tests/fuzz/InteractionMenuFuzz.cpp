// Menus built from random map records, then random sequences of enabling,
// range changes, queries and store-and-rebuild. After every step: the entries
// are indexed 0..n-1 without gaps, each owns a distinct interaction, the
// usable list is the enabled entries in order, the range is the smallest of
// the enabled entries (FLT_MAX for none), and storing gives one record per
// record the menu was built from; a menu rebuilt from its stored records
// stores the same bytes again. Condition texts are also rewritten on their
// own: one atom per "_k_" placeholder.
//
// Input: a record count byte, then per record a kind byte, a parameter and a
// condition (a length byte and the bytes each) and a flags byte; the rest are
// operations of two bytes (operation, argument).
#include "foundation/C2Archive.h"
#include "tests/support/BattleFixture.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/interactions/CLogicForm.h"

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <vector>

namespace
{
#define InteractionMenuRequire(condition) InteractionMenuRequireAt((condition), __LINE__)

void InteractionMenuRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "interaction_menu: the rule at line %d is broken\n", line);
    std::abort();
}

// Kinds whose construction needs no file and no later subsystem; a talk is
// built without a conversation name (its file is the conversation system's).
constexpr int32_t kInteractionMenuKinds[] = {0, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 17, 19, 20, 21, 22, 23, 34, 35, 77};

struct SInteractionMenuInput
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    C2String Text()
    {
        const uint8_t length = Byte();
        C2String text;
        for (uint8_t i = 0; i < length && at < size; ++i)
            text += static_cast<char16_t>(data[at++]);
        return text;
    }
};

// Conditions with operators go to the conversation system's parser; the
// menus here keep to single names, the rewrite is checked on its own.
C2String InteractionMenuSingleName(const C2String& text)
{
    C2String name;
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        const char16_t unit = text.GetAt(i);
        if (unit != u'(' && unit != u')' && unit != u'&' && unit != u'|' && unit != u' ' && unit != u'!')
            name += unit;
    }
    return name;
}

void InteractionMenuCheckRewrite(const C2String& text)
{
    A2Array<CLogicAtomicForm*> atoms;
    const C2String rewritten = RewriteMenuCondition(text, atoms);
    int32_t placeholders = 0;
    for (int32_t i = 0; i < rewritten.GetLength(); ++i)
    {
        const char16_t unit = rewritten.GetAt(i);
        InteractionMenuRequire(unit != u' ');
        if (unit == u'_')
            ++placeholders;
    }
    InteractionMenuRequire(placeholders == 2 * atoms.GetCount());
    for (CLogicAtomicForm* atom : atoms)
        delete atom;
}

std::vector<uint8_t> InteractionMenuBytes(A2Array<C2InteractionData>& records)
{
    C2Archive archive;
    for (C2InteractionData& record : records)
        record.Serialize(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

void InteractionMenuCheck(CInteraction_Interaction& menu, int32_t recordCount)
{
    const auto& entries = menu.GetEntries();
    std::set<CInteraction*> seen;
    float range = FLT_MAX;
    std::vector<CInteraction*> usable;
    for (int32_t i = 0; i < entries.GetCount(); ++i)
    {
        InteractionMenuRequire(entries[i].index == i);
        InteractionMenuRequire(entries[i].interaction != nullptr);
        InteractionMenuRequire(seen.insert(entries[i].interaction).second);
        InteractionMenuRequire(menu.GetItem(i) == entries[i].interaction);
        if (entries[i].enabled && entries[i].interaction->GetRange() < range)
            range = entries[i].interaction->GetRange();
        if (entries[i].enabled)
            usable.push_back(entries[i].interaction);
    }
    InteractionMenuRequire(menu.GetItem(entries.GetCount()) == nullptr);
    InteractionMenuRequire(menu.GetRange() == range);
    // No profile: only entries without a condition are usable.
    const A2Array<CInteraction*> collected = menu.CollectItems();
    size_t next = 0;
    for (CInteraction* item : collected)
    {
        while (next < usable.size() && usable[next] != item)
            ++next;
        InteractionMenuRequire(next < usable.size());
        ++next;
    }
    A2Array<C2InteractionData> stored;
    menu.StoreToData(stored);
    InteractionMenuRequire(stored.GetCount() == recordCount);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The battle only has to exist: the code under test finds it through the main core.
    CBattleForInput inputBattle;
    SInteractionMenuInput input{data, size};
    A2Array<C2InteractionData> records;
    const int32_t count = input.Byte() % 12;
    for (int32_t i = 0; i < count; ++i)
    {
        C2InteractionData record;
        record.type = kInteractionMenuKinds[input.Byte() % std::size(kInteractionMenuKinds)];
        record.param = input.Text();
        const C2String condition = input.Text();
        InteractionMenuCheckRewrite(condition);
        record.storydata = InteractionMenuSingleName(condition);
        const uint8_t flags = input.Byte();
        record.active = (flags & 1) != 0;
        record.autoselect = (flags & 2) != 0;
        if (record.type == 6)
            record.param = C2String();
        records.Add(record);
    }

    auto* menu = new CInteraction_Interaction(records);
    InteractionMenuCheck(*menu, count);
    while (input.at + 1 < size)
    {
        const uint8_t op = input.Byte();
        const uint8_t argument = input.Byte();
        const int32_t index = static_cast<int32_t>(argument % 16) - 2;
        switch (op % 6)
        {
        case 0: menu->SetItemEnabled(index, (argument & 0x80) != 0); break;
        case 1: menu->SetRange(static_cast<float>(argument)); break;
        case 2: menu->FindItemOfKind(static_cast<EINTERACTION_TYPE>(argument % 36), (argument & 0x40) != 0); break;
        case 3: menu->IsEnabled(); break;
        case 4: // never a stored name: the names here hold no space
            menu->UseItemByName(nullptr, C2String(u"no body"));
            break;
        default:
        {
            A2Array<C2InteractionData> stored;
            menu->StoreToData(stored);
            const std::vector<uint8_t> first = InteractionMenuBytes(stored);
            delete menu;
            menu = new CInteraction_Interaction(stored);
            A2Array<C2InteractionData> again;
            menu->StoreToData(again);
            InteractionMenuRequire(InteractionMenuBytes(again) == first);
            break;
        }
        }
        InteractionMenuCheck(*menu, count);
    }
    delete menu;
    CBattleFixture::DiscardRenderCommands();
    return 0;
}
