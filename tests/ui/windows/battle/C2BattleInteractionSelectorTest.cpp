// The interaction selector: the lines it offers for a target's menu, which
// of them a client may use, the choice it sends to the realm, and what
// closes it.
#include "ui/windows/battle/C2BattleInteractionSelector.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/CGameMessageTable.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/keywords/ConditionKeywords.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIText.h"
#include "units/hero/CHero.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction_Interaction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Opens the selector on a menu built for the test and checks what it shows, what it sends and when
// it closes. A choice travels from OnChoice through the local user's control to the realm, where a
// probe put in place of the usual handler stores the block here. The probe is a plain function
// that carries no fixture state, so the store is global, and the fixture empties it before and
// after a test. Lines are found by element index: 2 is the title and 3 to 12 are the ten choices.
std::vector<Bytes> g_selectorSeen;
void SelectorRealmProbe(CRealmControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    // Copies the bytes, since the block belongs to the caller and is compared after the call has
    // returned.
    g_selectorSeen.emplace_back(block, block + length);
}

// A unit of the map with a name, offering a menu.
class CNamedActor : public CActor
{
public:
    CNamedActor() : CActor(EID_UNIT_ACTOR) {}
    void GetDisplayName(C2String& out) override { out = C2String(u"Old Miller"); }
};

C2InteractionData SelectorRecord(int32_t kind)
{
    // The entries differ in their kind alone, so a line that is disabled is disabled because of
    // its kind.
    C2InteractionData record;
    record.type = kind;
    record.active = true;
    record.autoselect = false;
    return record;
}

// The local user is also the realm's master here, so a choice reaches the realm's message table
// within the same process and can be checked straight after the click.
class InteractionSelector : public ::testing::Test
{
protected:
    InteractionSelector()
    {
        g_bGamepadEnabled = false;
        g_selectorSeen.clear();
        CPlayer* local = fixture.AddPlayer();
        fixture.SetLocalPlayer(local);
        hero = fixture.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        fixture.PlayAsLocalUser(hero);
        realm = fixture.BecomeRealmMaster({1});
        // Replaces the handler, so a choice is recorded and not carried out. 12 is the length of
        // the block that Expected builds.
        realm->GetMessageTable().Set(EGCM_INTERACT_BY_INDEX, 12, GAME_MESSAGE_FROM_ANYONE, SelectorRealmProbe);
        // The window id 37 comes back in the element ids that Click builds and in the test of what
        // closes the selector.
        selector = new C2BattleInteractionSelector(fixture.UseUI(), 37);
        fixture.Battle()->AddWindow(selector);
        target = std::make_unique<CNamedActor>();
    }
    ~InteractionSelector() override { g_selectorSeen.clear(); }

    // Gives the target a menu of the kinds and opens the selector on all its entries.
    void OpenOn(const std::vector<int32_t>& kinds)
    {
        A2Array<C2InteractionData> records;
        A2Array<int32_t> indices;
        // Entry i of the menu gets index i, so line number and sent index agree in these tests.
        for (size_t i = 0; i < kinds.size(); ++i)
        {
            records.Add(SelectorRecord(kinds[i]));
            indices.Add(static_cast<int32_t>(i));
        }
        target->SetInteraction(new CInteraction_Interaction(records));
        selector->Open(hero, target.get(), indices);
    }
    // The cast is unchecked, so i must stay within the ten lines, 0 to 9.
    C2UIIcon* Line(int32_t i) { return static_cast<C2UIIcon*>(selector->ElementAt(3 + static_cast<uint32_t>(i))); }
    void Click(int32_t i) { selector->OnChoice((37u << 16) + 3 + static_cast<uint32_t>(i), UIMSG_LEFT_CLICK, 0, nullptr, 0); }
    Bytes Expected(int32_t index) const
    {
        // Lays out the block by hand: message id 0x0222, the hero's id at 2, the target's kind at
        // 4, its id at 6 and the menu index as four bytes at 8. Ids go low byte first, and byte 5
        // stays zero.
        Bytes block(12, 0);
        block[0] = 0x22;
        block[1] = 0x02;
        block[2] = static_cast<uint8_t>(hero->id);
        block[3] = static_cast<uint8_t>(hero->id >> 8);
        block[4] = static_cast<uint8_t>(target->kind);
        block[6] = static_cast<uint8_t>(target->id);
        block[7] = static_cast<uint8_t>(target->id >> 8);
        std::memcpy(block.data() + 8, &index, 4);
        return block;
    }

    CBattleFixture fixture;
    CHero* hero = nullptr;
    CRealmControl* realm = nullptr;
    C2BattleInteractionSelector* selector = nullptr;
    // Declared last and so destroyed first: the target goes while the selector and the battle
    // still exist.
    std::unique_ptr<CNamedActor> target;
};

TEST_F(InteractionSelector, LinesNameTheEntriesAndHostOnlyKindsAreDisabledForAClient)
{
    const std::vector<int32_t> kinds = {INTERACTION_SHOP, INTERACTION_TRAPSHOP, INTERACTION_TRAPLEARN,
                                        INTERACTION_LAIR_GENERATOR, INTERACTION_TRAINER};
    struct SCase
    {
        bool host;
        bool enabled[5];
    };
    // The client row must come first, because the server control made for the host row is not
    // taken away again. The three kinds in the middle are the ones kept for the host.
    const SCase cases[] = {
        {false, {true, false, false, false, true}},
        {true, {true, true, true, true, true}},
    };
    for (const SCase& c : cases)
    {
        if (c.host)
            CMainCore::FindGameControl()->CreateServerControl();
        OpenOn(kinds);
        EXPECT_TRUE(selector->IsVisible());
        EXPECT_FALSE(selector->IsModal());
        auto* title = static_cast<C2UIText*>(selector->ElementAt(C2BattleInteractionSelector::kTitle));
        EXPECT_EQ(C2String(title->GetText()), C2String(u"Old Miller"));
        for (int32_t i = 0; i < 5; ++i)
        {
            SCOPED_TRACE(testing::Message() << "host " << c.host << " line " << i);
            EXPECT_TRUE(Line(i)->IsVisible());
            EXPECT_EQ(Line(i)->IsEnabled(), c.enabled[i]);
            // The expected label is looked up by a key made from the kind's name, so the test does
            // not depend on the language of the texts.
            const C2String key = C2String(u"Battle.GUI.Interaction.") + EINTERACTION_TYPEToString(kinds[i]) + u".Name";
            ASSERT_NE(Line(i)->GetLabel(), nullptr);
            EXPECT_EQ(C2String(Line(i)->GetLabel()->GetText()), C2String(GetText(key.GetBuffer())));
        }
        // The window has ten lines whatever the menu holds; the five without an entry must be
        // hidden.
        for (int32_t i = 5; i < 10; ++i)
            EXPECT_FALSE(Line(i)->IsVisible()) << i;
        selector->Hide();
    }
}

TEST_F(InteractionSelector, AChoiceClosesTheSelectorAndSendsTheEntryOnce)
{
    OpenOn({INTERACTION_SHOP, INTERACTION_TRAINER, INTERACTION_TALK});
    // The second line, so the index sent must be 1.
    Click(1);
    EXPECT_FALSE(selector->IsVisible());
    ASSERT_EQ(g_selectorSeen.size(), 1u);
    EXPECT_EQ(g_selectorSeen[0], Expected(1));

    // A line past the choices, and the title, choose nothing.
    OpenOn({INTERACTION_SHOP, INTERACTION_TRAINER});
    Click(2);
    // Element 2 is the title, one below the first line; taken as a line it would be -1.
    selector->OnChoice((37u << 16) + 2, UIMSG_LEFT_CLICK, 0, nullptr, 0);
    EXPECT_TRUE(selector->IsVisible());
    EXPECT_EQ(g_selectorSeen.size(), 1u);
}

TEST_F(InteractionSelector, ElevenEntriesShowTenLines)
{
    OpenOn(std::vector<int32_t>(11, INTERACTION_SHOP));
    // The eleventh entry is dropped from the choices, not just left undrawn.
    EXPECT_EQ(selector->GetChoices().GetCount(), 10);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_TRUE(Line(i)->IsVisible()) << i;
    // The last line that exists, at element 12, still sends its own index.
    Click(9);
    ASSERT_EQ(g_selectorSeen.size(), 1u);
    EXPECT_EQ(g_selectorSeen[0], Expected(9));
}

TEST_F(InteractionSelector, ATargetGoneBeforeTheClickSendsNothing)
{
    OpenOn({INTERACTION_SHOP, INTERACTION_TRAINER});
    // Destroys the target while the selector is open. The selector must then report no target, and
    // the click closes it without sending.
    target.reset();
    EXPECT_EQ(selector->GetTarget(), nullptr);
    Click(0);
    EXPECT_FALSE(selector->IsVisible());
    EXPECT_TRUE(g_selectorSeen.empty());
}

TEST_F(InteractionSelector, WhatClosesIt)
{
    struct SCase
    {
        const char* what;
        E2Event event;
        uint64_t parameter;
        bool withTarget;
        bool stays;
    };
    // For a shown window the parameter is that window's id, and the selector ignores its own, 37.
    // For a left range the object comes as the data pointer, and it must be the selector's target
    // to close it; null stands for another object here.
    const SCase cases[] = {
        {"vendor opens", E2EVENT_WINDOW_SHOWN, 28, false, false},
        {"window 44 opens", E2EVENT_WINDOW_SHOWN, 44, false, false},
        {"window 45 opens", E2EVENT_WINDOW_SHOWN, 45, false, true},
        {"itself shown", E2EVENT_WINDOW_SHOWN, 37, false, true},
        {"left the target", E2EVENT_LEFT_INTERACTION_RANGE, 0, true, false},
        {"left another object", E2EVENT_LEFT_INTERACTION_RANGE, 0, false, true},
    };
    for (const SCase& c : cases)
    {
        // Opened anew for each row, since a row before may have closed it.
        OpenOn({INTERACTION_SHOP, INTERACTION_TRAINER});
        selector->OnEvent(c.event, c.parameter, c.withTarget ? static_cast<void*>(target.get()) : nullptr);
        EXPECT_EQ(selector->IsVisible(), c.stays) << c.what;
        selector->Hide();
    }
    OpenOn({INTERACTION_SHOP, INTERACTION_TRAINER});
    EXPECT_TRUE(selector->OnEscape());
    EXPECT_FALSE(selector->IsVisible());
    EXPECT_TRUE(g_selectorSeen.empty());
}
} // namespace
