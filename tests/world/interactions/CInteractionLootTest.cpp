// The loot interaction on a chest: the loot comes out toward the hero, the
// chest reports its opening, and a second use finds nothing.
#include "world/interactions/CInteraction_Loot.h"

#include "app/main/CMainCore.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CChestPropertiesMap.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/players/CPlayer.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Listens for event 50 for as long as it lives and keeps the parameter of each one. The destructor
// unregisters it, so the handler list is not left with a pointer to a dead local object.
class CLootInteractionEvents : public CEventHandler
{
public:
    CLootInteractionEvents() { Register(this, static_cast<E2Event>(50)); }
    ~CLootInteractionEvents() override { Unregister(this, static_cast<E2Event>(50)); }
    void OnEvent(E2Event, uint64_t parameter, void*) override { chests.push_back(parameter); }
    bool IsEventEnabled() override { return true; }
    std::vector<uint64_t> chests;
};
} // namespace

TEST(LootInteraction, AChestDropsItsLootTowardTheHeroOnceAndReportsTheOpening)
{
    CBattleFixture battle;
    TempFolder folder;
    // The section name is the key that ties a chest to its properties: the record below uses the
    // same word as its model.
    folder.WriteFile("ChestTypes.cfg", "Grave\n{\nCorpse=true\nFilthy=true\n}\n");
    auto* types = new CChestPropertiesMap(folder.GamePath(u"ChestTypes.cfg"));
    types->Load();
    battle.Core()->SetChestPropertiesMap(types);
    CPlayer* own = battle.AddPlayer();
    battle.SetLocalPlayer(own);
    CTestHero* hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 150.0f, 0.0f));
    battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
    // The loot is shared out among the users' heroes: user 1 plays this hero.
    battle.BecomeRealmMaster({1});
    // The user's record is what connects user 1 with this hero. Being named in the realm's user
    // list alone would not tell the sharing which hero to serve.
    SUser user;
    user.m_UserId = 1;
    user.m_UserState = -1;
    user.m_HeroId = static_cast<int32_t>(hero->id);
    battle.Control()->GetUsers().Set(1, user);

    C2ObjectData record;
    record.model = C2String(u"Grave");
    record.position = D3DXVECTOR2(100.0f, 100.0f);
    record.orient = D3DXVECTOR2(1.0f, 0.0f);
    // Gold is the record's one source of loot here, which is why exactly one new loot object is
    // expected below.
    record.gold = 40;
    CTreasureChest chest(record);
    ASSERT_NE(chest.GetInteraction(), nullptr);
    ASSERT_EQ(chest.GetInteraction()->GetKind(), INTERACTION_LOOT);

    // Created after the chest, so only openings caused by the uses below are noted.
    CLootInteractionEvents events;
    CGameObjectManager* objects = battle.Battle()->GetGameObjectManager();
    ASSERT_NE(objects, nullptr);
    // The count before the use is also the index of the first loot object added by it.
    const int32_t before = objects->GetLoot().GetCount();
    // The event is raised during the use itself, so it can be checked right away without an event
    // update.
    chest.Interact(hero);
    EXPECT_EQ(chest.GetInteraction(), nullptr) << "detached after the use";
    ASSERT_EQ(events.chests.size(), 1u);
    EXPECT_EQ(events.chests[0], chest.id);
    ASSERT_EQ(objects->GetLoot().GetCount(), before + 1);
    const CLootObject* loot = objects->GetLoot()[before];
    EXPECT_EQ(loot->GetEntry().kind, LOOT_GOLD);
    // The chest stands at y 100 and the hero at y 150, so the loot lands 10 units from the chest
    // on the hero's side: 100 + 10.
    EXPECT_FLOAT_EQ(loot->GetTarget().y, 110.0f) << "flies toward the hero";

    chest.Interact(hero);
    EXPECT_EQ(events.chests.size(), 1u) << "the second use finds no interaction";
    EXPECT_EQ(objects->GetLoot().GetCount(), before + 1);
}
