/*
 * Moves the saved hero, companion, skill bars, buffs and cooldowns to and from an archive, in the
 * order of the statements and not of the declarations. C2CharacterData::Serialize drives the
 * smaller records, and SerializeCompanion runs it first and then adds the companion's own
 * settings. Bad counts are reported by marking the archive as overrun, after which the rest of the
 * record is not read. Inserting, removing or moving a field shifts everything behind it, so a
 * change of format needs a version test.
 */
#include "gamedata/state/C2CharacterData.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamedata/state/GameDataArchive.h"
#include "gamedata/state/StateArchiveVersions.h"

using namespace gamedata;

namespace
{
// The archive counts pairs of slots: 16 slots are stored as 8.
constexpr int32_t kSlotPairs = C2SkillBarData::kSlotCount / 2;
constexpr int32_t kHeroValueCount = 3;
// The skill id, the level and the count of an empty powerup list, 4 bytes each.
constexpr uint32_t kMinSkillBytes = 12;
// Five fields of 4 bytes each; the size is the same in every version, as the last one is read even
// where it is dropped.
constexpr uint32_t kMinBuffBytes = 20;
} // namespace

// Replaces the actions only. The slots keep their contents, so a caller that wants an empty bar
// has to reset it first.
void C2SkillBarData::SetMissingDefaults()
{
    const uint32_t strike = HashName(u"strike");
    const uint32_t shoot = HashName(u"shoot");
    for (int32_t i = 0; i < kActionCount; ++i)
        actions[i] = SSkillBarAction{1, i < 2 ? strike : shoot};
}

void C2SkillBarData::Serialize(C2Archive& archive)
{
    // A load starts from a blank bar because the archive may hold fewer pairs than the bar has.
    // With 3 pairs, slots 0 to 5 are read and slots 6 to 15 stay zero.
    if (!archive.IsStoring())
        *this = C2SkillBarData();
    for (SSkillBarAction& action : actions)
    {
        SerializeValue(archive, action.kind);
        SerializeValue(archive, action.id);
    }
    int32_t pairs = kSlotPairs;
    SerializeValue(archive, pairs);
    if (!archive.IsStoring() && (pairs < 0 || pairs > kSlotPairs))
    {
        // This program always writes eight pairs; more would leave the rest
        // of the stream unread and misread everything after it.
        archive.SetOverrun();
        return;
    }
    for (int32_t i = 0; i < 2 * pairs; ++i)
        for (int32_t& value : slots[i].values)
            SerializeValue(archive, value);
}

void C2CharacterSkillData::Serialize(C2Archive& archive)
{
    SerializeValue(archive, skillId);
    SerializeValue(archive, level);
    SerializeList(archive, powerups, 4);
}

void C2CharacterActiveBuffs::Serialize(C2Archive& archive)
{
    // elapsed goes before duration, the reverse of their declaration. Both are floats, so swapping
    // them would still read without an error and give wrong times.
    SerializeValue(archive, skillId);
    SerializeValue(archive, caster);
    SerializeValue(archive, elapsed);
    SerializeValue(archive, duration);
    // Older archives hold the same four bytes with another meaning: read and dropped.
    int32_t stored = value;
    // Goes through a copy so that a load can decide afterwards whether to keep the number. The
    // four bytes are consumed in either case, which keeps the next buff aligned.
    SerializeValue(archive, stored);
    if (!archive.IsStoring())
        value = archive.GetVersion() >= kVersionBuffValue ? stored : 0;
}

void SCooldown::Serialize(C2Archive& archive)
{
    SerializeValue(archive, total);
    SerializeValue(archive, left);
}

// Has no version test of its own; the nested items and buffs have theirs. Load and store share the
// plain fields, while the value lists and the bars need separate branches.
void C2CharacterData::Serialize(C2Archive& archive)
{
    const bool storing = archive.IsStoring();
    SerializeValue(archive, unitType);
    // The smallest entry is a 4-byte slot number and a 38-byte item, 42 bytes together.
    SerializeMap(archive, equipment, 4 + C2ArtifactData::kMinArchiveBytes, false);
    SerializeList(archive, quickItems, C2ArtifactData::kMinArchiveBytes);
    SerializeList(archive, skills, kMinSkillBytes);
    SerializeValue(archive, skillPoints);
    SerializeValue(archive, abilityPoints);
    SerializeValue(archive, experience);
    SerializeValue(archive, level);
    SerializeValue(archive, position);
    SerializeValue(archive, direction);
    SerializeValue(archive, weaponSet);
    SerializeValue(archive, spentBody);
    SerializeValue(archive, spentDexterity);
    SerializeValue(archive, spentWillpower);
    SerializeValue(archive, spentLuck);
    for (uint32_t& slot : extraSkillSlots)
        SerializeValue(archive, slot);

    // Every list holds exactly three values; no count is stored.
    if (storing)
    {
        archive.WriteInt32(heroValueLists.GetCount());
        for (auto& entry : heroValueLists)
        {
            // Each entry takes 16 bytes whatever the length of its list: a list holding only 7 is
            // written as 7, 0, 0, and values past the third are left out.
            archive.WriteInt32(entry.first);
            for (int32_t i = 0; i < kHeroValueCount; ++i)
                archive.WriteInt32(i < entry.second.GetCount() ? entry.second[i] : 0);
        }
    }
    else
    {
        heroValueLists.Clear();
        int32_t count = 0;
        ReadCount(archive, count, 4 + 4 * kHeroValueCount);
        for (int32_t i = 0; i < count && !archive.HasOverrun(); ++i)
        {
            uint32_t key = 0;
            archive.ReadInt32(key);
            A2Array<int32_t> values;
            for (int32_t j = 0; j < kHeroValueCount; ++j)
            {
                int32_t value = 0;
                archive.ReadInt32(value);
                values.Add(value);
            }
            // An entry cut off by the end of the data is dropped, as its missing values would
            // otherwise pass for stored ones.
            if (!archive.HasOverrun())
                heroValueLists.Set(key, values);
        }
    }

    SerializeValue(archive, selectedActionSlot);

    int32_t barCount = 2;
    SerializeValue(archive, barCount);
    if (storing)
    {
        for (C2SkillBarData& bar : weaponSetBars)
            bar.Serialize(archive);
    }
    else
    {
        // Serialize resets a bar that it reads, but a bar the archive lacks gets only
        // SetMissingDefaults, which leaves the slots alone. Without this reset such a bar would
        // keep the slots from before the load.
        weaponSetBars[0] = C2SkillBarData();
        weaponSetBars[1] = C2SkillBarData();
        if (barCount < 0 || barCount > 2)
        {
            // Never written by this program; more bars would misalign the rest.
            archive.SetOverrun();
            return;
        }
        // With a count of 1, the first bar comes from the archive and the second gets the default
        // actions and empty slots. With 0, both get the defaults.
        for (int32_t i = 0; i < barCount; ++i)
            weaponSetBars[i].Serialize(archive);
        for (int32_t i = barCount; i < 2; ++i)
            weaponSetBars[i].SetMissingDefaults();
    }

    SerializeValue(archive, reservedFlag);
    SerializeValue(archive, healthPercent);
    SerializeValue(archive, manaPercent);
    SerializeValue(archive, rage);
    // An entry is a 4-byte key and the two floats of SCooldown, 12 bytes.
    SerializeMap(archive, cooldowns, 12, true);
    SerializeList(archive, activeBuffs, kMinBuffBytes);
}

// Has its own name because Serialize is not virtual: calling Serialize on a companion handles the
// character part only and leaves these settings out.
void C2CompanionData::SerializeCompanion(C2Archive& archive)
{
    C2CharacterData::Serialize(archive);
    SerializeValue(archive, behaviour);
    SerializeValue(archive, switchOption);
    SerializeValue(archive, lootTypes);
    SerializeValue(archive, lootValueLimit);
    SerializeValue(archive, healthPotionThreshold);
    // An archive without the field loads as 3, not as the member's initial 0. Storing in such a
    // version leaves the field out and the object unchanged.
    if (archive.GetVersion() >= kVersionPreviousBehaviour)
        SerializeValue(archive, previousBehaviour);
    else if (!archive.IsStoring())
        previousBehaviour = 3;
}

C2CharacterData::C2CharacterData() = default;
C2CharacterData::C2CharacterData(const C2CharacterData& other) = default;
C2CharacterData::C2CharacterData(C2CharacterData&& other) noexcept = default;
C2CharacterData& C2CharacterData::operator=(const C2CharacterData& other) = default;
C2CharacterData& C2CharacterData::operator=(C2CharacterData&& other) noexcept = default;
C2CharacterData::~C2CharacterData() = default;

C2CompanionData::C2CompanionData() = default;
C2CompanionData::C2CompanionData(const C2CompanionData& other) = default;
C2CompanionData::C2CompanionData(C2CompanionData&& other) noexcept = default;
C2CompanionData& C2CompanionData::operator=(const C2CompanionData& other) = default;
C2CompanionData& C2CompanionData::operator=(C2CompanionData&& other) noexcept = default;
C2CompanionData::~C2CompanionData() = default;
