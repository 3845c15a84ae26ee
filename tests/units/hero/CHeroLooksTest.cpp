// The hero's visible equipment as the command lists it posts to the
// graphics thread: one line per attached-mesh command ("part=mesh", "+" for
// a mesh added to what the part shows) and per material ("material name").
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "render/device/RenderCoreCommands.h"
#include "tests/units/hero/HeroTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Checks how worn items, options and the ghost form turn into mesh and material commands. A test
// puts items into slots, discards what was posted so far, triggers a refresh and compares the new
// commands as short text lines, in order. Commands carry only name hashes, so this table lists the
// names that can be turned back into text. The fixture swaps global state, the base directory and
// the helmet option, and puts it back afterwards.
const char16_t* const kLooksTestNames[] = {
    u"fegyverj", u"fegyverb", u"fej",       u"alkarj",     u"alkarb",       u"kezfejb",     u"kezfejj",
    u"torzs0",   u"torzs1",   u"vallb",     u"vallj",      u"csizmab",      u"csizmaj",     u"labfejb",
    u"labfejj",  u"base1",    u"base2",     u"base3",      u"base4",        u"base5",       u"base6",
    u"base7",    u"base8",    u"base9",     u"base10",     u"cloak1_palast", u"cloak1_csuklya", u"PR_csizma",
    u"plate_mat", u"ghostform1", u"ghostform2", u"ghostform3", u"ghostform4", u"ghostform5", u"ghostform6",
    u"ghostform7", u"ghostform8", u"ghostform9", u"ghostform10", u"ghostform11", u"ghostform12", u"ghostform13"};

// Cuts each character to one byte, which is enough for the plain ASCII names and paths used here.
std::string LooksTestNarrow(const C2String& text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text.GetBuffer()[i]);
    return out;
}

// A hash cannot be reversed, so each known name is hashed until one matches. An unknown one prints
// as "#" and its number, so a new part or material needs an entry in the table to be readable in
// an expected list.
std::string LooksTestName(int32_t hash)
{
    for (const char16_t* name : kLooksTestNames)
        if (static_cast<int32_t>(HashName(name)) == hash)
            return LooksTestNarrow(C2String(name));
    return "#" + std::to_string(static_cast<uint32_t>(hash));
}

const char16_t* const kLooksTestBase = u"Z:\\Game\\";
// Must begin with the base directory above, or the folder would not be stripped and the lines
// would show full paths.
const char16_t* const kLooksTestFolder = u"Z:\\Game\\Models\\GameObjects\\Equipments\\";

// The posted commands as lines; every command must name the hero's entity.
std::vector<std::string> LooksTestLines(const CHero& hero, int32_t modelId)
{
    std::vector<std::string> lines;
    const std::string folder = LooksTestNarrow(C2String(kLooksTestFolder));
    for (const auto& command : CBattleFixture::TakeRenderCommands())
    {
        int32_t model = 0, entity = 0, value = 0;
        if (auto* mesh = dynamic_cast<CCTID_RC_SetEntityAttachedMeshGroup*>(command.get()))
        {
            C2String path;
            bool keep = false;
            mesh->GetData(model, entity, value, path, keep);
            std::string file = LooksTestNarrow(path);
            // True only when the path starts with the folder. An empty path is left as it is and
            // gives a line such as "fegyverb=", a part with no mesh.
            if (file.rfind(folder, 0) == 0)
                file = file.substr(folder.size());
            lines.push_back(LooksTestName(value) + (keep ? "+" : "=") + file);
        }
        else if (auto* material = dynamic_cast<CCTID_RC_SetEntityMaterial*>(command.get()))
        {
            material->GetData(model, entity, value);
            lines.push_back("material " + LooksTestName(value));
        }
        else
            continue;
        EXPECT_EQ(model, modelId);
        EXPECT_EQ(entity, static_cast<int32_t>(hero.id));
    }
    return lines;
}

// The members are public because the set-up functions of the cases reach them through a HeroLooks
// reference, which protected access would not allow from a derived test.
class HeroLooks : public ::testing::Test
{
public:
    void SetUp() override
    {
        m_SavedBase = GetBaseDirectory();
        GetBaseDirectory() = C2String(kLooksTestBase);
        definitions = new CArtifactPropertiesMap();
        Define(u"Blade", ARTIFACT_SUBTYPE_SWORD, u"");
        Define(u"Greatsword", ARTIFACT_SUBTYPE_TWOHANDEDSWORD, u"greatblade");
        Define(u"Helm", ARTIFACT_SUBTYPE_HELMET, u"horned")->equipmentMaterials.Add(C2String(u"plate_mat"));
        Define(u"Jerkin", ARTIFACT_SUBTYPE_ARMOR, u"jerkin");
        // Mesh names are normally the model, the part and the extension, as in plate_torzs1.QZM.
        // An entry in this list replaces the name for its part and is used without the part, so
        // torzs0 shows chest.QZM.
        Define(u"Plate", ARTIFACT_SUBTYPE_ARMOR, u"plate")->equipmentModelList.Set(C2String(u"torzs0"), C2String(u"chest"));
        Define(u"Amulet", ARTIFACT_SUBTYPE_AMULET, u"");
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        hero = AddTestHero(battle, battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        CBattleFixture::DiscardRenderCommands();
    }
    // Also called between the golden cases, so it must stay repeatable and release nothing the
    // next case needs.
    void TearDown() override
    {
        C2Options::GetInstance()->HideHelmet = false;
        GetBaseDirectory() = m_SavedBase;
    }

    // Returns the definition so that the caller can add materials or part meshes. Everything but
    // the amulet gets the armour type, swords included; the subtype tells them apart.
    SArtifactProperties* Define(const char16_t* name, EArtifactSubType subType, const char16_t* model)
    {
        SArtifactProperties* definition = definitions->CreateDefinition(C2String(name));
        definition->type = subType == ARTIFACT_SUBTYPE_AMULET ? ARTIFACT_TYPE_AMULET : ARTIFACT_TYPE_ARMOR;
        definition->subType = subType;
        definition->equipmentModel = C2String(model);
        return definition;
    }

    // Puts the item straight into the slot and sets its equipped flag and wearer by hand. The name
    // must have been defined before, since the lookup result is used unchecked. A failing ASSERT
    // leaves only this helper, not the test that called it.
    void Wear(int32_t slot, const char16_t* name)
    {
        CArtifact* item = CArtifact::Create(definitions->FindByName(C2String(name))->id);
        ASSERT_NE(item, nullptr);
        hero->SetEquipment(slot, item);
        item->equipped = true;
        item->wearer = hero;
    }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr; // the main core's
    CTestHero* hero = nullptr;
    C2String m_SavedBase;
};

TEST_F(HeroLooks, GoldenCommandLists)
{
    struct Case
    {
        const char* name;
        // May be empty; the loop then runs the case on a fresh hero.
        std::function<void(HeroLooks&)> setUp;
        int32_t slot;
        std::vector<std::string> expected;
    };
    // The mask is added to the head with "+", so it does not replace the helmet mesh sent before
    // it. In these cases it is missing for a hidden helmet, an inactive weapon set and a ghost.
    const std::string mask = "fej+maszkv1_fej.QZM";
    const Case cases[] = {
        {"empty weapon slot of set 1", nullptr, 0,
         {"fegyverb=DB_gearblade.QZM", "fegyverj=DB_gearblade.QZM", mask}},
        {"empty weapon slot of set 2", [](HeroLooks& t) { t.hero->m_FirstWeaponSet = false; }, 1,
         {"fegyverb=pistol_MS.QZM", "fegyverj=pistol_MS.QZM", mask}},
        {"weapon slot of the inactive set", nullptr, 1, {}},
        {"empty helmet", nullptr, 2, {"fej=kalap1_fej.QZM", mask}},
        {"hidden helmet over a helmet with materials",
         [](HeroLooks& t) {
             // The helmet is worn on purpose: hiding it must drop its horned mesh, its plate_mat
             // material and the mask, leaving only the hair.
             t.Wear(2, u"Helm");
             C2Options::GetInstance()->HideHelmet = true;
         },
         2, {"fej=haj_fej.QZM"}},
        {"helmet with its materials", [](HeroLooks& t) { t.Wear(2, u"Helm"); }, 2,
         {"fej=horned_fej.QZM", mask, "material plate_mat"}},
        {"two-handed sword fills the right hand only", [](HeroLooks& t) { t.Wear(0, u"Greatsword"); }, 0,
         {"fegyverb=", "fegyverj=greatblade.QZM", mask}},
        {"armour without material", [](HeroLooks& t) { t.Wear(4, u"Jerkin"); }, 4,
         {"torzs0=jerkin_torzs0.QZM", "torzs1=jerkin_torzs1.QZM", "vallb=jerkin_vallb.QZM", "vallj=jerkin_vallj.QZM",
          mask, "material base8"}},
        {"a part list keeps its mesh", [](HeroLooks& t) { t.Wear(4, u"Plate"); }, 4,
         {"torzs0=chest.QZM", "torzs1=plate_torzs1.QZM", "vallb=plate_vallb.QZM", "vallj=plate_vallj.QZM", mask,
          "material base8"}},
        {"amulet slot sends the mask only", [](HeroLooks& t) { t.Wear(3, u"Amulet"); }, 3, {mask}},
        {"empty cape slot", nullptr, 7, {mask, "material cloak1_palast", "material cloak1_csuklya"}},
        {"ghost flag with a value", [](HeroLooks& t) { t.hero->SetSoldierFlag(SOLDIERFLAG_GHOST, true, 5.0f, true); },
         2, {}},
        // Last: the profile it sets stays the main core's.
        {"alternative skin on the boots",
         [](HeroLooks& t) {
             auto* profile = new CCharacterProfile();
             auto* state = new C2GameStateData();
             // This option adds PR_csizma after the usual base2, even though no boots are worn.
             state->lookOption = 1;
             profile->SetGameState(state);
             t.battle.Core()->SetProfile(profile);
         },
         6,
         {"csizmab=", "csizmaj=", "labfejb=", "labfejj=", mask, "material base2", "material PR_csizma"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the helmet option left by the case before. It also restores the real base
        // directory, so the test one has to be set again below before any looks are built.
        TearDown();
        hero = AddTestHero(battle, battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        GetBaseDirectory() = C2String(kLooksTestBase);
        if (c.setUp)
            c.setUp(*this);
        // The set-up may post commands itself; only those of the one slot update are to be
        // compared.
        CBattleFixture::DiscardRenderCommands();
        hero->UpdateEquipmentLooks(c.slot);
        EXPECT_EQ(LooksTestLines(*hero, static_cast<int32_t>(hero->GetOwnUnitProperties().GetModelKey())), c.expected);
    }
}

TEST_F(HeroLooks, GhostFormShowsTheGhostAndEndsWithTheEquipment)
{
    hero->SetGhostForm(true);
    std::vector<std::string> expected = {"alkarb=",  "alkarj=",  "csizmab=", "csizmaj=", "fegyverb=",
                                         "fegyverj=", "fej=kalap1_fej.QZM", "kezfejb=", "kezfejj=", "labfejb=",
                                         "labfejj=", "torzs0=",  "torzs1=",  "vallb=",   "vallj="};
    for (int32_t i = 1; i <= 13; ++i)
        expected.push_back("material ghostform" + std::to_string(i));
    const int32_t model = static_cast<int32_t>(hero->GetOwnUnitProperties().GetModelKey());
    EXPECT_EQ(LooksTestLines(*hero, model), expected);

    hero->SetGhostForm(false);
    const std::vector<std::string> lines = LooksTestLines(*hero, model);
    ASSERT_GE(lines.size(), 12u);
    // The materials count from 1 and the lines from 0, hence i - 1.
    for (int32_t i = 1; i <= 10; ++i)
        EXPECT_EQ(lines[static_cast<size_t>(i - 1)], "material base" + std::to_string(i));
    EXPECT_EQ(lines[10], "material cloak1_csuklya");
    EXPECT_EQ(lines[11], "material cloak1_palast");
    EXPECT_EQ(lines[12], "fegyverb=DB_gearblade.QZM") << "then slots 0 to 11 again";

    // A companion has no ghost looks of its own.
    CTestHero* companion = AddTestHero(battle, battle.AddPlayer(), D3DXVECTOR3(0.0f, 0.0f, 0.0f), true);
    CBattleFixture::DiscardRenderCommands();
    companion->SetGhostForm(true);
    // The model 0 is never compared as long as nothing is posted.
    EXPECT_TRUE(LooksTestLines(*companion, 0).empty());
}

TEST_F(HeroLooks, ANewModelRefreshesEveryActiveSlot)
{
    Wear(4, u"Jerkin");
    hero->OnModelSet();
    const std::vector<std::string> lines =
        LooksTestLines(*hero, static_cast<int32_t>(hero->GetOwnUnitProperties().GetModelKey()));
    // Each refreshed slot sends the mask once here, so counting masks counts slots: twelve slots
    // less the inactive weapon slot make 11.
    int32_t masks = 0;
    for (const std::string& line : lines)
        masks += line == "fej+maszkv1_fej.QZM" ? 1 : 0;
    EXPECT_EQ(masks, 11) << "slots 0 and 2-11; slot 1 belongs to the inactive set";
    // Searched for instead of indexed, so the check does not depend on how many lines the earlier
    // slots send.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "torzs0=jerkin_torzs0.QZM"), lines.end());
}
} // namespace
