// The visible equipment of the hero: which mesh parts and materials each
// equipment slot governs, the defaults of empty slots, the hidden helmet, the
// alternative skin and the ghost form, posted to the graphics thread as
// attached-mesh and material commands.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/state/C2GameStateData.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "render/device/RenderCoreCommands.h"

namespace
{
// Not a slot but a request to refresh all of them. UpdateEquipmentLooks handles it before its
// range check.
constexpr int32_t kHeroLooksAllSlots = 12;
constexpr int32_t kHeroLooksBattleMode = 1;
constexpr int32_t kHeroLooksAlternativeSkin = 1;

using HeroLooksMap = A2Map<C2String, C2String>;

// The mesh parts a slot governs of its own.
void HeroLooksSlotParts(int32_t slot, HeroLooksMap& looks)
{
    // Both weapon slots govern the same two hand parts, so only one weapon set can be shown at a
    // time.
    static const char16_t* const kWeapons[] = {u"fegyverj", u"fegyverb"};
    static const char16_t* const kHelmet[] = {u"fej"};
    static const char16_t* const kArmor[] = {u"torzs0", u"torzs1", u"vallb", u"vallj"};
    static const char16_t* const kGloves[] = {u"alkarj", u"alkarb", u"kezfejb", u"kezfejj"};
    static const char16_t* const kBoots[] = {u"csizmab", u"csizmaj", u"labfejb", u"labfejj"};
    // The lambda is generic because the part lists have different lengths. Each part enters the
    // map with an empty mesh; if nothing fills it later, the empty path is still posted, so the
    // part does not keep the mesh of the previous item.
    const auto add = [&looks](const auto& names) {
        for (const char16_t* name : names)
            looks.Set(C2String(name), C2String());
    };
    switch (slot)
    {
    case EQUIP_SLOT_WEAPON1:
    case EQUIP_SLOT_WEAPON2:
        add(kWeapons);
        break;
    case EQUIP_SLOT_HELMET:
        add(kHelmet);
        break;
    case EQUIP_SLOT_ARMOR:
        add(kArmor);
        break;
    case EQUIP_SLOT_GLOVES:
        add(kGloves);
        break;
    case EQUIP_SLOT_BOOTS:
        add(kBoots);
        break;
    // A cape has no mesh parts of its own and changes only materials.
    default:
        break;
    }
}

// The sub type an empty slot shows.
int32_t HeroLooksEmptySubType(int32_t slot)
{
    // The sub type chosen here leads to the default model and materials, so an empty first weapon
    // slot looks like a sword and an empty second one like a pistol.
    switch (slot)
    {
    case EQUIP_SLOT_WEAPON1:
        return ARTIFACT_SUBTYPE_SWORD;
    case EQUIP_SLOT_WEAPON2:
        return ARTIFACT_SUBTYPE_PISTOL;
    case EQUIP_SLOT_HELMET:
        return ARTIFACT_SUBTYPE_HELMET;
    case EQUIP_SLOT_ARMOR:
        return ARTIFACT_SUBTYPE_ARMOR;
    case EQUIP_SLOT_GLOVES:
        return ARTIFACT_SUBTYPE_GLOVES;
    case EQUIP_SLOT_BOOTS:
        return ARTIFACT_SUBTYPE_BOOTS;
    case EQUIP_SLOT_CAPE:
        return ARTIFACT_SUBTYPE_CAPE;
    default:
        return ARTIFACT_SUBTYPE_NONE;
    }
}

// Serves empty slots as well as items that define no materials. Weapons and helmets add nothing
// here and keep the materials of their mesh.
void HeroLooksDefaultMaterials(int32_t subType, A2Array<C2String>& materials)
{
    switch (subType)
    {
    case ARTIFACT_SUBTYPE_ARMOR:
        materials.Add(C2String(u"base8"));
        break;
    case ARTIFACT_SUBTYPE_GLOVES:
        materials.Add(C2String(u"base9"));
        break;
    case ARTIFACT_SUBTYPE_BOOTS:
        materials.Add(C2String(u"base2"));
        break;
    case ARTIFACT_SUBTYPE_CAPE:
        materials.Add(C2String(u"cloak1_palast"));
        materials.Add(C2String(u"cloak1_csuklya"));
        break;
    default:
        break;
    }
}

// Weapon models are complete mesh names, while the helmet's is a prefix that gets the part name
// added: kalap1 becomes kalap1_fej. Armor, gloves and boots have no default model, so their
// unfilled parts stay empty.
C2String HeroLooksDefaultModel(int32_t subType)
{
    switch (subType)
    {
    case ARTIFACT_SUBTYPE_SWORD:
        return C2String(u"DB_gearblade");
    case ARTIFACT_SUBTYPE_TWOHANDEDSWORD:
        return C2String(u"2hsword_doubleblade");
    case ARTIFACT_SUBTYPE_PISTOL:
        return C2String(u"pistol_MS");
    case ARTIFACT_SUBTYPE_RIFLE:
        return C2String(u"rifle_bigbang");
    case ARTIFACT_SUBTYPE_HELMET:
        return C2String(u"kalap1");
    default:
        return C2String();
    }
}

// An empty name stays empty; otherwise a cleared part would be sent as a path to a file named only
// .QZM.
C2String HeroLooksMeshPath(const C2String& mesh)
{
    if (mesh.GetLength() == 0)
        return C2String();
    return GetBaseDirectory() + u"Models\\GameObjects\\Equipments\\" + mesh + u".QZM";
}

// Without loaded options the helmet is shown.
bool HeroLooksHideHelmet()
{
    const C2Options* options = C2Options::GetInstance();
    return options != nullptr && options->HideHelmet;
}

// Posts one command for each part in the map, the empty ones included, since those clear a part.
void HeroLooksPostParts(const HeroLooksMap& looks, int32_t model, int32_t unit)
{
    for (const auto& entry : looks)
        CMainCore::PostRenderCommand(new CCTID_RC_SetEntityAttachedMeshGroup(
            model, unit, static_cast<int32_t>(HashName(entry.first.GetBuffer())), HeroLooksMeshPath(entry.second),
            false));
}

void HeroLooksPostMaterial(int32_t model, int32_t unit, const C2String& material)
{
    CMainCore::PostRenderCommand(
        new CCTID_RC_SetEntityMaterial(model, unit, static_cast<int32_t>(HashName(material.GetBuffer()))));
}

// The render entity of the hero: its model key and its id.
int32_t HeroLooksModelId(CHero& hero)
{
    return static_cast<int32_t>(hero.GetOwnUnitProperties().GetModelKey());
}

// A unit without properties is not taken for a companion.
bool HeroLooksIsCompanion(const CHero& hero)
{
    return hero.GetUnitProperties() != nullptr && hero.GetUnitProperties()->iscompanion;
}

// The ghost form's value is the flag's time, -1 while it is unset.
bool HeroLooksInGhostForm(const CHero& hero)
{
    const CSoldier::SFlag& ghost = hero.GetFlag(SOLDIERFLAG_GHOST);
    return ghost.on && ghost.time != -1.0f;
}

// In battle the skin is the hero's user's choice, elsewhere the shown character's.
bool HeroLooksAlternativeSkin(const CHero& hero)
{
    if (HeroLooksIsCompanion(hero))
        return false;
    if (CMainCore::GetCoreMode() == kHeroLooksBattleMode)
    {
        CClientGameControl* control = CMainCore::FindGameControl();
        // The user is found through the hero's id, so in a shared battle each hero appears in the
        // skin its own user chose. If the control or the user is missing, the normal look is used.
        const SUser* user = control != nullptr ? control->FindUser(control->FindUserIdByHero(hero.id)) : nullptr;
        return user != nullptr && user->m_GameState.lookOption == kHeroLooksAlternativeSkin;
    }
    CCharacterProfile* profile = CMainCore::FindProfile();
    const C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    return state != nullptr && state->lookOption == kHeroLooksAlternativeSkin;
}
} // namespace

// Builds a map from mesh part to mesh name in stages and posts it. The slot's parts start empty,
// the item's own list fills some, the model name fills the gaps, and the alternative skin
// overrides the result. The order matters, because the gap filling skips parts that already have a
// name.
void CHero::UpdateEquipmentLooks(int32_t slot)
{
    // Equipment changed in ghost form is not drawn now. SetGhostForm refreshes the slots on
    // leaving it, which works only once the flag is cleared.
    if (HeroLooksInGhostForm(*this))
        return;
    if (slot == kHeroLooksAllSlots)
    {
        for (int32_t each = 0; each < kEquipmentSlotCount; ++each)
            UpdateEquipmentLooks(each);
        return;
    }
    if (slot < 0 || slot >= kEquipmentSlotCount)
        return;
    // The weapon set not in use is skipped. It governs the same hand parts, so posting it would
    // replace the weapon being carried.
    if (slot == (m_FirstWeaponSet ? EQUIP_SLOT_WEAPON2 : EQUIP_SLOT_WEAPON1))
        return;

    HeroLooksMap looks;
    HeroLooksSlotParts(slot, looks);
    A2Array<C2String> materials;
    C2String model;
    int32_t subType = ARTIFACT_SUBTYPE_NONE;
    const CArtifact* item = m_Equipment[slot];
    if (item != nullptr)
    {
        // The sub type is taken even if the item has no definition, so such an item still gets the
        // default look of its kind.
        subType = item->GetSubType();
        if (const SArtifactProperties* definition = item->GetProperties())
        {
            model = definition->equipmentModel;
            materials = definition->equipmentMaterials;
            // The item's list can give a part a fixed mesh and can also name parts outside those
            // the slot governs.
            for (const auto& entry : definition->equipmentModelList)
                looks.Set(entry.first, entry.second);
        }
    }
    else
        subType = HeroLooksEmptySubType(slot);

    // Defaults step in separately for materials and model, so an item may define one and borrow
    // the other.
    if (materials.IsEmpty())
        HeroLooksDefaultMaterials(subType, materials);
    if (model.GetLength() == 0)
        model = HeroLooksDefaultModel(subType);
    const bool hideHelmet = HeroLooksHideHelmet();
    // A hidden helmet is replaced by the model haj, which gives haj_fej for an unfilled head part.
    // The helmet's materials are dropped with it. This has to come after the defaults, which would
    // otherwise fill in the helmet again.
    if (slot == EQUIP_SLOT_HELMET && hideHelmet)
    {
        model = C2String(u"haj");
        materials.Clear();
    }

    if (model.GetLength() != 0)
    {
        // One-handed weapons put the same mesh into both hands. Two-handed swords and rifles fill
        // only fegyverj, so fegyverb stays empty and a second weapon shown earlier disappears.
        const bool bothHands = subType == ARTIFACT_SUBTYPE_SWORD || subType == ARTIFACT_SUBTYPE_PISTOL;
        const bool rightHand = subType == ARTIFACT_SUBTYPE_TWOHANDEDSWORD || subType == ARTIFACT_SUBTYPE_RIFLE;
        for (auto& entry : looks)
        {
            // A mesh that the item named for this part takes precedence over the model.
            if (entry.second.GetLength() != 0)
                continue;
            if (bothHands)
            {
                if (entry.first == u"fegyverj" || entry.first == u"fegyverb")
                    entry.second = model;
            }
            else if (rightHand)
            {
                if (entry.first == u"fegyverj")
                    entry.second = model;
            }
            else
                entry.second = model + u"_" + entry.first;
        }
    }

    // Placed after the gap filling so that the skin wins over the item's meshes. Its materials are
    // appended, so they are posted after the item's own.
    if (HeroLooksAlternativeSkin(*this))
    {
        switch (slot)
        {
        case EQUIP_SLOT_HELMET:
            looks.Set(C2String(u"fej"), C2String(u"PR_vert_fej"));
            break;
        case EQUIP_SLOT_ARMOR:
            looks.Set(C2String(u"vallb"), C2String(u"PR_vert_vallb"));
            looks.Set(C2String(u"vallj"), C2String(u"PR_vert_vallj"));
            materials.Add(C2String(u"PR_test"));
            materials.Add(C2String(u"PR_vert"));
            materials.Add(C2String(u"PR_szoknya"));
            break;
        case EQUIP_SLOT_GLOVES:
            looks.Set(C2String(u"alkarj"), C2String(u"PR_vert_alkarj"));
            looks.Set(C2String(u"alkarb"), C2String(u"PR_vert_alkarb"));
            materials.Add(C2String(u"PR_kesztyu"));
            break;
        // Boots and capes change only their materials; their meshes remain those chosen above.
        case EQUIP_SLOT_BOOTS:
            materials.Add(C2String(u"PR_csizma"));
            break;
        case EQUIP_SLOT_CAPE:
            materials.Add(C2String(u"PR_kopeny"));
            materials.Add(C2String(u"PR_csuklya"));
            break;
        default:
            // The weapon slots are told apart by sub type, because the weapon decides which mesh
            // is replaced. An empty second weapon slot counts as a pistol here. Swords of both
            // kinds keep their normal mesh.
            if (subType == ARTIFACT_SUBTYPE_PISTOL)
            {
                looks.Set(C2String(u"fegyverj"), C2String(u"PR_pisztoly"));
                looks.Set(C2String(u"fegyverb"), C2String(u"PR_pisztoly"));
            }
            else if (subType == ARTIFACT_SUBTYPE_RIFLE)
                looks.Set(C2String(u"fegyverj"), C2String(u"PR_puska"));
            break;
        }
    }

    const int32_t modelId = HeroLooksModelId(*this);
    const int32_t unit = static_cast<int32_t>(id);
    HeroLooksPostParts(looks, modelId, unit);
    // Posted after the parts, so that on a helmet update the new head mesh is already in the queue
    // when the mask is added to it. The final argument is true here, unlike for the ordinary
    // parts.
    if (!hideHelmet)
        // The mask joins whatever the head shows, on every call.
        CMainCore::PostRenderCommand(new CCTID_RC_SetEntityAttachedMeshGroup(
            modelId, unit, static_cast<int32_t>(HashName(u"fej")),
            GetBaseDirectory() + u"Models\\GameObjects\\Equipments\\maszkv1_fej.QZM", true));
    for (const C2String& material : materials)
        HeroLooksPostMaterial(modelId, unit, material);
}

// Posts the look of the ghost form or of the normal form, and leaves companions as they are. The
// ghost flag is not set or cleared here, so the caller has to clear it before leaving the form:
// UpdateEquipmentLooks returns at once while it is set.
void CHero::SetGhostForm(bool on)
{
    if (HeroLooksIsCompanion(*this))
        return;
    const int32_t modelId = HeroLooksModelId(*this);
    const int32_t unit = static_cast<int32_t>(id);
    if (!on)
    {
        // The names run from base1 to base10. They go first, so the equipment's materials follow
        // them in the queue.
        for (int32_t i = 1; i <= 10; ++i)
        {
            C2String name;
            name.Format(u"base%d", i);
            HeroLooksPostMaterial(modelId, unit, name);
        }
        HeroLooksPostMaterial(modelId, unit, C2String(u"cloak1_csuklya"));
        HeroLooksPostMaterial(modelId, unit, C2String(u"cloak1_palast"));
        for (int32_t slot = 0; slot < kEquipmentSlotCount; ++slot)
            UpdateEquipmentLooks(slot);
        return;
    }
    // These are the parts of all slots in HeroLooksSlotParts together: 2 for weapons, 1 for the
    // helmet and 4 each for armor, gloves and boots, 15 in all. A part added to a slot has to be
    // added here too, or its mesh would stay visible on the ghost.
    static const char16_t* const kAllParts[] = {u"fegyverj", u"fegyverb", u"fej",     u"alkarj",  u"alkarb",
                                                u"kezfejb",  u"kezfejj",  u"torzs0",  u"torzs1",  u"vallb",
                                                u"vallj",    u"csizmab",  u"csizmaj", u"labfejb", u"labfejj"};
    HeroLooksMap looks;
    for (const char16_t* part : kAllParts)
        looks.Set(C2String(part), C2String());
    // Replaces the empty entry that the loop just made for the head, the one part that keeps a
    // mesh.
    looks.Set(C2String(u"fej"), C2String(u"kalap1_fej"));
    HeroLooksPostParts(looks, modelId, unit);
    for (int32_t i = 1; i <= 13; ++i)
    {
        C2String name;
        name.Format(u"ghostform%d", i);
        HeroLooksPostMaterial(modelId, unit, name);
    }
}

void CHero::OnModelSet()
{
    // The animated actor's reaction to a new model first, then the refresh
    // of every equipment look that the hero puts in this slot.
    CSoldier::OnModelSet();
    // Looks are posted for a particular model key, so a new model needs them posted again.
    for (int32_t slot = 0; slot < kEquipmentSlotCount; ++slot)
        UpdateEquipmentLooks(slot);
}
