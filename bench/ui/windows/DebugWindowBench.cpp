// One update of the developer panel for a controlled hero with 12 spells in
// the spell row (one cooling down) and 10 live magics: the value columns, the
// flags, modifiers and actions, the spell row and the magic row.
// Against formatting the same texts and setting the same properties on the
// same elements through SetElementProperty directly (goal: within 2x).
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/NamedColors.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/windows/debug/C2DebugWindow.h"
#include "units/hero/CHero.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Times C2DebugWindow::Update on a battle set up to fill its spell and magic rows, and then the
// bare cost of formatting and property sets on that window's elements. SDebugPanelWorld builds the
// battle, selects the hero and runs one update before timing starts, so both benchmarks begin with
// a panel that has been updated once. The reference resolves element ids and hero values ahead of
// its loop, leaving text building and SetElementProperty calls inside it. The selected soldier
// lives in a singleton, so the world clears it on destruction.
struct SDebugPanelWorld
{
    SDebugPanelWorld()
    {
        C2ConstArray::SetInt(ConstId::DEBUG_SPELLS_ON, 1);
        CPlayer* player = battle.AddPlayer();
        battle.SetLocalPlayer(player);
        battle.SetHumanPlayer(player);
        hero = battle.AddHero(player, D3DXVECTOR3(10.0f, 20.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        for (int32_t i = 0; i < 12; ++i)
        {
            // One skill per letter, "spella" to "spelll", so the twelve spells have distinct
            // names.
            const std::u16string name = u"spell" + std::u16string(1, static_cast<char16_t>(u'a' + i));
            C2Spell* spell = battle.Learn(hero, battle.AddSkill(name.c_str()));
            spell->learned = true;
            // The fourth spell, "spelld", has 1500 of its 4000 ms cooldown left; the others keep
            // the cooldown values they got when learned.
            if (i == 3)
            {
                spell->cooldownTotal = 4000.0f;
                spell->cooldownLeft = 1500.0f;
            }
        }
        for (int32_t i = 0; i < 10; ++i)
        {
            const std::u16string name = u"magic" + std::u16string(1, static_cast<char16_t>(u'a' + i));
            C2Spell* spell = battle.Learn(hero, battle.AddSkill(name.c_str()));
            C2Magic* magic = battle.Magics()->CreateMagicAtTarget(spell, SIDHolder(hero), D3DXVECTOR3(1.0f, 0.0f, 0.0f),
                                                                  nullptr);
            magic->state = MAGIC_ACTIVE;
            magic->durationMs = 10000.0f;
            // The ages are spread in steps of a second: magic 3 has run 3000 of 10000 ms, which is
            // 0.3 of its time with 7 s left. The reference writes the same numbers as 0.1 * m and
            // 10 - m, so a change here or to the duration has to be made there too.
            magic->elapsedMs = 1000.0f * static_cast<float>(i);
        }
        C2Selector::GetInstance()->SetControlledSoldierId(hero->id);
        ui = battle.UseUI();
        window = new C2DebugWindow(ui, 13);
        // The first update is spent here, outside the timed loops, so its one-time work is not
        // measured.
        window->Update(16.0f, nullptr, nullptr);
    }
    ~SDebugPanelWorld() { C2Selector::GetInstance()->ClearControlledSoldier(); }
    SDebugPanelWorld(const SDebugPanelWorld&) = delete;
    SDebugPanelWorld& operator=(const SDebugPanelWorld&) = delete;

    // Turns an element index of the window into the id that SetElementProperty takes. The index
    // must name an existing element, since the result is used without a check.
    uint32_t Id(uint32_t index) const { return window->ElementAt(index)->GetElementId(); }

    CBattleFixture battle;
    CHero* hero = nullptr;
    C2UI* ui = nullptr;
    C2DebugWindow* window = nullptr;
};

void BM_DebugWindowUpdate(benchmark::State& state)
{
    SDebugPanelWorld world;
    for (auto _ : state)
        world.window->Update(16.0f, nullptr, nullptr);
}
BENCHMARK(BM_DebugWindowUpdate)->Unit(benchmark::kMicrosecond);

// The same texts, formatted from values read once, and the same property
// sets on the same elements.
void BM_DebugWindowUpdateReference(benchmark::State& state)
{
    SDebugPanelWorld world;
    C2DebugWindow* window = world.window;
    CHero* hero = world.hero;
    const float health = hero->GetHealth();
    const D3DXVECTOR3 at = hero->GetPosition();
    // Three ids a cell: icon, overlay, seconds. They are looked up before the loop so that the
    // timed part holds no element search.
    uint32_t spellIds[12][3];
    uint32_t magicIds[10][3];
    for (uint32_t k = 0; k < 12; ++k)
    {
        spellIds[k][0] = world.Id(C2DebugWindow::kFirstSpellIcon + k);
        spellIds[k][1] = world.Id(C2DebugWindow::kFirstSpellOverlay + k);
        spellIds[k][2] = world.Id(C2DebugWindow::kFirstSpellSeconds + k);
    }
    for (uint32_t m = 0; m < 10; ++m)
    {
        magicIds[m][0] = world.Id(C2DebugWindow::kFirstMagicIcon + m);
        magicIds[m][1] = world.Id(C2DebugWindow::kFirstMagicOverlay + m);
        magicIds[m][2] = world.Id(C2DebugWindow::kFirstMagicSeconds + m);
    }
    const uint32_t values = world.Id(C2DebugWindow::kValues);
    const uint32_t second = world.Id(C2DebugWindow::kSecondValues);
    const uint32_t texts[] = {world.Id(C2DebugWindow::kFlags), world.Id(C2DebugWindow::kOwnModifiers),
                              world.Id(C2DebugWindow::kPlayerModifiers), world.Id(C2DebugWindow::kActions)};
    // One pass formats 22 strings (12 for the two value columns, 10 for the magics' seconds) and
    // makes 102 property sets: 2 columns, 4 texts, 12 x 3 for the spells and 10 x 6 for the
    // magics.
    for (auto _ : state)
    {
        C2String head(u"hero");
        head += C2String::FromFormat(u" (%d)\n", static_cast<int32_t>(hero->id));
        WrapInColorTag(head, 50);
        // The coloured head is built once and copied in, then the column grows by appending, so
        // the cost of the string's growth is part of the reference.
        C2String first = head;
        first += C2String::FromFormat(u"%.2f\n", static_cast<double>(health));
        first += C2String::FromFormat(u"%d (%d)\n", 50, 50);
        first += C2String::FromFormat(u"%.2f-%.2f\n", 1.0, 2.0);
        first += C2String::FromFormat(u"%d\n", 5);
        first += C2String::FromFormat(u"%d (%d)", 5, 0);
        window->SetElementProperty(values, UIProp::Text, 0.0f, first.GetBuffer(), 0);
        C2String next = C2String::FromFormat(u"%d", 5);
        next += u"\n";
        next += C2String::FromFormat(u"%.2f\n", 100.0);
        next += C2String::FromFormat(u"%d (%d)\n", 50, 50);
        next += C2String::FromFormat(u"%.3f (%.3f)\n", 1.0, 1.0);
        next += C2String::FromFormat(u"%.1f (%.1f)\n", 100.0, 100.0);
        next += C2String::FromFormat(u"%.1f, %.1f, %.1f", static_cast<double>(at.x), static_cast<double>(at.y),
                                     static_cast<double>(at.z));
        window->SetElementProperty(second, UIProp::Text, 0.0f, next.GetBuffer(), 0);
        for (uint32_t id : texts)
            window->SetElementProperty(id, UIProp::Text, 0.0f, u"", 0);
        for (uint32_t k = 0; k < 12; ++k)
        {
            window->SetElementProperty(spellIds[k][0], UIProp::State, 0.0f, nullptr, 0);
            window->SetElementProperty(spellIds[k][1], UIProp::Visible, 0.0f, nullptr, 0);
            window->SetElementProperty(spellIds[k][2], UIProp::Visible, 0.0f, nullptr, 0);
        }
        for (uint32_t m = 0; m < 10; ++m)
        {
            window->SetElementProperty(magicIds[m][0], UIProp::ShowItem, 0.0f, nullptr, m);
            window->SetElementProperty(magicIds[m][0], UIProp::Visible, 0.0f, nullptr, 1);
            // The mask start travels in the float argument, while the item number and the
            // visibility flags use the last integer one.
            window->SetElementProperty(magicIds[m][1], UIProp::MaskRangeStart, 0.1f * static_cast<float>(m), nullptr, 0);
            window->SetElementProperty(magicIds[m][1], UIProp::Visible, 0.0f, nullptr, 1);
            // The formatted string is a temporary that lives until the call returns, so its buffer
            // is valid for the call without a named variable.
            window->SetElementProperty(magicIds[m][2], UIProp::Text, 0.0f,
                                       C2String::FromFormat(u"%d", static_cast<int32_t>(10 - m)).GetBuffer(), 0);
            window->SetElementProperty(magicIds[m][2], UIProp::Visible, 0.0f, nullptr, 1);
        }
    }
}
BENCHMARK(BM_DebugWindowUpdateReference)->Unit(benchmark::kMicrosecond);
} // namespace
