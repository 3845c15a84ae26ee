/*
 * Builds a main core for an item test out of four config texts and takes it down again when the
 * object goes. The constructor writes the texts into a temp folder, loads one registry from each
 * file and hands it to the core, which is where the tests then look things up. The static helpers
 * reach the same singleton, so a test should hold one world at a time. Tests that depend on rolls
 * set the position of the campaign stream first and can read it back to see whether anything was
 * drawn.
 */
#pragma once
// A main core that holds just what items need: an entity manager, the item
// and enchantment registries read from the test's own text, item sets and
// recipes, and the campaign random stream. Torn down with the test.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/CEventHandler.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CArtifactAlchemyRecipeMap.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/registries/CArtifactSetMap.h"
#include "items/CArtifactPropertiesMap.h"
#include "skills/C2SkillRecordReader.h"
#include "tests/foundation/TempFolder.h"
#include "units/components/CComponentPool.h"
#include "units/registry/CEntityManager.h"

#include <string>

// An item definition's or enchantment's id: the hash of its name.
inline uint32_t ArtifactTestId(const char16_t* name)
{
    return HashName(name);
}

// The three enchantments every roll table of the item tests is written against.
inline const char* kArtifactTestEnchantments = "K\n{\nName=keen_edge\nProperty=melee_damage\nPriorityGroup=bonus_fix\n"
                                               "Type=warrior\nGroup=edge\nArtifactType=sword\nMinValue=2,4,7\n"
                                               "MaxValue=3,6,10\nLevelLimit=1,8,16\nLevelLimitMax=7,15,0\n}\n"
                                               "S\n{\nName=sharp\nProperty=damage\nPriorityGroup=bonus_percent\n"
                                               "TargetType=item\nType=general\nArtifactType=sword\nMinValue=10\n"
                                               "MaxValue=20\nLevelLimit=1\n}\n"
                                               "V\n{\nName=vital\nProperty=hitpoints\nPriorityGroup=bonus_percent\n"
                                               "Type=general\nArtifactType=armor\nMinValue=5,10\nLevelLimit=1,10\n"
                                               "LevelLimitMax=12,0\n}\n";

class ArtifactTestWorld
{
public:
    ArtifactTestWorld(const std::string& artifacts, const std::string& enchantments,
                      const std::string& recipes = std::string(), const std::string& sets = std::string())
    {
        C2ConstArray::RegisterGameConstants();
        CreateComponentPools();
        // Handlers left over from an earlier test must not hear events of this one.
        CEventHandler::ClearAll();
        CMainCore* core = CMainCore::GetInstance(true);
        // The generator's clock stands still at zero, so its start does not vary with real time.
        core->SetRandomGenerator(new C2RandomGenerator(&FixedTime));
        core->SetEntityManager(new CEntityManager(nullptr));
        folder.WriteFile("artifacts.cfg", artifacts);
        folder.WriteFile("enchantments.cfg", enchantments);
        folder.WriteFile("alchemyrecipes.cfg", recipes);
        folder.WriteFile("artifactsets.cfg", sets);
        auto* definitions = new CArtifactPropertiesMap(folder.GamePath(u"artifacts.cfg"));
        definitions->Load();
        core->SetArtifactPropertiesMap(definitions);
        auto* enchantmentMap = new CArtifactEnchantmentMap(folder.GamePath(u"enchantments.cfg"));
        enchantmentMap->Load(C2SkillRecordReader());
        core->SetEnchantmentMap(enchantmentMap);
        auto* recipeMap = new CArtifactAlchemyRecipeMap(folder.GamePath(u"alchemyrecipes.cfg"));
        recipeMap->Load();
        core->SetAlchemyRecipeMap(recipeMap);
        auto* setMap = new CArtifactSetMap(folder.GamePath(u"artifactsets.cfg"));
        // Sets are loaded against the item definitions, so those have to be loaded before this
        // call.
        setMap->Load(definitions);
        core->SetArtifactSetMap(setMap);
    }
    ~ArtifactTestWorld()
    {
        // The core goes first, while the component pools still stand; the pools were made before
        // it and go after it.
        CMainCore::DestroyInstance();
        CEventHandler::ClearAll();
        DestroyComponentPools();
        // Ids restart for the next world, so the ids a test sees do not depend on the tests run
        // before it.
        CIDHolder::ResetIdCounters();
    }
    // A copy would tear the shared core and pools down a second time.
    ArtifactTestWorld(const ArtifactTestWorld&) = delete;
    ArtifactTestWorld& operator=(const ArtifactTestWorld&) = delete;

    static CMainCore* Core() { return CMainCore::GetInstance(true); }
    static C2RandomGenerator* Random() { return Core()->GetRandomGenerator(); }
    static CEntityManager* Entities() { return Core()->GetEntityManager(); }
    static void SetRollPosition(int32_t position) { Random()->SetPosition(RG_CAMPAIGN, position); }
    static uint32_t RollPosition() { return Random()->GetPosition(RG_CAMPAIGN); }

    // Destroyed after the destructor's body has run, so the files outlast the core. Tests also
    // write string tables here.
    TempFolder folder;

private:
    static int64_t FixedTime() { return 0; }
};
