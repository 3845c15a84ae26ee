/*
 * Builds the world that the crafting window tests run in. The constructor writes item, enchantment
 * and recipe text to a temporary folder, loads each file into a registry and hands the registries
 * to the battle core, then adds a profile, a hero and a companion. The helpers follow an item's
 * life from there: it is created by hashed name, put into a free inventory cell and looked up
 * again by id. Derived fixtures only add their window on top, so by the time their constructors
 * run, items can already be created.
 */
#pragma once
// A battle with a hero, its companion and a profile, and the items the
// crafting windows' tests use, read from the test's own item text: a sword
// (Value 1000, level 10), essences (one joined to another by a recipe),
// magic rings of Value 100, 100 and 101, candles.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/registries/CArtifactAlchemyRecipeMap.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2SkillRecordReader.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <string>

// Brew is made from Salt and Moss. Candle stacks up to 5 while Taper has no Stackable line, which
// lets a test choose between splitting a stack and moving a single item. Loop shares the sword's
// Value and Alchemy but is a ring, so a test can tell the effect of the item type from that of the
// numbers.
inline const char* kCraftingItems =
    "A\n{\nName=Sword\nType=Weapon\nSubType=Sword\nMinLevel=10\nMaxLevel=10\nValue=1000\nAlchemy=40\n"
    "DamageMin=4\nDamageMax=8\n}\n"
    "A\n{\nName=Loop\nType=Ring\nSubType=Ring\nMinLevel=1\nMaxLevel=1\nValue=1000\nAlchemy=40\n}\n"
    "A\n{\nName=Moss\nType=Component\nSubType=Component\nStrength=100\nComponentLevel=2\nAlchemy=20\nValue=50\n"
    "Stackable=20\n}\n"
    "A\n{\nName=Salt\nType=Component\nSubType=Component\nStrength=100\nComponentLevel=2\nAlchemy=12\nValue=40\n}\n"
    "A\n{\nName=Brew\nType=Component\nSubType=Component\nStrength=200\nAlchemy=30\nValue=60\n}\n"
    "A\n{\nName=Band\nType=Ring\nSubType=Ring\nMinLevel=1\nMaxLevel=3\nValue=100\n}\n"
    "A\n{\nName=Hoop\nType=Ring\nSubType=Ring\nMinLevel=1\nMaxLevel=3\nValue=101\n}\n"
    "A\n{\nName=Jewel\nType=Ring\nSubType=Ring\nMinLevel=1\nMaxLevel=3\nValue=150\n}\n"
    "A\n{\nName=Candle\nType=Candle\nSubType=Candle\nStackable=5\n}\n"
    "A\n{\nName=Taper\nType=Candle\nSubType=Candle\n}\n";

// The four number lists line up by position. A level 10 sword falls into the second column, levels
// 8 to 15, with values from 4 to 6.
inline const char* kCraftingEnchantments =
    "K\n{\nName=keen_edge\nProperty=melee_damage\nPriorityGroup=bonus_fix\nType=warrior\nGroup=edge\n"
    "ArtifactType=sword\nMinValue=2,4,7\nMaxValue=3,6,10\nLevelLimit=1,8,16\nLevelLimitMax=7,15,0\n}\n";

class CraftingTestWorld : public ::testing::Test
{
protected:
    CraftingTestWorld()
    {
        C2ConstArray::RegisterGameConstants();
        folder.WriteFile("artifacts.cfg", kCraftingItems);
        folder.WriteFile("enchantments.cfg", kCraftingEnchantments);
        folder.WriteFile("alchemyrecipes.cfg", "R\n{\nName=Brew\nArtifacts=Salt,Moss\n}\n");
        // Loading reads from disk, so the three files have to be written before this point.
        definitions = new CArtifactPropertiesMap(folder.GamePath(u"artifacts.cfg"));
        definitions->Load();
        battle.Core()->SetArtifactPropertiesMap(definitions);
        auto* enchantments = new CArtifactEnchantmentMap(folder.GamePath(u"enchantments.cfg"));
        enchantments->Load(C2SkillRecordReader());
        battle.Core()->SetEnchantmentMap(enchantments);
        auto* recipes = new CArtifactAlchemyRecipeMap(folder.GamePath(u"alchemyrecipes.cfg"));
        recipes->Load();
        battle.Core()->SetAlchemyRecipeMap(recipes);
        profile = battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        companion = AddTestHero(battle, own, D3DXVECTOR3(150.0f, 100.0f, 0.0f), true);
        // Level 10 meets the sword's MinLevel of 10.
        hero->SetLevel(10);
        battle.BecomeRealmUser(hero, companion);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
    }

    CArtifact* Make(const char16_t* name, int32_t stack = 1)
    {
        // The new item lies in no inventory yet: the caller has to place it or delete it. An
        // unknown name fails the test without stopping it, and null is returned.
        CArtifact* item = CArtifact::Create(HashName(name));
        EXPECT_NE(item, nullptr) << "no definition";
        if (item != nullptr)
            item->stackCount = stack;
        return item;
    }
    // Into the hero's inventory (or the companion's) at any free place.
    CArtifact* Give(const char16_t* name, int32_t stack = 1, bool toCompanion = false)
    {
        CArtifact* item = Make(name, stack);
        CInventory& bag = toCompanion ? profile->CompanionInventory : profile->HeroInventory;
        SInventoryIndex place;
        // A negative cell means that no place was found, the same answer that ends the loop in
        // FillHeroInventory.
        place.cell = bag.FindPlace(item, place, 0);
        EXPECT_TRUE(bag.AddItem(item, place, false, false, false, false));
        return item;
    }
    CArtifact* Worn(const char16_t* name, int32_t slot)
    {
        CArtifact* item = Give(name);
        hero->EquipItem(item, slot);
        EXPECT_EQ(hero->GetEquippedItem(slot, false), item);
        return item;
    }
    // Fills every cell of the hero's inventory where such an item may lie.
    void FillHeroInventory(const char16_t* name = u"Salt")
    {
        // The bound keeps the test from hanging if the inventory never reports itself full.
        for (int32_t guard = 0; guard < 1000; ++guard)
        {
            CArtifact* ring = Make(name);
            SInventoryIndex place;
            place.cell = profile->HeroInventory.FindPlace(ring, place, 0);
            if (place.cell < 0)
            {
                // The item that found no cell belongs to no inventory, so it is deleted here
                // instead of staying behind among the entities.
                battle.Entities()->DeleteArtifact(ring, false, false);
                return;
            }
            profile->HeroInventory.AddItem(ring, place, false, false, false, false);
        }
    }
    void SetGold(int32_t gold) { profile->GetGameState()->gold = gold; }
    int32_t Gold() const { return profile->GetGold(); }
    uint32_t NextArtifactId() const
    {
        auto& counters = CIDHolder::IdCounters();
        return counters.Contains(EID_ARTIFACT) ? counters.Get(EID_ARTIFACT) : 1;
    }
    bool Alive(const CArtifact* item) const { return item != nullptr && battle.Entities()->GetArtifact(item->id) == item; }

    // Declared before the battle, so it is created first and destroyed last: the files outlive
    // everything that was loaded from them.
    TempFolder folder;
    CBattleFixture battle;
    // Kept so that a test can find a definition by name and change it; such a change reaches each
    // item made from that definition.
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    CTestHero* companion = nullptr;
};
