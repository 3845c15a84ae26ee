// What the interface shows of an item: prices, the name and its colour, and
// the enchantment lines of the tooltip, with the texts of a small table.
#include "foundation/C2TextTable.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamedata/registries/SArtifactEnchantment.h"
#include "platform/FileSystem.h"
#include "tests/foundation/TempFolder.h"
#include "tests/items/inventory/InventoryFixture.h"

#include <memory>

namespace
{
// Builds a small text table from XML in a temporary folder, makes it the active one, and compares
// the strings and prices that items produce with it in place. The active table and the working
// directory outlive a single test, so SetUp installs them in a fixed order and TearDown takes them
// back before the base fixture ends. The tests make rings through the inventory fixture, set their
// fields directly, and turn each C2String into a std::u16string before comparing.
class ArtifactTexts : public InventoryFixture
{
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        folder.WriteFile("Strings/Lang.xml", "<?xml version=\"1.0\"?>\n<L><Languages>eng</Languages>"
                                             "<LanguageName><eng>English</eng></LanguageName></L>");
        // The two condition texts differ in their placeholders: kill_soldier takes two numbers,
        // damage_done a single string, so one can show progress as 3/10 and the other cannot.
        folder.WriteFile("Strings/Items.xml",
                         "<?xml?>\n<T><Artifacts>"
                         "<Unidentified><Type><eng>Unknown %s</eng></Type></Unidentified>"
                         "<SubTypes><ring><eng>Ring</eng></ring></SubTypes>"
                         "<Popup><InactiveEnchantment><eng>Inactive</eng></InactiveEnchantment></Popup>"
                         "<Conditions><kill_soldier><eng>%d/%d kills</eng></kill_soldier>"
                         "<damage_done><eng>%s damage</eng></damage_done></Conditions>"
                         "</Artifacts><Property><hitpoints><Desc><eng>Life $SIGN$$VALUE$</eng></Desc>"
                         "<reduce><Desc><eng>Less life $SIGN$$VALUE$</eng></Desc></reduce></hitpoints></Property>"
                         "</T>");
        // The old directory has to be read before the switch, as TearDown returns to it. Both XML
        // files are written by now, because the table is built from them below.
        previous = platform::GetWorkingDirectory();
        platform::SetWorkingDirectory(std::u16string(folder.GamePath(u"").GetBuffer()));
        table = std::make_unique<C2TextTable>(folder.GamePath(u"Strings\\Lang.xml"), C2String(u"eng"));
        SetActiveTextTable(table.get());

        frenzy.name = u"Frenzy";
        frenzy.property = PROPERTY_HITPOINTS;
        frenzy.targetType = ENCHANTMENT_TARGET_SELF;
        frenzy.levels.Add(SArtifactEnchantment::SLevel{});
    }
    void TearDown() override
    {
        // The active table is a plain pointer to what the unique_ptr owns, so it is cleared first;
        // after the reset it would point to a freed table.
        SetActiveTextTable(nullptr);
        table.reset();
        platform::SetWorkingDirectory(previous);
        InventoryFixture::TearDown();
    }

    CArtifact* Priced(int32_t value, int32_t quality)
    {
        // The value goes into the shared Ring definition, not into the one item, so it stays there
        // until the next call overwrites it. Only the quality belongs to the new ring.
        definitions->FindByName(C2String(u"Ring"))->properties.Set(ARTIFACT_PROPERTY_VALUE, value);
        CArtifact* ring = Make(u"Ring");
        ring->quality = quality;
        return ring;
    }

    static std::u16string Of(const C2String& text) { return std::u16string(UnitsOf(text), text.GetLength()); }
    // Wraps with the same function the game offers for colour tags, so the tests pin the text and
    // the colour index but not the form of the tag.
    static std::u16string Colored(const char16_t* text, int32_t color)
    {
        C2String wrapped(text);
        WrapInColorTag(wrapped, color);
        return Of(wrapped);
    }

    TempFolder folder;
    std::u16string previous;
    std::unique_ptr<C2TextTable> table;
    // Enchantments keep the address of this definition, so it lives as long as the fixture.
    SArtifactEnchantment frenzy;
};

TEST_F(ArtifactTexts, PricesFollowValueQualityAndMultipliers)
{
    struct Case
    {
        int32_t value;
        int32_t quality;
        int32_t base;
        int32_t sell;
        int32_t buy;
    };
    // Masterwork gives 1.5 times the value and cracked half; selling takes 0.8 of that base and
    // buying 2.7. For 100 at masterwork: 150, 120, 405. In the last row 3000000000 is capped at
    // INT32_MAX, which as a float is 2147483648; 0.8 of it rounds to 1717986944, since floats of
    // that size lie 128 apart.
    const Case cases[] = {
        {100, ARTIFACT_QUALITY_MASTERWORK, 150, 120, 405},
        {100, ARTIFACT_QUALITY_CRACKED, 50, 40, 135},
        {150, ARTIFACT_QUALITY_NORMAL, 150, 120, 405},
        {2000000000, ARTIFACT_QUALITY_MASTERWORK, INT32_MAX, 1717986944, INT32_MAX}, // saturated, then in float
    };
    for (const Case& c : cases)
    {
        CArtifact* ring = Priced(c.value, c.quality);
        EXPECT_EQ(ring->GetBaseValue(), c.base) << c.value;
        EXPECT_EQ(ring->GetSellPrice(false), c.sell) << c.value;
        EXPECT_EQ(ring->GetBuyPrice(false), c.buy) << c.value;
    }
    CArtifact* fixed = Priced(100, ARTIFACT_QUALITY_NORMAL);
    // Zero counts as a set price; computed from the value, this ring would cost 270.
    fixed->fixedPrice = 0;
    EXPECT_EQ(fixed->GetBuyPrice(false), 0);
}

TEST_F(ArtifactTexts, AnInactiveConditionShowsItsProgressInsteadOfItsText)
{
    CArtifact* ring = Make(u"Ring");
    CArtifact::SEnchantment enchantment;
    enchantment.definition = &frenzy;
    enchantment.text = u"Life +5";
    enchantment.kind = ENCHANTMENT_KIND_DEFINITION;
    enchantment.condition = ARTIFACT_MODIFIER_CONDITION_KILL_SOLDIER;
    enchantment.conditionAmount = 10;
    ring->enchantments.Add(enchantment);
    ring->conditionProgress.Set(ARTIFACT_MODIFIER_CONDITION_KILL_SOLDIER, 3);
    EXPECT_EQ(Of(ring->BuildTooltip(nullptr, 0x8 | 0x200, nullptr)), Colored(u"Inactive (3/10 kills)", 167));
    EXPECT_EQ(Of(ring->BuildTooltip(nullptr, 0x8, nullptr)), u"Inactive (3/10 kills)");
    // A condition text whose placeholders do not take two numbers shows as written.
    ring->enchantments[0].condition = ARTIFACT_MODIFIER_CONDITION_DAMAGE_DONE;
    // Progress is kept per condition, so the 3 stored for kill_soldier does not count here and the
    // new condition needs its own.
    ring->conditionProgress.Set(ARTIFACT_MODIFIER_CONDITION_DAMAGE_DONE, 3);
    EXPECT_EQ(Of(ring->BuildTooltip(nullptr, 0x8, nullptr)), u"Inactive (%s damage)");
    // Reached: the enchantment's own text.
    ring->conditionProgress.Set(ARTIFACT_MODIFIER_CONDITION_DAMAGE_DONE, 10);
    // Progress equal to the amount is enough: 10 of 10 already drops the inactive wording.
    EXPECT_EQ(Of(ring->BuildTooltip(nullptr, 0x8, nullptr)), u"Life +5");
}

TEST_F(ArtifactTexts, AnUnidentifiedItemInAShopIsNamedInWhite)
{
    CInventory shop(INVENTORY_SHOP, 10, 8);
    CArtifact* ring = Make(u"Ring");
    ring->rarity = ARTIFACT_RARITY_RARE;
    ring->identified = false;
    shop.PlaceItem(At(0, 0), ring);
    C2String white;
    ColorToHexString(white, 161);
    EXPECT_EQ(Of(ring->GetNameColor()), Of(white));
    EXPECT_EQ(Of(ring->GetName()), u"Unknown Ring");
    EXPECT_EQ(Of(ring->BuildTooltip(nullptr, 0x1, nullptr)), Colored(u"Unknown Ring", 161));
    EXPECT_EQ(Of(ring->GetIconBackground(nullptr)), u"UI\\Artifacts\\Back\\1x1_normal");
    // Held anywhere else it is named by its rarity.
    shop.Clear(false);
    // The colour depends on the inventory the ring names, so the link is cut before asking again.
    // The ring is still unidentified and only its holder has changed.
    ring->inventory = nullptr;
    C2String yellow;
    ColorToHexString(yellow, 163);
    EXPECT_EQ(Of(ring->GetNameColor()), Of(yellow));
    EXPECT_EQ(Of(ring->GetIconBackground(nullptr)), u"UI\\Artifacts\\Back\\1x1_rare");
}

TEST_F(ArtifactTexts, EnchantmentTextsOfNegativeAndZeroValues)
{
    CArtifact::SEnchantment enchantment;
    enchantment.definition = &frenzy;
    EXPECT_EQ(Of(enchantment.BuildText(-3, 0, kNoColorIndex)), u"Less life -3");
    // Zero keeps the ordinary text but takes the minus sign: the reduce text needs a value below
    // zero, the plus sign one above zero.
    EXPECT_EQ(Of(enchantment.BuildText(0, 0, kNoColorIndex)), u"Life -0");
    EXPECT_EQ(Of(enchantment.BuildText(4, 0, kNoColorIndex)), u"Life +4");
}
} // namespace
