// One file's bytes read as each registry file that the main core loads at
// start-up (skill tree, items, traps, chests, loot lists), and as the text
// form of the unit range modifiers.
#include "app/main/SUnitRangeModifiers.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2QZPK.h"
#include "foundation/C2String.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CChestPropertiesMap.h"
#include "items/CTrapPropertiesMap.h"
#include "platform/FileSystem.h"
#include "skills/CSkillTreeMap.h"
#include "world/CRandomLootLists.h"

#include "FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (C2ConstArray::RegisterGameConstants(), true);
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
    C2QZPK::CloseThreadPacks();

    // Every byte one unit, as narrow text becomes wide.
    std::u16string text(data, data + size);
    SUnitRangeModifiers modifiers;
    modifiers.ReadText(text.c_str());
    C2String written;
    modifiers.WriteText(written);
    return 0;
}
