// One file's bytes read as each registry file that the main core loads at
// start-up (skill tree, items, traps, chests, loot lists), and as the text
// form of the unit range modifiers. Every loot list is rolled from a set
// stream position, with the same bytes read as the item definitions.
#include "app/main/CMainCore.h"
#include "app/main/SUnitRangeModifiers.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2QZPK.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CChestPropertiesMap.h"
#include "items/CTrapPropertiesMap.h"
#include "platform/FileSystem.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/CSkillTreeMap.h"
#include "units/components/CComponentPool.h"
#include "units/registry/CEntityManager.h"
#include "world/CRandomLootLists.h"

#include "FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// One main core for the run: the campaign stream, the items' registry and the profile that keeps rolled items.
void SetUpLootWorld()
{
    C2ConstArray::RegisterGameConstants();
    CreateComponentPools();
    CMainCore* core = CMainCore::GetInstance(true);
    core->SetRandomGenerator(new C2RandomGenerator());
    core->SetEntityManager(new CEntityManager(nullptr));
}

void RollEveryList(const C2String& gamePath, CRandomLootLists& loot, const A2Array<uint32_t>& listIds)
{
    CMainCore* core = CMainCore::GetInstance(true);
    auto* definitions = new CArtifactPropertiesMap(gamePath);
    definitions->Load();
    core->SetArtifactPropertiesMap(definitions);
    core->SetProfile(new CCharacterProfile());
    core->GetRandomGenerator()->SetPosition(RG_CAMPAIGN, 0);
    for (uint32_t id : listIds)
    {
        SLootItem out;
        loot.Roll(out, nullptr, -1, id);
        loot.Roll(out, nullptr, 3, id);
    }
    core->SetProfile(nullptr);
    core->SetArtifactPropertiesMap(nullptr);
    core->GetEntityManager()->Clear();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (SetUpLootWorld(), true);
    (void)registered;
    const std::string path = FuzzTempFolder() + "/registry.cfg";
    FuzzPutFile(path, data, size);
    const C2String gamePath(platform::Utf8ToUtf16(path).c_str());

    CSkillTreeMap trees(gamePath);
    trees.Load();
    for (int32_t heroClass = 0; heroClass < HERO_CLASS_COUNT; ++heroClass)
        trees.GetPrimaryAttackSkill(static_cast<EHeroClass>(heroClass));
    CArtifactPropertiesMap items(gamePath);
    items.Load();
    CTrapPropertiesMap traps(gamePath);
    traps.Load();
    traps.GetTrapNames();
    CChestPropertiesMap chests(gamePath);
    chests.Load();
    CRandomLootLists loot(gamePath);
    loot.Load();
    // Every list of the file: the hashes of its top-level section names.
    A2Array<uint32_t> listIds;
    A2Array<C2CfgLoader::CSection> sections;
    if (C2CfgLoader::LoadSections(gamePath, sections, true))
        for (const C2CfgLoader::CSection& section : sections)
            listIds.Add(HashName(section.m_name.GetBuffer()));
    RollEveryList(gamePath, loot, listIds);
    C2QZPK::CloseThreadPacks();

    // Every byte one unit, as narrow text becomes wide.
    std::u16string text(data, data + size);
    SUnitRangeModifiers modifiers;
    modifiers.ReadText(text.c_str());
    C2String written;
    modifiers.WriteText(written);
    return 0;
}
