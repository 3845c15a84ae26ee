// The ghost form's render commands: the fifteen parts in key order with the
// plain head, then the thirteen ghost materials; leaving it sends the base
// and cloak materials; a companion sends nothing.
#include "units/hero/CHero.h"

#include "app/core/CCoreThreadInterchangeData.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "render/device/RenderCoreCommands.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/players/CPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Switches a hero into and out of its ghost form and checks which mesh and material commands reach
// the renderer, and in what order. GhostCommands drains the posted commands and flattens both
// kinds into one record, so a test can compare them by index. Names travel as hashes, so the
// expected names are hashed the same way before comparing.
struct SGhostCommand
{
    int32_t type;
    int32_t model, unit, hash;
    C2String path;
    bool keep;
};

// Commands of other kinds are dropped, so indexes and counts cover meshes and materials only. For
// a material the path stays empty and keep stays false.
std::vector<SGhostCommand> GhostCommands()
{
    std::vector<SGhostCommand> out;
    for (const auto& command : CBattleFixture::TakeRenderCommands())
    {
        SGhostCommand entry{command->GetType(), 0, 0, 0, C2String(), false};
        if (const auto* mesh = dynamic_cast<const CCTID_RC_SetEntityAttachedMeshGroup*>(command.get()))
            mesh->GetData(entry.model, entry.unit, entry.hash, entry.path, entry.keep);
        else if (const auto* material = dynamic_cast<const CCTID_RC_SetEntityMaterial*>(command.get()))
            material->GetData(entry.model, entry.unit, entry.hash);
        else
            continue;
        out.push_back(entry);
    }
    return out;
}

int32_t GhostHash(const std::u16string& name)
{
    return static_cast<int32_t>(HashName(name.c_str()));
}

TEST(HeroGhostForm, PartsInKeyOrderThenGhostMaterialsAndBack)
{
    CBattleFixture battle;
    CPlayer* own = battle.AddPlayer();
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(0, 0, 0));
    // Creating the hero may post commands of its own, which would shift the indexes below.
    CBattleFixture::DiscardRenderCommands();
    const int32_t model = static_cast<int32_t>(hero->GetOwnUnitProperties().GetModelKey());

    hero->SetGhostForm(true);
    std::vector<SGhostCommand> sent = GhostCommands();
    const std::u16string parts[] = {u"alkarb", u"alkarj",  u"csizmab", u"csizmaj", u"fegyverb",
                                    u"fegyverj", u"fej",   u"kezfejb", u"kezfejj", u"labfejb",
                                    u"labfejj", u"torzs0", u"torzs1",  u"vallb",   u"vallj"};
    ASSERT_EQ(sent.size(), 15u + 13u);
    for (size_t i = 0; i < 15; ++i)
    {
        EXPECT_EQ(sent[i].type, RenderCommandType::kSetEntityAttachedMeshGroup) << i;
        EXPECT_EQ(sent[i].hash, GhostHash(parts[i])) << i;
        EXPECT_EQ(sent[i].model, model);
        EXPECT_EQ(sent[i].unit, static_cast<int32_t>(hero->id));
        EXPECT_FALSE(sent[i].keep);
        // Only the head part gets a mesh; the other fourteen are sent an empty path.
        const C2String wanted = parts[i] == u"fej" ? GetBaseDirectory() +
                                                         C2String(u"Models\\GameObjects\\Equipments\\kalap1_fej.QZM")
                                                   : C2String();
        EXPECT_TRUE(sent[i].path == wanted) << i;
    }
    for (size_t i = 0; i < 13; ++i)
    {
        EXPECT_EQ(sent[15 + i].type, RenderCommandType::kSetEntityMaterial);
        // Builds the number from 1 upwards: i = 8 gives ghostform9, i = 9 gives "1" and "0" for
        // ghostform10, i = 12 gives ghostform13.
        EXPECT_EQ(sent[15 + i].hash, GhostHash(u"ghostform" + std::u16string(i + 1 >= 10 ? u"1" : u"") +
                                               static_cast<char16_t>(u'0' + (i + 1) % 10)))
            << i;
    }

    hero->SetGhostForm(false);
    sent = GhostCommands();
    // A lower bound, because further commands may follow the ten base and two cloak materials
    // checked here.
    ASSERT_GE(sent.size(), 12u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(sent[i].hash, GhostHash(u"base" + std::u16string(i + 1 >= 10 ? u"1" : u"") +
                                          static_cast<char16_t>(u'0' + (i + 1) % 10)))
            << i;
    EXPECT_EQ(sent[10].hash, GhostHash(u"cloak1_csuklya"));
    EXPECT_EQ(sent[11].hash, GhostHash(u"cloak1_palast"));

    // The last argument makes it a companion. Its creation commands are discarded too, so an empty
    // list speaks for the two calls alone.
    CTestHero* companion = AddTestHero(battle, own, D3DXVECTOR3(50, 0, 0), true);
    CBattleFixture::DiscardRenderCommands();
    companion->SetGhostForm(true);
    companion->SetGhostForm(false);
    EXPECT_TRUE(GhostCommands().empty());
}
} // namespace
