// The player profiles: the list in the Options key and the selected one,
// whose key holds the profile block and the key bindings.
#include "profile/options/C2Options.h"

#include "profile/options/OptionsKey.h"

#include <algorithm>

// Holds the list of player profiles in memory, reads and writes it as numbered name and id values,
// and tracks the selected one by its index. Selecting a profile stores the list first and then
// loads that profile's settings, while adding one selects it and saves it with default values. An
// index outside the list, including the -1 for no selection, gives an empty name or id.
C2String C2Options::GetProfileName(int32_t index) const
{
    return index >= 0 && index < Profiles.GetCount() ? Profiles[index].name : C2String();
}

C2String C2Options::GetProfileId(int32_t index) const
{
    return index >= 0 && index < Profiles.GetCount() ? Profiles[index].id : C2String();
}

// Case is ignored because the id names a registry key and a folder, and Windows tells neither
// apart by case. The pointer leads into the array, so it must not be kept across a change of the
// list.
C2Options::SProfile* C2Options::FindProfile(const C2String& id)
{
    for (SProfile& profile : Profiles)
        if (profile.id.EqualsNoCase(id))
            return &profile;
    return nullptr;
}

void C2Options::LoadProfiles()
{
    const COptionsKey key = COptionsKey::OpenRead(GetRegistryPath(false));
    // Without the key the list in memory and the stored index stay as they are.
    if (!key.IsOpen())
        return;
    // Every profile needs its name value, so a count above the number of
    // values is a hand-edit gone wrong, not a reason to loop for billions.
    const uint32_t count = std::min(key.ReadDword(u"ProfilesCount").value_or(0), key.CountValues());
    Profiles.Clear();
    for (uint32_t i = 0; i < count; ++i)
    {
        SProfile profile;
        const C2String nameValue = C2String::FromFormat(u"ProfileName %d", static_cast<int32_t>(i));
        if (key.ReadText(nameValue.GetBuffer(), profile.name) != COptionsKey::ETextRead::Read)
            continue;
        const C2String idValue = C2String::FromFormat(u"ProfileID %d", static_cast<int32_t>(i));
        switch (key.ReadText(idValue.GetBuffer(), profile.id))
        {
        case COptionsKey::ETextRead::Missing:
            // A profile stored without an id goes by its name, which then has to pass the same
            // name check below.
            profile.id = profile.name;
            break;
        case COptionsKey::ETextRead::Failed:
            // This continues the outer loop: an id that exists but cannot be read drops the
            // profile, as falling back to the name could lead to another key and folder.
            continue;
        case COptionsKey::ETextRead::Read:
            break;
        }
        // The id names the profile's key and its save folder.
        if (!IsSafeName(profile.id))
            continue;
        Profiles.Add(profile);
    }
    const std::optional<uint32_t> stored = key.ReadDword(u"SelectedProfileIndex");
    // A stored 4294967295 turns back into -1, the form in which SaveProfiles writes no selection.
    StoredProfileIndex = stored ? static_cast<int32_t>(*stored) : -1;
    if (StoredProfileIndex < 0 || StoredProfileIndex >= Profiles.GetCount())
        StoredProfileIndex = -1;
}

bool C2Options::SaveProfiles()
{
    const COptionsKey software = COptionsKey::OpenSoftwareForWriting();
    if (!software.IsOpen())
        return false;
    const COptionsKey key = software.Create(GetRegistryPath(false));
    if (!key.IsOpen())
        return false;
    bool written = key.WriteDword(u"ProfilesCount", static_cast<uint32_t>(Profiles.GetCount()));
    for (int32_t i = 0; i < Profiles.GetCount(); ++i)
    {
        // The write stands before the && so that it runs even after an earlier failure; the result
        // still remembers that failure.
        written = key.WriteText(C2String::FromFormat(u"ProfileName %d", i).GetBuffer(), Profiles[i].name) && written;
        written = key.WriteText(C2String::FromFormat(u"ProfileID %d", i).GetBuffer(), Profiles[i].id) && written;
    }
    written = key.WriteDword(u"SelectedProfileIndex", static_cast<uint32_t>(SelectedProfileIndex)) && written;
    return written;
}

bool C2Options::AddProfile(const C2String& id, const C2String& name)
{
    if (!IsSafeName(id) || FindProfile(id) != nullptr)
        return false;
    SProfile profile;
    profile.id = id;
    profile.name = name;
    // The new profile is selected before anything is saved, so that the defaults written below go
    // to its own key and not to that of the profile selected before.
    SelectedProfileIndex = Profiles.Add(profile);
    if (!SaveProfiles())
        return false;
    ResetProfileDefaults();
    Save();
    return true;
}

void C2Options::SelectProfile(int32_t index)
{
    if (index < 0 || index >= Profiles.GetCount())
        return;
    // The index has to change before Load, which reads the settings of the selected profile.
    SelectedProfileIndex = index;
    SaveProfiles();
    Load();
}

bool C2Options::SelectProfileById(const C2String& id)
{
    for (int32_t i = 0; i < Profiles.GetCount(); ++i)
        if (Profiles[i].id.EqualsNoCase(id))
        {
            SelectProfile(i);
            return true;
        }
    return false;
}

// Only the shown name changes. The id stays, so the profile keeps its key and its save folder; an
// unknown id is ignored.
void C2Options::SetProfileName(const C2String& id, const C2String& name)
{
    if (SProfile* profile = FindProfile(id))
    {
        profile->name = name;
        SaveProfiles();
    }
}

C2Options::EStartProfile C2Options::ApplyStartProfileRule(bool canAskPlayer)
{
    if (SelectedProfileIndex != -1)
        return EStartProfile::AlreadySelected;
    // A single profile is selected even when the player could be asked, since there is nothing to
    // choose.
    if (Profiles.GetCount() == 1)
    {
        SelectProfile(0);
        return EStartProfile::SelectedOnlyProfile;
    }
    if (canAskPlayer)
        return EStartProfile::AskPlayer;
    // Without a choice the saves would land in the folder above every profile's.
    if (StoredProfileIndex >= 0 && StoredProfileIndex < Profiles.GetCount())
    {
        SelectProfile(StoredProfileIndex);
        return EStartProfile::SelectedStored;
    }
    return EStartProfile::NoneSelected;
}
