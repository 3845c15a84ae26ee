/*
 * Copies, destroys and serialises one clip record of an animation set. Copies share the morph
 * animation by reference count, so copying, destroying and replacing it all go through AddRef and
 * Release. Store and Load are mirror images: the same fields in the same order behind the same
 * version checks, so a change to one needs the same change in the other. Load fills a temporary
 * entry and assigns it over this one as its last step, which is how a failed load leaves the entry
 * untouched.
 */
#include "render/models/animation/S2AnimationEntry.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "render/models/animation/C2MorphAnimation.h"


S2AnimationEntry::S2AnimationEntry(const S2AnimationEntry& other)
    : nFrameCount(other.nFrameCount), nLength(other.nLength), nFirstRow(other.nFirstRow), aEvents(other.aEvents),
      mShifts(other.mShifts), mEventEffects(other.mEventEffects), sSound(other.sSound),
      nAnimationType(other.nAnimationType), nNameHash(other.nNameHash), sName(other.sName), pMorph(other.pMorph),
      nBoxBase(other.nBoxBase), nBoneIndex(other.nBoneIndex), bCrossfade(other.bCrossfade)
{
    // The initialiser list copied the bare pointer; this takes the reference that the destructor
    // of this copy will release.
    if (pMorph)
        pMorph->AddRef();
}

S2AnimationEntry& S2AnimationEntry::operator=(const S2AnimationEntry& other)
{
    if (this == &other)
        return *this;
    nFrameCount = other.nFrameCount;
    nLength = other.nLength;
    nFirstRow = other.nFirstRow;
    aEvents = other.aEvents;
    mShifts = other.mShifts;
    mEventEffects = other.mEventEffects;
    sSound = other.sSound;
    nAnimationType = other.nAnimationType;
    nNameHash = other.nNameHash;
    sName = other.sName;
    // Goes through the setter, since a plain pointer copy would leak the old morph and leave the
    // new one uncounted.
    SetMorphAnimation(other.pMorph);
    nBoxBase = other.nBoxBase;
    nBoneIndex = other.nBoneIndex;
    bCrossfade = other.bCrossfade;
    return *this;
}

S2AnimationEntry::~S2AnimationEntry()
{
    if (pMorph)
        pMorph->Release();
}

void S2AnimationEntry::SetMorphAnimation(C2MorphAnimation* morph)
{
    // The new reference is taken before the old one is dropped. When the same morph is set again,
    // a count of 1 goes to 2 and back to 1 instead of reaching 0 and destroying the object.
    if (morph)
        morph->AddRef();
    if (pMorph)
        pMorph->Release();
    pMorph = morph;
}

// Has to run after a change of sName, because nothing else keeps the hash in step with the name.
void S2AnimationEntry::UpdateNameHash()
{
    nNameHash = HashNameLower(sName.GetBuffer());
}

bool S2AnimationEntry::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        Store(archive);
        return true;
    }
    if (Load(archive))
        return true;
    // Load can also fail with the flag still down, for instance on a count that doesn't fit, so
    // the flag is raised here for every failure.
    archive.SetOverrun();
    return false;
}

void S2AnimationEntry::Store(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    // The order on disk is row, length, frame count, which differs from the order of the members.
    archive.WriteInt32(nFirstRow);
    archive.WriteInt32(nLength);
    archive.WriteInt32(nFrameCount);
    if (version >= kVersionEventList)
    {
        archive.WriteInt32(aEvents.GetCount());
        for (uint32_t time : aEvents)
            archive.WriteInt32(time);
    }
    else
    {
        // The old form has room for exactly one time: later events are dropped, and an empty list
        // is written as time 0.
        archive.WriteInt32(aEvents.IsEmpty() ? 0u : aEvents[0]);
    }
    if (version >= kVersionShifts)
    {
        archive.WriteInt32(mShifts.GetCount());
        for (const auto& [time, shift] : mShifts)
        {
            archive.WriteInt32(time);
            archive.WriteFloat(shift.x);
            archive.WriteFloat(shift.y);
        }
    }
    if (version >= kVersionEventEffects)
    {
        archive.WriteInt32(mEventEffects.GetCount());
        for (const auto& [time, path] : mEventEffects)
        {
            archive.WriteInt32(time);
            archive.WriteString(path);
        }
    }
    if (version >= kVersionSound)
        archive.WriteString(sSound);
    archive.WriteInt32(nAnimationType);
    // Load ignores this value, but it holds its place in the layout.
    archive.WriteInt32(nNameHash);
    archive.WriteString(sName);
    if (version >= kVersionMorph)
    {
        archive.WriteBool(pMorph != nullptr);
        if (pMorph)
            pMorph->Serialize(archive);
    }
    if (version >= kVersionBoxBase)
        archive.WriteInt32(nBoxBase);
    if (version >= kVersionBoneIndex)
        archive.WriteInt32(nBoneIndex);
    if (version >= kVersionCrossfade)
        archive.WriteInt8(bCrossfade);
}

// Reads into a temporary and swaps it in only when the whole record was there.
bool S2AnimationEntry::Load(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    // Fields that the archive's version lacks keep their defaults from here, such as bone index -1
    // and crossfade 1.
    S2AnimationEntry entry;
    archive.ReadInt32(entry.nFirstRow);
    archive.ReadInt32(entry.nLength);
    archive.ReadInt32(entry.nFrameCount);
    if (version >= kVersionEventList)
    {
        int32_t count = 0;
        archive.ReadInt32(count);
        // The count is checked against the bytes left, 4 per time, before the loop, so a corrupt
        // count can't drive a huge number of additions.
        if (archive.HasOverrun() || !archive.CanRead(count, 4))
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            uint32_t time = 0;
            archive.ReadInt32(time);
            entry.aEvents.Add(time);
        }
    }
    else
    {
        uint32_t time = 0;
        archive.ReadInt32(time);
        entry.aEvents.Add(time);
    }
    // The file's order isn't relied on; sorting here establishes the ascending order of aEvents.
    entry.aEvents.Sort();
    if (version >= kVersionShifts)
    {
        int32_t count = 0;
        archive.ReadInt32(count);
        // A shift takes 12 bytes, 4 for the time and 4 for each float, so 10 shifts need 120 bytes
        // left.
        if (archive.HasOverrun() || !archive.CanRead(count, 12))
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            uint32_t time = 0;
            D3DXVECTOR2 shift(0.0f, 0.0f);
            archive.ReadInt32(time);
            archive.ReadFloat(shift.x);
            archive.ReadFloat(shift.y);
            entry.mShifts.Set(time, shift);
        }
    }
    if (version >= kVersionEventEffects)
    {
        int32_t count = 0;
        archive.ReadInt32(count);
        // Each effect takes at least its time and a string length.
        if (archive.HasOverrun() || !archive.CanRead(count, 8))
            return false;
        // Strings vary in length, so the check above is only a lower bound and the loop also has
        // to stop at an overrun.
        for (int32_t i = 0; i < count && !archive.HasOverrun(); ++i)
        {
            uint32_t time = 0;
            C2String path;
            archive.ReadInt32(time);
            archive.SerializeString(path);
            entry.mEventEffects.Set(time, path);
        }
    }
    if (version >= kVersionSound)
        archive.SerializeString(entry.sSound);
    archive.ReadInt32(entry.nAnimationType);
    // Read only to move past it; the hash is recomputed from the name below.
    uint32_t storedHash = 0;
    archive.ReadInt32(storedHash);
    archive.SerializeString(entry.sName);
    if (archive.HasOverrun())
        return false;
    entry.UpdateNameHash();
    if (version >= kVersionMorph)
    {
        uint8_t present = 0;
        archive.ReadInt8(present);
        if (archive.HasOverrun())
            return false;
        if (present)
        {
            auto* morph = new C2MorphAnimation();
            if (!morph->Serialize(archive) || archive.HasOverrun())
            {
                // The entry doesn't hold the morph yet, so its destructor wouldn't free it on this
                // return.
                morph->Release();
                return false;
            }
            entry.pMorph = morph; // the entry takes the creator's reference
        }
    }
    if (version >= kVersionBoxBase)
        archive.ReadInt32(entry.nBoxBase);
    if (version >= kVersionBoneIndex)
        archive.ReadInt32(entry.nBoneIndex);
    if (version >= kVersionCrossfade)
        archive.ReadInt8(entry.bCrossfade);
    // Covers the three trailing fields. The assignment that follows adds a reference to the morph,
    // and the temporary's destructor drops its own, so the count ends at 1.
    if (archive.HasOverrun())
        return false;
    *this = entry;
    return true;
}
