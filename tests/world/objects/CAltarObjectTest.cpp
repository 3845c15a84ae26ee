// Altars: the definition gives the model, the spells and the place; without
// one the altar stays bare.
#include "world/objects/CAltarObject.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/registries/CAltarPropertiesMap.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/models/E2AuxModelType.h"
#include "world/CGameObjectManager.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Caster.h"
#include "world/interactions/CInteraction.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test a new battle whose altar table knows a single altar with two spells. The table
// is handed to the core before a test builds its CAltarObject, because the constructor takes
// model, spells and place from the definition that matches the record's type.
class AltarObjectTest : public ::testing::Test
{
protected:
    AltarObjectTest()
    {
        first = battle.AddSkill(u"bless_b");
        second = battle.AddSkill(u"bless_a");
        auto* altars = new CAltarPropertiesMap(C2String(u"missing.cfg"));
        auto* altar = new CAltarProperty();
        altar->name = C2String(u"Bog_Altar");
        // The key is the lower-case hash. The records below use the same hash as their type, so
        // the capitals in the altar's name play no part in the lookup.
        altar->id = HashNameLower(u"bog_altar");
        altar->model = C2String(u"BogAltar");
        // The item table is walked in key order.
        altar->effects.Set(2, first->id);
        // Inserted after key 2 on purpose: by key order the spell list begins with second, by
        // insertion order it would begin with first.
        altar->effects.Set(1, second->id);
        altars->Set(altar->id, altar);
        battle.Core()->SetAltarPropertiesMap(altars);
    }

    CBattleFixture battle;
    C2Skill* first = nullptr;
    C2Skill* second = nullptr;
};

TEST_F(AltarObjectTest, TheDefinitionGivesModelSpellsAndPlace)
{
    C2AltarData record;
    record.type = HashNameLower(u"bog_altar");
    record.position = D3DXVECTOR2(40, 50);
    record.orient = D3DXVECTOR2(0, -1);
    CAltarObject altar(record);
    EXPECT_EQ(altar.kind, EID_ALTAR);
    EXPECT_EQ(altar.GetAltarType(), record.type);
    // The model name is used twice, as the folder and as the file, and the hash of this full path
    // is the model type.
    const C2String path = GetBaseDirectory() + u"Models\\GameObjects\\InteractableObjects\\BogAltar\\BogAltar.QZM";
    EXPECT_EQ(altar.GetModelPath(), path);
    EXPECT_EQ(altar.GetModelType(), HashName(path.GetBuffer()));
    // A negative size marks bounds that are not known yet; Update fills them in once the manager
    // has them.
    EXPECT_EQ(altar.GetSize().x, -1.0f) << "sized by the model's bounds later";
    EXPECT_EQ(altar.GetPosition(), D3DXVECTOR3(40, 50, 0));
    EXPECT_EQ(altar.GetDirection(), D3DXVECTOR3(0, -1, 0));
    ASSERT_NE(altar.GetInteraction(), nullptr);
    EXPECT_EQ(altar.GetInteraction()->GetKind(), INTERACTION_ALTAR);
    auto* caster = static_cast<CComponent_Caster*>(altar.GetComponent(COMPONENT_CASTER));
    ASSERT_NE(caster, nullptr);
    ASSERT_EQ(caster->GetSpells().GetCount(), 2);
    EXPECT_EQ(caster->GetSpells()[0]->skill, second);
    EXPECT_EQ(caster->GetSpells()[1]->skill, first);
    altar.Update(16.0f); // no bounds known: the size stays unset
    EXPECT_EQ(altar.GetSize().x, -1.0f);

    CGameObjectManager* manager = battle.Battle()->GetGameObjectManager();
    ASSERT_NE(manager, nullptr);
    // The bounds are stored under the altar's model type, the key by which Update finds them. The
    // first vector is the full extent, the second the centre.
    manager->SetAuxModelBounds(static_cast<E2AuxModelType>(altar.GetModelType()), D3DXVECTOR3(20, 30, 40),
                               D3DXVECTOR3(0, 0, 20));
    altar.Update(16.0f);
    // The size holds half extents: (20, 30, 40) becomes (10, 15, 20), and the squared x size is 10
    // * 10 = 100.
    EXPECT_EQ(altar.GetSize(), D3DXVECTOR3(10, 15, 20));
    EXPECT_EQ(altar.GetShapeCentre(), D3DXVECTOR3(0, 0, 20));
    EXPECT_EQ(altar.GetSizeXSquared(), 100.0f);
}

// Without a definition the record is not applied at all: the position stays at the origin although
// the record says (40, 50), and the size is (1, 1, 1), not the negative mark of an altar waiting
// for bounds.
TEST_F(AltarObjectTest, AnUnknownTypeLeavesTheAltarBare)
{
    C2AltarData record;
    record.type = HashNameLower(u"nothing");
    record.position = D3DXVECTOR2(40, 50);
    CAltarObject altar(record);
    EXPECT_EQ(altar.GetComponent(COMPONENT_CASTER), nullptr);
    EXPECT_EQ(altar.GetModelPath().GetLength(), 0);
    EXPECT_EQ(altar.GetModelType(), 0u);
    EXPECT_EQ(altar.GetPosition(), D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(altar.GetSize(), D3DXVECTOR3(1, 1, 1));
}
} // namespace
