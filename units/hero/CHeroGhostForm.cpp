// The ghost form of the hero: every mesh part stripped but the plain head,
// and the ghost materials; leaving it puts the base materials and the
// equipment's looks back.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "foundation/A2Map.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "render/device/RenderCoreCommands.h"

namespace
{
// Both are the last numbers of name series that start at 1, so the loops run up to and including
// them.
constexpr int32_t kHeroGhostBaseMaterials = 10;
constexpr int32_t kHeroGhostMaterials = 13;

// The fifteen mesh parts of the hero model.
const char16_t* const kHeroGhostParts[] = {u"fegyverj", u"fegyverb", u"fej",     u"alkarj",  u"alkarb",
                                           u"kezfejb",  u"kezfejj",  u"torzs0",  u"torzs1",  u"vallb",
                                           u"vallj",    u"csizmab",  u"csizmaj", u"labfejb", u"labfejj"};

// Builds a name with no leading zero: 7 gives base7 and 13 gives ghostform13. It writes at most
// two digits, so the number has to lie between 0 and 99.
C2String HeroGhostNumbered(const char16_t* prefix, int32_t number)
{
    C2String name(prefix);
    if (number >= 10)
        name += static_cast<char16_t>(u'0' + number / 10);
    name += static_cast<char16_t>(u'0' + number % 10);
    return name;
}

// The material is identified to the render side by the hash of its name, so the spelling must
// match exactly.
void HeroGhostMaterial(int32_t modelId, int32_t unitId, const C2String& material)
{
    CMainCore::PostRenderCommand(new CCTID_RC_SetEntityMaterial(modelId, unitId,
                                                                static_cast<int32_t>(HashName(material.GetBuffer()))));
}
} // namespace

// Does nothing for companions or while the unit has no properties. Both directions only post
// render commands; the hero's flags are not changed here.
void CHero::SetGhostForm(bool on)
{
    if (GetUnitProperties() == nullptr || GetUnitProperties()->iscompanion)
        return;
    const int32_t modelId = static_cast<int32_t>(m_UnitProperties.GetModelKey());
    const int32_t unitId = static_cast<int32_t>(id);
    if (!on)
    {
        // The base materials are posted before the equipment looks, so materials belonging to the
        // worn items come later in the queue and are not painted over.
        for (int32_t i = 1; i <= kHeroGhostBaseMaterials; ++i)
            HeroGhostMaterial(modelId, unitId, HeroGhostNumbered(u"base", i));
        HeroGhostMaterial(modelId, unitId, C2String(u"cloak1_csuklya"));
        HeroGhostMaterial(modelId, unitId, C2String(u"cloak1_palast"));
        for (int32_t slot = 0; slot < kEquipmentSlotCount; ++slot)
            UpdateEquipmentLooks(slot);
        return;
    }
    // Sent in the key order of the looks map.
    A2Map<C2String, C2String> looks;
    // Each part first gets an empty mesh name, which is sent as an empty path.
    for (const char16_t* part : kHeroGhostParts)
        looks.Set(C2String(part), C2String());
    // This has to follow the loop, which would otherwise blank the head again.
    looks.Set(C2String(u"fej"), C2String(u"kalap1_fej"));
    for (const auto& entry : looks)
    {
        C2String path;
        // Only a filled name becomes a file path: kalap1_fej turns into
        // Models\GameObjects\Equipments\kalap1_fej.QZM under the base directory.
        if (entry.second.GetLength() > 0)
            path = GetBaseDirectory() + C2String(u"Models\\GameObjects\\Equipments\\") + entry.second + C2String(u".QZM");
        CMainCore::PostRenderCommand(new CCTID_RC_SetEntityAttachedMeshGroup(
            modelId, unitId, static_cast<int32_t>(HashName(entry.first.GetBuffer())), path, false));
    }
    for (int32_t i = 1; i <= kHeroGhostMaterials; ++i)
        HeroGhostMaterial(modelId, unitId, HeroGhostNumbered(u"ghostform", i));
}
