/*
 * Loads or stores one ambient sound in a single pass, so the order of the calls is the record's
 * layout for both directions.
 */
#include "navigation/regions/SAmbientSound.h"

#include "foundation/C2Archive.h"
#include "navigation/regions/RegionVersions.h"

void SAmbientSound::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    const bool storing = archive.IsStoring();
    // Takes the field by reference, since loading fills it in place.
    auto number = [&](float& value) { storing ? archive.WriteFloat(value) : archive.ReadFloat(value); };
    storing ? archive.WriteInt32(m_nSoundHash) : archive.ReadInt32(m_nSoundHash);
    storing ? archive.WriteVector2(m_vPosition) : archive.ReadVector2(m_vPosition);
    number(m_fMinDistance);
    number(m_fMaxDistance);
    // The version gates apply to storing too: at version 600 the record ends after the volume,
    // whichever way it goes.
    if (version >= RegionVersion::kSoundVolume)
        number(m_fVolume);
    if (version >= RegionVersion::kMusicZoneAndIntervals)
    {
        storing ? archive.WriteBool(m_bMusicZone) : archive.ReadBool(m_bMusicZone);
        number(m_fMinInterval);
        number(m_fMaxInterval);
    }
    if (version >= RegionVersion::kSoundHeightOffset)
        number(m_fHeightOffset);
    if (version >= RegionVersion::kFirstDelay)
        number(m_fFirstDelay);
}
