// Item records arrive in saves and from peers: any bytes read as an item's
// data record must restore onto a live item or be refused, and the rest read
// as an item's archive form must load or be refused, without harm either way.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2QZPK.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamedata/state/StateArchiveVersions.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "platform/FileSystem.h"
#include "skills/C2SkillRecordReader.h"
#include "tests/fuzz/FuzzArchive.h"
#include "units/components/CComponentPool.h"
#include "units/registry/CEntityManager.h"

#include "FuzzTempFolder.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
const char kArtifactsCfg[] =
    "A\n{\nName=Blade\nType=Weapon\nSubType=Sword\nParry=5\nParryMax=15\nDamageMin=4\nDamageMax=8\nAlchemy=50\n"
    "Enchantments=keen_edge(value=3;kill_soldier=5)\n}\n"
    "A\n{\nName=Moss\nType=Component\nSubType=Component\nStrength=100\nAlchemy=20\nStackable=5\n"
    "Enchantments=sharp\nEnchantments=vital\nEnchantments=keen_edge\n}\n";
const char kEnchantmentsCfg[] =
    "K\n{\nName=keen_edge\nProperty=melee_damage\nPriorityGroup=bonus_fix\nType=warrior\nArtifactType=sword\n"
    "MinValue=2,4,7\nMaxValue=3,6,10\nLevelLimit=1,8,16\nLevelLimitMax=7,15,0\n}\n"
    "S\n{\nName=sharp\nProperty=damage\nPriorityGroup=bonus_percent\nTargetType=item\nType=general\n"
    "ArtifactType=sword\nMinValue=10\nMaxValue=20\nLevelLimit=1\n}\n"
    "V\n{\nName=vital\nProperty=hitpoints\nPriorityGroup=bonus_percent\nType=general\nArtifactType=armor\n"
    "MinValue=5,10\nLevelLimit=1,10\n}\n";

C2String WriteFile(const char* name, const char* text)
{
    const std::string path = FuzzTempFolder() + "/" + name;
    FuzzPutFile(path, reinterpret_cast<const uint8_t*>(text), std::char_traits<char>::length(text));
    return C2String(platform::Utf8ToUtf16(path).c_str());
}

// One main core for the whole run, holding the registries the records name.
void SetUpArtifactWorld()
{
    C2ConstArray::RegisterGameConstants();
    CreateComponentPools();
    CMainCore* core = CMainCore::GetInstance(true);
    core->SetRandomGenerator(new C2RandomGenerator());
    core->SetEntityManager(new CEntityManager(nullptr));
    auto* definitions = new CArtifactPropertiesMap(WriteFile("artifacts.cfg", kArtifactsCfg));
    definitions->Load();
    core->SetArtifactPropertiesMap(definitions);
    auto* enchantments = new CArtifactEnchantmentMap(WriteFile("enchantments.cfg", kEnchantmentsCfg));
    enchantments->Load(C2SkillRecordReader());
    core->SetEnchantmentMap(enchantments);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (SetUpArtifactWorld(), true);
    (void)ready;
    CEntityManager* entities = CMainCore::GetInstance(true)->GetEntityManager();

    C2Archive archive;
    OpenForLoad(archive, data, size, gamedata::kVersionCurrent);
    C2ArtifactData record;
    record.Serialize(archive);
    if (!archive.HasOverrun())
    {
        // The record restores onto an item of either definition, whatever id it names.
        const uint32_t definitionId = (record.propertiesId & 1) != 0 ? HashName(u"Moss") : HashName(u"Blade");
        if (CArtifact* item = CArtifact::Create(definitionId))
        {
            item->RestoreFromData(record);
            for (int32_t i = 0; i < item->enchantments.GetCount(); ++i)
                item->enchantments[i].GetValue(item->GetType());
            item->GetRequiredLevel();
            item->GetTotalAlchemyValue(false, true);
            C2ArtifactData again;
            item->StoreToData(again);
            entities->DeleteArtifact(item, false, false);
        }
    }

    // What is left, read as an item's archive form.
    const uint32_t consumed = archive.HasOverrun() ? 0 : archive.GetPosition();
    C2Archive rest;
    OpenForLoad(rest, data + consumed, size - consumed, gamedata::kVersionCurrent);
    CArtifact loaded;
    loaded.Serialize(rest);
    C2QZPK::CloseThreadPacks();
    return 0;
}
