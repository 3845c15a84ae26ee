// Floating battle texts on the shared battle fixture: the fan and the stack
// at one spot, the option that hides combat texts, the drawn size, colours
// and outline, and FLOATING_TEXT between the host and its users, byte by byte.
#include "gamelogic/battle/CFloatingTextManager.h"

#include "app/core/C2PrimitiveRenderData.h"
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/options/C2Options.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "ui/C2UI.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Each test drives the floating text manager that the fixture's battle core owns. FloatingTextTest
// sets the text options and a simple camera before the test body and puts the options back
// afterwards. Texts go in through AddText or AddEventText, and time passes when Draw hands the
// manager a dt in milliseconds. Results are read from the manager's list of texts or from the
// primitives that Draw pops from a render record. The network tests turn the fixture into a realm
// master and compare the blocks it collected as sent.
constexpr uint32_t kTextTestWhite = 0xFFFFFFFFu;

class FloatingTextTest : public ::testing::Test
{
protected:
    // The options object is shared by the whole process, so both settings are saved before they
    // are overwritten. Size 100 means 100 %, which keeps the expected scales simple.
    FloatingTextTest()
    {
        player = fixture.AddPlayer();
        soldier = fixture.AddSoldier(player, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        options = C2Options::GetInstance();
        savedOn = options->FloatingBattleText;
        savedSize = options->FloatingTextSize;
        options->FloatingBattleText = true;
        options->FloatingTextSize = 100;
        // World units to clip space: 1/1000 across, depth 0.5 at z = 0.
        D3DXMATRIX scale;
        D3DXMATRIX shift;
        D3DXMatrixScaling(&scale, 0.001f, 0.001f, 0.001f);
        D3DXMatrixTranslation(&shift, 0.0f, 0.0f, 0.5f);
        // D3DX transforms row vectors, so the left matrix applies first: points are scaled and
        // then moved 0.5 in depth. In the other order the shift itself would shrink to 0.0005.
        view.projection = scale * shift;
        D3DXMatrixIdentity(&view.view);
        // Viewport and resolution are separate inputs. The off-screen test narrows the resolution
        // alone, which hides a text whose projected place stays the same.
        view.viewportWidth = 800.0f;
        view.viewportHeight = 600.0f;
        view.resolutionWidth = 800.0f;
        view.resolutionHeight = 600.0f;
    }
    // gtest destroys the fixture object after a failed assertion too, so the changed options do
    // not reach later tests.
    ~FloatingTextTest() override
    {
        options->FloatingBattleText = savedOn;
        options->FloatingTextSize = savedSize;
    }
    // Dereferences the core's pointer without a check, so it relies on the manager existing from
    // the start of the battle, which the first test asserts.
    CFloatingTextManager& Texts() { return *fixture.Battle()->GetFloatingTexts(); }
    int32_t Id(CSoldier* unit) const { return static_cast<int32_t>(unit->id); }

    // The text primitives of one update of dt ms.
    std::vector<std::unique_ptr<C2PrimitiveRenderData>> Draw(float dt)
    {
        // A fresh record for each update means the result holds the primitives of this call alone.
        // A dt of 0 draws the current state without ageing the texts.
        CGameToGraphicsInterchangeData record;
        Texts().UpdateInView(dt, &record, view);
        std::vector<std::unique_ptr<C2PrimitiveRenderData>> out;
        C2PrimitiveRenderData* primitive = nullptr;
        // A null pointer marks the empty record. Each popped primitive belongs to the caller, so
        // it goes straight into a unique_ptr and is freed with the returned vector.
        for (record.PopPrimitive(&primitive); primitive != nullptr; record.PopPrimitive(&primitive))
            out.emplace_back(primitive);
        return out;
    }
    // The cast holds for text primitives only. The reference must not outlive the primitive, so
    // callers keep the vector from Draw or copy the value within the same expression.
    static const S2PrimitiveText& TextOf(const std::unique_ptr<C2PrimitiveRenderData>& primitive)
    {
        return *static_cast<const S2PrimitiveText*>(primitive->m_pData);
    }

    // Declared first, so it is built before the pointers below are filled from it. The destructor
    // body above runs while it still exists.
    CBattleFixture fixture;
    CPlayer* player = nullptr;
    CSoldier* soldier = nullptr;
    C2Options* options = nullptr;
    bool savedOn = true;
    uint8_t savedSize = 80;
    CFloatingTextManager::SView view;
};

TEST_F(FloatingTextTest, TheBattleCoreOwnsAManagerFromItsStart)
{
    // ASSERT rather than EXPECT: the next line goes through Texts(), which would dereference a
    // null pointer.
    ASSERT_NE(fixture.Battle()->GetFloatingTexts(), nullptr);
    EXPECT_EQ(Texts().GetTexts().GetCount(), 0);
}

TEST_F(FloatingTextTest, TenDamageNumbersFanOutAndTheEleventhSharesSlotThree)
{
    // Each slot is the one before plus 7, modulo 10: 0, 7, 14 gives 4, 11 gives 1, and so on until
    // all ten are used. The eleventh text finds none free and stays on 3, where the sequence would
    // have gone on to 0.
    const int32_t expected[] = {0, 7, 4, 1, 8, 5, 2, 9, 6, 3, 3};
    for (int32_t i = 0; i < 11; ++i)
        Texts().AddEventText(Id(soldier), CFloatingTextManager::EVENT_DAMAGE, 10 + i, kTextTestWhite, 3, 0.5f, -1);
    ASSERT_EQ(Texts().GetTexts().GetCount(), 11);
    for (int32_t i = 0; i < 11; ++i)
        EXPECT_EQ(Texts().GetTexts()[i].FanSlot, expected[i]) << "text " << i;
    // Slot 3 lies left of the rise, 0 straight up, 9 a full turn.
    EXPECT_FLOAT_EQ(Texts().GetTexts()[9].Offset, -0.1f);
    // The indices are places in the list, not slots: text 9 holds slot 3, text 0 holds slot 0 and
    // text 7 holds slot 9.
    EXPECT_FLOAT_EQ(Texts().GetTexts()[0].Offset, 0.0f);
    EXPECT_FLOAT_EQ(Texts().GetTexts()[7].Offset, 1.0f);
    // Texts that end give their slots back.
    Draw(1001.0f);
    // A damage text lasts 1000 ms, so a single step of 1001 ms ends all eleven together.
    EXPECT_EQ(Texts().GetTexts().GetCount(), 0);
    // Slot 3 had two holders, so this also shows that a shared slot is free once both of its texts
    // are gone.
    for (int32_t slot = 0; slot < CFloatingTextManager::kFanSlotCount; ++slot)
        EXPECT_FALSE(Texts().IsFanSlotTaken(slot)) << slot;
}

TEST_F(FloatingTextTest, RisingTextsAtOneSpotStackUpwards)
{
    Texts().AddText(Id(soldier), C2String(u"a"), kTextTestWhite, 0, 1.0f, -1, 0);
    Texts().AddText(Id(soldier), C2String(u"b"), kTextTestWhite, 0, 1.0f, -1, 0);
    Texts().AddText(Id(soldier), C2String(u"c"), kTextTestWhite, 0, 2.0f, -1, 0);
    const auto& texts = Texts().GetTexts();
    ASSERT_EQ(texts.GetCount(), 3);
    // The soldier stands at z 0, so the first text starts at the soldier's height. The gaps fit
    // ten units times the mean scale of the two neighbours: (1 + 1) / 2 gives 10 and (1 + 2) / 2
    // gives 15.
    EXPECT_FLOAT_EQ(texts[0].Position.z, soldier->GetSize().z);
    EXPECT_FLOAT_EQ(texts[1].Position.z, texts[0].Position.z + 10.0f);
    EXPECT_FLOAT_EQ(texts[2].Position.z, texts[1].Position.z + 15.0f);
    // Three texts match this spot, and the look-up returns 2, the newest and topmost, not the
    // first match.
    EXPECT_EQ(Texts().FindSpotIndex(soldier->GetPosition()), 2);
}

TEST_F(FloatingTextTest, TheOptionHidesCombatTextsButNotHeals)
{
    options->FloatingBattleText = false;
    struct Case
    {
        int32_t event;
        bool shown;
    };
    const Case cases[] = {
        {CFloatingTextManager::EVENT_DAMAGE, false},
        {CFloatingTextManager::EVENT_DODGE, false},
        {CFloatingTextManager::EVENT_PARRY, false},
        {CFloatingTextManager::EVENT_HEAL, true},
        {CFloatingTextManager::EVENT_GOLD, true},
        {CFloatingTextManager::EVENT_LEVEL_UP, true},
    };
    for (const Case& c : cases)
    {
        // No time passes in this loop, so texts of earlier rows stay in the list. Only the
        // difference tells whether this event added one.
        const int32_t before = Texts().GetTexts().GetCount();
        Texts().AddEventText(Id(soldier), c.event, 5, kTextTestWhite, 0, 1.0f, -1);
        EXPECT_EQ(Texts().GetTexts().GetCount() - before, c.shown ? 1 : 0) << "event " << c.event;
    }
}

TEST_F(FloatingTextTest, EventTextsAndLifetimes)
{
    struct Case
    {
        int32_t event;
        int32_t value;
        const char16_t* text;
        float duration;
    };
    // Damage and heal print the value itself and last 1000 ms. Reputation shows its string key and
    // ignores the value. The row with the bare number 99 still adds a text, with the longer
    // lifetime of 2000 ms.
    const Case cases[] = {
        {CFloatingTextManager::EVENT_DAMAGE, 42, u"42", 1000.0f},
        {CFloatingTextManager::EVENT_HEAL, 7, u"7", 1000.0f},
        {CFloatingTextManager::EVENT_REPUTATION, 0, u"battle.GUI.ReputationUp", 2000.0f},
        {99, 3, u"", 2000.0f},
    };
    for (const Case& c : cases)
    {
        Texts().AddEventText(Id(soldier), c.event, c.value, kTextTestWhite, 4, 1.0f, -1);
        // New texts go to the end of the list, so the last element belongs to this row while the
        // earlier ones are still alive.
        const SFloatingText& text = Texts().GetTexts()[Texts().GetTexts().GetCount() - 1];
        EXPECT_TRUE(text.Text.Equals(c.text)) << "event " << c.event;
        EXPECT_FLOAT_EQ(text.Duration, c.duration) << "event " << c.event;
    }
}

TEST_F(FloatingTextTest, NumbersAreSizedByTheirDigitsAndZeroAsOne)
{
    struct Case
    {
        const char16_t* text;
        float factor; // against a word of the same scale
    };
    // The digits are those of the value, not of the string: 100 has three, 007 is the value 7 and
    // has one, the minus of -5 does not count, and 0 counts as one digit. A word keeps the factor
    // 1.
    const Case cases[] = {{u"100", 3.0f}, {u"0", 1.0f}, {u"-5", 1.0f}, {u"word", 1.0f}, {u"007", 1.0f}};
    Texts().AddText(Id(soldier), C2String(u"word"), kTextTestWhite, 0, 1.0f, -1, 3);
    // The scale is copied while the temporary vector from Draw still exists, and it serves as the
    // base for the rows below.
    const float word = TextOf(Draw(0.0f)[0]).fScale;
    EXPECT_FLOAT_EQ(word, 0.25f); // size 100 % x scale 1 x 0.25
    for (const Case& c : cases)
    {
        fixture.Battle()->GetFloatingTexts()->AddText(Id(soldier), C2String(c.text), kTextTestWhite, 0, 1.0f, -1, 3);
        const auto drawn = Draw(0.0f);
        ASSERT_FALSE(drawn.empty());
        // With a dt of 0 the earlier texts are still drawn, and the newest comes last, so back()
        // is this row's primitive. The message prints only the first character, enough to tell the
        // rows apart.
        EXPECT_NEAR(TextOf(drawn.back()).fScale, word * c.factor, 1e-5f) << "text " << static_cast<char>(c.text[0]);
    }
    // A leading minus belongs to a number, a leading plus does not. 99999999999 does not fit into
    // 32 bits and is treated as a word.
    EXPECT_TRUE(CFloatingTextManager::IsNumberText(C2String(u"-12")));
    EXPECT_FALSE(CFloatingTextManager::IsNumberText(C2String(u"+12")));
    EXPECT_FALSE(CFloatingTextManager::IsNumberText(C2String(u"99999999999")));
}

TEST_F(FloatingTextTest, ColourFadesAndTheOutlineFollowsItsStops)
{
    // The colour has full alpha and red 0x64, which is 100. The outline's tint at its peak is
    // 0x1E, or 30, three tenths of that red.
    Texts().AddText(Id(soldier), C2String(u"x"), 0xFF640000u, 0, 1.0f, -1, 3);
    struct Case
    {
        float dt;        // ms since the previous row; the text lasts 1000 ms
        uint32_t outline;
        uint32_t colour;
    };
    // The rows build on each other, as one text ages through all of them: 0, 50, 200 and 900 ms of
    // its 1000. Changing or moving a row shifts the progress of the rows after it. Half way to the
    // tint is 0x0F, 15 of 30, and half of the alpha 255 is cut down to 127, 0x7F.
    const Case cases[] = {
        {0.0f, 0xFF000000u, 0xFF640000u},
        {50.0f, 0xFF0F0000u, 0xFF640000u},  // p 0.05: half way to the tint
        {150.0f, 0xFF1E0000u, 0xFF640000u}, // p 0.2: the tint
        {700.0f, 0xFF000000u, 0x7F640000u}, // p 0.9: half faded, the outline black again
    };
    for (const Case& c : cases)
    {
        const auto drawn = Draw(c.dt);
        ASSERT_EQ(drawn.size(), 1u);
        // The names can mislead: nColor in the text data is the outline, while the primitive's own
        // m_nColor is the colour of the letters with the faded alpha.
        EXPECT_EQ(TextOf(drawn[0]).nColor, c.outline) << "dt " << c.dt;
        EXPECT_EQ(drawn[0]->m_nColor, c.colour) << "dt " << c.dt;
        EXPECT_EQ(drawn[0]->m_nType, C2PrimitiveRenderData::kTypeText);
    }
}

TEST_F(FloatingTextTest, ATextDrawsWhereItsSpotProjectsAndRises)
{
    // The key fills both 32-bit halves, so a key cut to 32 bits on its way to the primitive would
    // not match.
    Texts().SetFontKey(0x1234567890ABCDEFull);
    Texts().AddText(Id(soldier), C2String(u"up"), kTextTestWhite, 0, 1.0f, -1, 3);
    const auto start = Draw(0.0f);
    ASSERT_EQ(start.size(), 1u);
    // The soldier at the origin projects to the middle of the 800 x 600 viewport, 400 by 300. The
    // text's height in z changes only the depth under this camera, so it does not move the point
    // on the screen.
    EXPECT_NEAR(TextOf(start[0]).vPosition.x, 400.0f, 1e-3f);
    EXPECT_NEAR(TextOf(start[0]).vPosition.y, 300.0f, 1e-3f);
    EXPECT_EQ(TextOf(start[0]).nFontKey, 0x1234567890ABCDEFull);
    const auto later = Draw(500.0f);
    ASSERT_EQ(later.size(), 1u);
    // Screen y grows downwards, so a rise makes it smaller: 50 pixels after half of the 1000 ms.
    EXPECT_NEAR(TextOf(later[0]).vPosition.y, TextOf(start[0]).vPosition.y - 50.0f, 1e-3f);
}

TEST_F(FloatingTextTest, ATextOffScreenAgesAndIsDrawnOnceInView)
{
    Texts().AddText(Id(soldier), C2String(u"x"), kTextTestWhite, 0, 1.0f, -1, 3);
    view.resolutionWidth = 100.0f; // the spot projects to x 400
    // Nothing is drawn, yet the 400 ms count. The text has 1000 - 400 = 600 ms left, as the last
    // check shows, because the draw in between has a dt of 0.
    EXPECT_TRUE(Draw(400.0f).empty());
    view.resolutionWidth = 800.0f;
    EXPECT_EQ(Draw(0.0f).size(), 1u);
    EXPECT_FLOAT_EQ(Texts().GetTexts()[0].Remaining, 600.0f);
}

TEST_F(FloatingTextTest, FarSpotsSaturateTheirKeys)
{
    // The key is whole x times 1000 plus whole y. Both coordinates are first clamped to the 32-bit
    // range, and the product needs 64 bits.
    EXPECT_EQ(CFloatingTextManager::SpotKey(D3DXVECTOR3(1e10f, -1e10f, 0.0f)),
              int64_t{2147483647} * 1000 - 2147483648LL);
    // Fractions are cut towards zero, so 12.9 gives 12 and -3.5 gives -3, not -4: the key is
    // 11997.
    EXPECT_EQ(CFloatingTextManager::SpotKey(D3DXVECTOR3(12.9f, -3.5f, 0.0f)), 12 * 1000 - 3);
    // A NaN counts as 0, which leaves only y. Converting a NaN to an integer is undefined in C++,
    // so it needs this rule of its own.
    EXPECT_EQ(CFloatingTextManager::SpotKey(D3DXVECTOR3(std::nanf(""), 2.0f, 0.0f)), 2);
}

TEST_F(FloatingTextTest, AnUnknownUnitGetsNoText)
{
    // Without a unit there is no place to start from, so the call adds nothing.
    Texts().AddText(987654, C2String(u"x"), kTextTestWhite, 0, 1.0f, -1, 0);
    EXPECT_EQ(Texts().GetTexts().GetCount(), 0);
}

TEST_F(FloatingTextTest, AHostedTextForARemoteHeroGoesToItsUserOnly)
{
    CHero* remote = fixture.AddHero(player, D3DXVECTOR3(50.0f, 0.0f, 0.0f));
    fixture.BecomeRealmMaster({1, 2});
    // The last argument of AddEventText is a hero id, and m_HeroId ties that hero to user 2. That
    // makes user 2 the one receiver of the text.
    fixture.Control()->GetUsers()[2].m_HeroId = static_cast<int32_t>(remote->id);
    // Empties the collected blocks, so whatever the setup sent does not count below.
    fixture.TakeSent();
    Texts().AddEventText(Id(soldier), CFloatingTextManager::EVENT_DAMAGE, 300, 0xFFDCDC00u, 3, 1.0f,
                         static_cast<int32_t>(remote->id));
    const auto sent = fixture.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].reliable);
    const uint16_t unit = static_cast<uint16_t>(soldier->id);
    // Numbers are written low byte first and without padding: the message id 0x026E, the unit in
    // 16 bits, one byte, then the colour 0xFFDCDC00 as 00 DC DC FF. The motion type 3, the scale
    // 1.0 as 00 00 80 3F and the value 300, 0x012C, follow. The number itself is sent, not its
    // text.
    const std::vector<uint8_t> expected = {0x6E, 0x02, static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8),
                                           0x00, 0x00, 0xDC, 0xDC, 0xFF, 0x03, 0x00, 0x00, 0x80, 0x3F,
                                           0x2C, 0x01, 0x00, 0x00};
    EXPECT_EQ(sent[0].bytes, expected);
    // The host shows nothing, since the text belongs to another user's hero.
    EXPECT_EQ(Texts().GetTexts().GetCount(), 0);

    // Everyone's text is sent and shown here; the local user's own hero is shown only here.
    Texts().AddEventText(Id(soldier), CFloatingTextManager::EVENT_HEAL, 4, 0xFF00DC00u, 3, 0.5f, 0);
    EXPECT_EQ(fixture.TakeSent().size(), 1u);
    EXPECT_EQ(Texts().GetTexts().GetCount(), 1);
    // User 1 is the local one. The manager goes by the id in m_HeroId, so the id of a plain
    // soldier serves here as well.
    fixture.Control()->GetUsers()[1].m_HeroId = Id(soldier);
    Texts().AddText(Id(soldier), C2String(u"mine"), kTextTestWhite, 0, 1.0f, Id(soldier), 0);
    EXPECT_TRUE(fixture.TakeSent().empty());
    EXPECT_EQ(Texts().GetTexts().GetCount(), 2);
}

TEST_F(FloatingTextTest, AReceivedTextIsShownAndNotForwarded)
{
    fixture.BecomeRealmMaster({1, 2});
    Texts().AddText(Id(soldier), C2String(u"Hello"), 0xFF4682B4u, 1, 4.0f, 0, 5);
    auto sent = fixture.TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t> block = sent[0].bytes;
    // A second manager takes the block, so the text the host shows itself does not mix with the
    // received one.
    CFloatingTextManager receiver;
    receiver.ReceiveMessage(block.data(), static_cast<uint32_t>(block.size()));
    // The fixture is still realm master with two users, so a received text that went through the
    // sending path would show up here as a second block.
    EXPECT_TRUE(fixture.TakeSent().empty());
    ASSERT_EQ(receiver.GetTexts().GetCount(), 1);
    const SFloatingText& text = receiver.GetTexts()[0];
    EXPECT_TRUE(text.Text.Equals(u"Hello"));
    EXPECT_EQ(text.Colour, 0xFF4682B4u);
    EXPECT_EQ(text.MotionType, 1);
    EXPECT_FLOAT_EQ(text.Scale, 4.0f);
    EXPECT_FLOAT_EQ(text.Duration, 2000.0f); // kind 5

    // A cut or lengthened block is ignored.
    for (size_t length : {block.size() - 1, size_t{3}, size_t{0}})
        receiver.ReceiveMessage(block.data(), static_cast<uint32_t>(length));
    // One spare byte is enough for a refusal: the length must match exactly, not just be large
    // enough.
    std::vector<uint8_t> longer = block;
    longer.push_back(0);
    receiver.ReceiveMessage(longer.data(), static_cast<uint32_t>(longer.size()));
    EXPECT_EQ(receiver.GetTexts().GetCount(), 1);
}

TEST_F(FloatingTextTest, DamageAndHealsShowTheirNumbers)
{
    CSoldier* melee = fixture.AddMelee(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    // By the amounts passed, health stays between 14 and 19.4, so neither death nor the maximum of
    // 20 cuts a number.
    melee->SetBaseMaxHealth(20);
    melee->SetHealth(20.0f);
    melee->ChangeHealthWithText(-3.5f, nullptr, false);
    melee->ChangeHealthWithText(-2.5f, nullptr, true);
    melee->Heal(4.4f, nullptr, true);
    melee->Heal(1.0f, nullptr, false);
    const auto& texts = Texts().GetTexts();
    // Four calls but three texts: the last heal passes false and shows nothing.
    ASSERT_EQ(texts.GetCount(), 3);
    EXPECT_TRUE(texts[0].Text.Equals(u"3"));
    EXPECT_EQ(texts[0].Colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(texts[0].Scale, 0.5f);
    // The half left over joins the next hit.
    EXPECT_TRUE(texts[1].Text.Equals(u"3"));
    // The hit that passed true is drawn in yellow and at twice the scale of the plain one. Its
    // number is 2.5 plus the 0.5 kept from 3.5, which makes 3.
    EXPECT_EQ(texts[1].Colour, 0xFFDCDC00u);
    EXPECT_FLOAT_EQ(texts[1].Scale, 1.0f);
    EXPECT_TRUE(texts[2].Text.Equals(u"4"));
    EXPECT_EQ(texts[2].Colour, 0xFF00DC00u);
}
TEST_F(FloatingTextTest, TheFontIsTheBattleInterfacesPopupFaceAtSize64)
{
    // No interface yet: the key stays.
    SetFloatingTextFont(&Texts());
    EXPECT_EQ(Texts().GetFontKey(), 0u);
    const C2String savedBase = GetBaseDirectory();
    const C2String savedLanguage = options->Language;
    TempFolder temp;
    // GetBaseDirectory returns a reference, so this assignment moves the base directory for the
    // whole process into the temporary folder. That is why the old value was copied above and is
    // put back at the end.
    GetBaseDirectory() = temp.GamePath(u"");
    options->Language = u"ENG";
    temp.MakeFolder("Cfg/Fonts");
    // Two faces are listed, so taking the general one instead of the popup one would give another
    // key and fail the comparison.
    temp.WriteFile("Cfg/Fonts/FontMap.cfg", "FONTNAME_GENERAL=General Face\nFONTNAME_POPUPS=Popup Face\n");
    C2UI* ui = fixture.UseUI();
    // The font names must be loaded before SetFloatingTextFont asks the interface for them.
    ui->LoadFonts();
    SetFloatingTextFont(&Texts());
    EXPECT_EQ(Texts().GetFontKey(), CMainCore::MakeFontKey(u"Popup Face", 64, 10, 0));
    EXPECT_NE(Texts().GetFontKey(), 0u);
    // The text primitives carry that key.
    Texts().AddText(Id(soldier), C2String(u"x"), kTextTestWhite, 0, 1.0f, -1, 0);
    const auto drawn = Draw(0.0f);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(TextOf(drawn[0]).nFontKey, Texts().GetFontKey());
    GetBaseDirectory() = savedBase;
    options->Language = savedLanguage;
}
} // namespace
