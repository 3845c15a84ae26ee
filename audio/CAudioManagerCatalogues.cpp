// Where the sounds come from: the folders and file-name patterns that fill the
// manager's tables at start-up and when a level or its units need them.
#include "audio/CAudioManager.h"

#include "audio/CAudioSystemHandler.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2FolderListing.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "platform/TextChars.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace
{
// One row of the interface-sound table: LoadSoundTables walks the rows and hands each pair to
// RegisterPreloadedSound.
struct SPreloadedFile
{
    // The key that PlayPreloadedSound and its variants look up. It is stored with the row, so
    // moving a row does not change which sound an id plays.
    uint32_t nId;
    // Path including its folder, passed on as it stands. A voice line in SFeedbackFile differs: it
    // has a bare file name and gets its folder from the language.
    const char16_t* szFile;
};

// In registration order: 19 before 18, 34 before 33, and 41, 43, 40, 42 after 39.
constexpr SPreloadedFile kPreloadedFiles[] = {
    {1, u"sounds\\General\\Button_Click.wav"},
    {2, u"sounds\\General\\Click_forbidden.wav"},
    {3, u"sounds\\General\\Button_hover.wav"},
    {4, u"sounds\\General\\WindowOpenClose.wav"},
    {5, u"sounds\\General\\WindowSlide.wav"},
    {6, u"sounds\\General\\DrinkPotion.wav"},
    {7, u"sounds\\General\\GearRotation.wav"},
    {8, u"sounds\\General\\PowerupActivate.wav"},
    {9, u"sounds\\General\\PowerupUse.wav"},
    {10, u"sounds\\General\\PowerupCancel.wav"},
    {11, u"sounds\\General\\SwitchWeapon1.wav"},
    {12, u"sounds\\General\\SwitchWeapon2.wav"},
    {13, u"sounds\\General\\LevelUp.wav"},
    {14, u"sounds\\General\\SkillPointDistribute.wav"},
    {15, u"sounds\\General\\LearnPowerup.wav"},
    {16, u"sounds\\General\\ReorganizeItems.wav"},
    {17, u"sounds\\General\\GoldPickup.wav"},
    {19, u"sounds\\General\\Respawn.wav"},
    {18, u"sounds\\General\\ItemFly.wav"},
    {20, u"sounds\\General\\ItemDrag.wav"},
    {21, u"sounds\\General\\ItemDrop.wav"},
    {22, u"sounds\\General\\ItemDropPotion.wav"},
    {23, u"sounds\\General\\ItemDropHat.wav"},
    {24, u"sounds\\General\\ItemDropCloak.wav"},
    {25, u"sounds\\General\\ItemDropGloves.wav"},
    {26, u"sounds\\General\\ItemDropBelt.wav"},
    {27, u"sounds\\General\\ItemDropBoots.wav"},
    {28, u"sounds\\General\\ItemDropPistol.wav"},
    {29, u"sounds\\General\\ItemDropSword.wav"},
    {30, u"sounds\\General\\ItemDropArmour.wav"},
    {31, u"sounds\\General\\ItemDropRing.wav"},
    {32, u"sounds\\General\\ItemDropTrophy.wav"},
    {34, u"sounds\\General\\ItemDropAmulet.wav"},
    {33, u"sounds\\General\\ItemDropEssence.wav"},
    {35, u"sounds\\General\\ItemDropGold.wav"},
    {36, u"sounds\\General\\ItemDropEgg.wav"},
    {37, u"sounds\\General\\ItemBuy.wav"},
    {38, u"sounds\\General\\Enchant_Item.wav"},
    {39, u"sounds\\General\\Buy_Skill.wav"},
    {41, u"sounds\\General\\Alchemy_Enhance.wav"},
    {43, u"sounds\\General\\Alchemy_Dismantle.wav"},
    {40, u"sounds\\General\\Alchemy_Combine.wav"},
    {42, u"sounds\\General\\Alchemy_Enchant.wav"},
    {44, u"sounds\\Misc\\szivdobogas_gyors_st_02.wav"},
    {45, u"sounds\\Misc\\reszfeladat_teljesul_01.wav"},
};

// Ties one recorded line to the situation it is spoken in. Several rows may share a type, and
// PlayFeedbackSound then draws one of them: FEEDBACK_HERO_NOT_ENOUGH_MANA has three files here.
struct SFeedbackFile
{
    const char16_t* szFile;
    // Has to lie in the range for which LoadSoundTables creates entries, because
    // RegisterFeedbackSound refuses a type without one.
    EFeedbackSoundType eType;
};

// The left column of the voice-line table, then the right.
constexpr SFeedbackFile kFeedbackFiles[] = {
    {u"KAT_I_cant_use_that.wav", FEEDBACK_COMPANION_CANT_USE},
    {u"KAT_inventory_is_full.wav", FEEDBACK_COMPANION_INVENTORY_FULL},
    {u"KAT_my_backpack_is_full.wav", FEEDBACK_COMPANION_INVENTORY_FULL},
    {u"KAT_not_enough_space.wav", FEEDBACK_COMPANION_INVENTORY_FULL},
    {u"KAT_Some_healing_poitions.wav", FEEDBACK_COMPANION_HEALING_POTIONS},
    {u"KAT_I_dont_have.wav", FEEDBACK_COMPANION_HEALING_POTIONS},
    {u"KAT_I_need_healing_potions.wav", FEEDBACK_COMPANION_HEALING_POTIONS},
    {u"ZK_dont_have_enough_rage.wav", FEEDBACK_HERO_NOT_ENOUGH_RAGE},
    {u"ZK_I_cant_do_that.wav", FEEDBACK_HERO_CANT_DO},
    {u"ZK_I_cant_use_that.wav", FEEDBACK_HERO_CANT_USE},
    {u"ZK_I_dont_have_enough_mana.wav", FEEDBACK_HERO_NOT_ENOUGH_MANA},
    {u"ZK_I_need_healing.wav", FEEDBACK_HERO_NEED_HEALING},
    {u"ZK_inventory_is_full.wav", FEEDBACK_HERO_INVENTORY_FULL},
    {u"ZK_more_mana_needed.wav", FEEDBACK_HERO_NOT_ENOUGH_MANA},
    {u"ZK_more_rage.wav", FEEDBACK_HERO_NOT_ENOUGH_RAGE},
    {u"ZK_my_backpack_is_full.wav", FEEDBACK_HERO_INVENTORY_FULL},
    {u"ZK_need_healing.wav", FEEDBACK_HERO_NEED_HEALING},
    {u"ZK_need_mana.wav", FEEDBACK_HERO_NOT_ENOUGH_MANA},
    {u"ZK_not_enough_space.wav", FEEDBACK_HERO_INVENTORY_FULL},
    {u"ZK_not_possible.wav", FEEDBACK_HERO_CANT_DO},
};

// The sets loaded at start-up. A new terrain type needs a place here and a case in TerrainPattern;
// with the pattern alone it is loaded only when LoadTerrainSoundSet is called for it.
constexpr ETerrainSoundType kTerrainLoadOrder[] = {
    TERRAIN_FIELD_NORMAL,      TERRAIN_FIELD_DEMON, TERRAIN_FOREST_NORMAL, TERRAIN_FOREST_NORMAL_RAIN,
    TERRAIN_FOREST_DEMON,      TERRAIN_FOREST_DEMON_RAIN, TERRAIN_RIVER, TERRAIN_RAIN,
    TERRAIN_NIGHT,             TERRAIN_NIGHT_DEMON, TERRAIN_STORM,
};

// Same pairing as for terrain: a type listed here without a case in AnimEventPattern is skipped
// without any message.
constexpr eAnimEventSoundType kAnimEventLoadOrder[] = {
    AES_GIANT_STEP, AES_COLOSSUS_STEP, AES_GIANT_STEP_WATER, AES_COLOSSUS_STEP_WATER,
    AES_SMALL_FLYING_WING, AES_MEDIUM_FLYING_WING, AES_LARGE_FLYING_WING,
};

// Gives the file-name pattern without its extension, which ListSoundFiles appends. A value outside
// the cases yields nullptr, and the loader takes that as nothing to load. Leaving out a default
// label lets compilers that check enum switches report a type that was forgotten.
const char16_t* TerrainPattern(ETerrainSoundType type)
{
    switch (type)
    {
    case TERRAIN_FIELD_NORMAL: return u"Field_Normal*";
    case TERRAIN_NIGHT: return u"Night*";
    case TERRAIN_NIGHT_DEMON: return u"Night_Demon*";
    case TERRAIN_FIELD_DEMON: return u"Field_Demon*";
    case TERRAIN_FOREST_NORMAL: return u"Forest_Normal*";
    case TERRAIN_FOREST_NORMAL_RAIN: return u"Forest_Normal_Rain*";
    case TERRAIN_FOREST_DEMON: return u"Forest_Demon*";
    case TERRAIN_FOREST_DEMON_RAIN: return u"Forest_Demon_Rain*";
    case TERRAIN_RIVER: return u"River*";
    case TERRAIN_RAIN: return u"Rain*";
    case TERRAIN_STORM: return u"Storm*";
    }
    return nullptr;
}

// Works like TerrainPattern, for the files in kAnimEventFolder. The nullptr at the end has to be
// tested before a C2String is built from the result.
const char16_t* AnimEventPattern(eAnimEventSoundType type)
{
    switch (type)
    {
    case AES_GIANT_STEP: return u"Giant_Step*";
    case AES_COLOSSUS_STEP: return u"Colossus_Step*";
    case AES_SMALL_FLYING_WING: return u"SmallFlying_Wing*";
    case AES_MEDIUM_FLYING_WING: return u"MediumFlying_Wing*";
    case AES_LARGE_FLYING_WING: return u"LargeFlying_Wing*";
    case AES_GIANT_STEP_WATER: return u"Giant_Step_Water*";
    case AES_COLOSSUS_STEP_WATER: return u"Colossus_Step_Water*";
    }
    return nullptr;
}

// Order matters where one stem exists in several formats: LoadAmbientSound takes the first match,
// so a .wav is found before an .ogg. LoadSoldierSounds spells out its own patterns, so a new
// format has to be added there too.
constexpr const char16_t* kSoundExtensions[] = {u".wav", u".ogg", u".xwma"};
// Built during static initialisation, as is kAnimEventFolder, so the loaders must not be called
// from a static initialiser in another source file. Both end in a backslash because file names are
// appended directly.
const C2String kAmbientFolder(u"Sounds\\Ambient\\");
const C2String kAnimEventFolder(u"sounds\\AES\\");

// The high level has the suffixed folder here, while in SoldierFolder it is the low level that has
// one.
C2String TerrainFolder(bool audioHighLevel)
{
    return C2String(audioHighLevel ? u"sounds\\Terrain_High\\" : u"sounds\\Terrain\\");
}

// The hash of the name without its extension (cut at its last "."),
// lower-cased; with cutVariant also cut before its last "_", so that
// attack_heavy_02.wav gives the hash of "attack_heavy".
uint32_t StemHash(const C2String& fileName, bool cutVariant = false)
{
    // A view into the buffer of fileName, without a copy. It is valid for as long as the caller's
    // string is.
    const std::u16string_view name(fileName.GetBuffer(), static_cast<size_t>(fileName.GetLength()));
    // Without a dot rfind gives npos, the largest size_t, and the minimum turns that into the full
    // length, so the whole name is kept. A name such as a.b.wav loses only .wav.
    std::u16string_view stem = name.substr(0, std::min(name.rfind(u'.'), name.size()));
    // The cut takes whatever follows the last underscore, number or not. A single file called
    // attack_heavy.wav would therefore hash as "attack"; it needs a suffix such as _01 to land
    // under "attack_heavy".
    if (cutVariant)
        stem = stem.substr(0, std::min(stem.rfind(u'_'), stem.size()));
    // Lower-cased on the stack: a catalogue hashes thousands of names in a row.
    char16_t buffer[256];
    // Declared outside the branch because lower may point into it until HashName has run.
    std::u16string longer;
    char16_t* lower = buffer;
    // A stem of exactly 256 characters still fits: the length is passed to HashName, so no room
    // for a terminator is needed.
    if (stem.size() > std::size(buffer))
    {
        longer.resize(stem.size());
        lower = longer.data();
    }
    for (size_t i = 0; i < stem.size(); ++i)
        lower[i] = platform::ToLowerAscii(stem[i]);
    return HashName(lower, stem.size());
}
} // namespace

// Hands on what the folder listing already found out about a file. Callers that have just a path
// pass EFileCheck::LookUp instead.
CAudioManager::EFileCheck CAudioManager::CheckOf(const SListedFile& file)
{
    return file.bOnDisk ? EFileCheck::ListedOnDisk : EFileCheck::ListedNotOnDisk;
}

void CAudioManager::ListSoundFiles(const C2FolderListing& listing, const C2String& pattern,
                                   A2Array<SListedFile>& files)
{
    for (const char16_t* extension : kSoundExtensions)
        listing.List((pattern + extension).GetBuffer(), files);
}

// Fills the tables in the order preloaded, terrain, animation events, feedback. The quality flag
// and the voice language are read here, so they must be set before the call.
void CAudioManager::LoadSoundTables()
{
    // The false means no overlap: PlayPreloaded stops running instances of such a sound before it
    // starts a new one.
    for (const SPreloadedFile& file : kPreloadedFiles)
        RegisterPreloadedSound(C2String(file.szFile), file.nId, false);
    // Every set of one kind lists the same folder: it is read once for all of them.
    const C2FolderListing terrain(GetBaseDirectory() + TerrainFolder(m_bAudioHighLevel));
    for (ETerrainSoundType type : kTerrainLoadOrder)
        LoadTerrainSoundSet(type, terrain);
    const C2FolderListing animEvents(GetBaseDirectory() + kAnimEventFolder);
    for (eAnimEventSoundType type : kAnimEventLoadOrder)
        LoadAnimEventSoundSet(type, animEvents);
    // The entries must exist before the files are registered below. Each is set to a fresh
    // SFeedbackSound with an empty list and the cooldown of its type.
    for (int32_t type = FEEDBACK_NONE; type <= FEEDBACK_HERO_INVENTORY_FULL; ++type)
        m_feedbackSounds.Set(type, SFeedbackSound(static_cast<EFeedbackSoundType>(type)));
    // A language without its own voice folder speaks English.
    const C2String language = m_bHasVoiceLanguage && m_sLanguage.GetLength() > 0 ? m_sLanguage : C2String(u"ENG");
    C2String folder;
    // For ENG and the first row this leads to
    // Sounds\Languages\ENG\Feedback\KAT_I_cant_use_that.wav.
    folder.Format(u"Sounds\\Languages\\%s\\Feedback\\", language.GetBuffer());
    for (const SFeedbackFile& file : kFeedbackFiles)
        RegisterFeedbackSound(folder + file.szFile, file.eType);
}

// For loading a single set later on; it reads the folder itself. The temporary listing lives until
// the inner call has returned.
void CAudioManager::LoadTerrainSoundSet(ETerrainSoundType type)
{
    LoadTerrainSoundSet(type, C2FolderListing(GetBaseDirectory() + TerrainFolder(m_bAudioHighLevel)));
}

// The listing must be of the folder that TerrainFolder gives for the current quality flag, since
// the names found are joined to that folder again below. Registering appends, so loading a type
// twice adds to its list and does not replace it.
void CAudioManager::LoadTerrainSoundSet(ETerrainSoundType type, const C2FolderListing& listing)
{
    const char16_t* pattern = TerrainPattern(type);
    if (pattern == nullptr)
        return;
    const C2String folder = TerrainFolder(m_bAudioHighLevel);
    A2Array<SListedFile> files;
    ListSoundFiles(listing, C2String(pattern), files);
    for (const SListedFile& file : files)
        RegisterTerrainSound(folder + file.sName, type, CheckOf(file));
}

void CAudioManager::LoadAnimEventSoundSet(eAnimEventSoundType type)
{
    LoadAnimEventSoundSet(type, C2FolderListing(GetBaseDirectory() + kAnimEventFolder));
}

// The listing has to be of kAnimEventFolder, because that prefix is put before each name. As with
// terrain, a repeated load appends.
void CAudioManager::LoadAnimEventSoundSet(eAnimEventSoundType type, const C2FolderListing& listing)
{
    const char16_t* pattern = AnimEventPattern(type);
    if (pattern == nullptr)
        return;
    A2Array<SListedFile> files;
    ListSoundFiles(listing, C2String(pattern), files);
    for (const SListedFile& file : files)
        RegisterAnimEventSound(type, kAnimEventFolder + file.sName, CheckOf(file));
}

C2String CAudioManager::SoldierFolder() const
{
    return C2String(m_bAudioHighLevel ? u"sounds\\Soldiers\\" : u"sounds\\Soldiers_Low\\");
}

// Loads all sound files of one unit folder under setKey, at most once per key. The key alone
// decides this, so two folders given the same key would leave the second one unread.
void CAudioManager::LoadSoldierSounds(const C2String& folder, uint32_t setKey)
{
    if (m_loadedSoldierSets.Contains(setKey))
        return;
    // Marked before any work is done, so a folder that is refused or empty is not tried again on
    // the next call.
    m_loadedSoldierSets.InsertSorted(setKey);
    // The folder comes from unit data: it must stay below the sound folder.
    if (!IsSafeGamePath(folder))
        return;
    // These paths carry the base directory, unlike the terrain, ambient and animation-event paths,
    // which are registered relative to it.
    const C2String setFolder = GetBaseDirectory() + SoldierFolder() + folder;
    const C2String setPrefix = setFolder + u"\\";
    const C2FolderListing listing(setFolder);
    for (const char16_t* pattern : {u"*.wav", u"*.ogg", u"*.xwma"})
    {
        A2Array<SListedFile> files;
        listing.List(pattern, files);
        for (const SListedFile& file : files)
            AddSoldierSound(setPrefix, file.sName, setKey, CheckOf(file));
    }
}

// Adds a single file without a listing. Mind the argument order: file name first, then folder,
// whereas the overload below takes the folder prefix first. Both are C2String, so a swap would
// compile.
void CAudioManager::AddSoldierSound(const C2String& fileName, const C2String& folder, uint32_t setKey)
{
    AddSoldierSound(GetBaseDirectory() + SoldierFolder() + folder + u"\\", fileName, setKey, EFileCheck::LookUp);
}

// setPrefix must already end in a backslash.
void CAudioManager::AddSoldierSound(const C2String& setPrefix, const C2String& fileName, uint32_t setKey,
                                    EFileCheck check)
{
    const uint16_t sound = Handler()->CreateSound(setPrefix + fileName, kCategoryBattle, check);
    if (sound == 0)
        return;
    SSoldierAnimSoundDesc variant;
    // Cutting the variant number makes attack_heavy_01.wav and attack_heavy_02.wav share one hash,
    // and so one list of variants.
    variant.nAnimHash = StemHash(fileName, true);
    variant.nSoundId = sound;
    variant.nSetKey = setKey;
    // The key joins set and animation, so equal file names in two unit folders stay apart. The
    // index operator creates the list for the first variant.
    m_soldierAnimSounds[SAnimHashAndAnimSndType{setKey, variant.nAnimHash}].Add(variant);
}

// Finds an ambient file by the hash of its stem, variant number included: wind_01.wav answers to
// the hash of "wind_01". Hashes cannot be turned back into names, so the folder is listed and each
// name hashed until one fits. A miss is not recorded, so asking again reads the folder again.
bool CAudioManager::LoadAmbientSound(uint32_t key)
{
    if (m_ambientSounds.Contains(key))
        return true;
    A2Array<SListedFile> files;
    ListSoundFiles(C2FolderListing(GetBaseDirectory() + kAmbientFolder), C2String(u"*"), files);
    for (const SListedFile& file : files)
    {
        if (StemHash(file.sName) != key)
            continue;
        RegisterAmbientSound(kAmbientFolder + file.sName, key, CheckOf(file));
        return true;
    }
    return false;
}

// Registers a whole folder under the same kind of key as LoadAmbientSound. The folder is relative
// to the base directory and must end in a backslash, as names are appended directly.
void CAudioManager::LoadAmbientSoundFolder(const C2String& folder)
{
    A2Array<SListedFile> files;
    ListSoundFiles(C2FolderListing(GetBaseDirectory() + folder), C2String(u"*"), files);
    for (const SListedFile& file : files)
        RegisterAmbientSound(folder + file.sName, StemHash(file.sName), CheckOf(file));
}
