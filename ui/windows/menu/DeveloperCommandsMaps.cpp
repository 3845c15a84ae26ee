// Developer commands that move the player between maps and saves: a save
// loaded from the menu, the lair map, a jump to any map or to another player,
// a character exported into a fresh save, and the current map read again.
#include "ui/windows/menu/DeveloperCommands.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "units/hero/CHero.h"

namespace developercommands
{
namespace
{
// CHChangeMap and TeleportToUser need this to be true, while LoadGame refuses to work when it is.
// ReloadMap uses it to choose between its two ways.
bool InBattle()
{
    return CMainCore::GetCoreMode() == CMainCore::kModeLevel;
}

// The largest finite float, passed for both coordinates when CHChangeMap names its destination by
// a dummy and has no point to give. ReloadMap does the opposite: an empty dummy name and real
// coordinates.
constexpr float kNoCoordinate = 3.4028235e38f;
} // namespace

bool LoadGameCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: LoadGame filename\nLoads the specified save from your root game directory.";
        return true;
    }
    if (arguments.GetCount() != 1)
    {
        output = u"Usage: LoadGame filename";
        return false;
    }
    // A save can only be started outside a level. The Hungarian reply says so, and tells the
    // player to go back to the main menu and enter the command again there.
    if (InBattle())
    {
        output = u"Sorry jelenleg nem tamogatjuk a palya kozbeni betoltest. Lepj ki fomenube, es ott ird be ujra ezt "
                 u"a parancsot! Ha feltetlen szukseges jatek kozbeni betoltes, sikits!";
        return false;
    }
    C2String name = arguments[0];
    if (name.GetLength() == 0)
        return false;
    // The name is checked as typed, before it is joined to the save folder, so nothing that
    // CheckFileName refuses becomes part of a path.
    if (!CheckFileName(name, output))
        return false;
    // The ending is added only when it is missing: "hero" becomes "hero.sav", and "hero.sav" stays
    // as it is.
    if (!(name.Right(4) == u".sav"))
        name += u".sav";
    CMainCore* core = CMainCore::FindInstance();
    if (core == nullptr || !core->StartGameFromSave(CCharacterProfile::GetSaveFolder() + name))
    {
        output = u"Load game failed!";
        return false;
    }
    return true;
}

bool SetLairMapCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: SetLairMap [cfg name]\nChanges the lair map to the given cfg.";
        return true;
    }
    if (arguments.GetCount() != 1)
    {
        output = u"Not enough parameters";
        return false;
    }
    if (!CheckFileName(arguments[0], output))
        return false;
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return false;
    // Only the profile's lair setting changes; no map is loaded here. The name has passed the file
    // name check, but nothing in this command tests that such a map exists.
    profile->SetLair(arguments[0]);
    return true;
}

bool CHChangeMapCommand(const Desc& command, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: CHChangeMap [map_name dummy_name]\nTeleports to the given map.";
        return true;
    }
    if (!InBattle())
    {
        output = u"Y U NO BATTLEMAP";
        return false;
    }
    if (arguments.GetCount() != 1 && arguments.GetCount() != 2)
        return UsageAndFalse(command, arguments, output);
    const C2String& map = arguments[0];
    if (!CheckFileName(map, output))
        return false;
    // With two arguments the dummy's name is taken as typed. With one, the map's description is
    // read and its first dummy becomes the target, so only this shorter form can report an unknown
    // map or one without dummies.
    C2String target;
    if (arguments.GetCount() == 2)
    {
        target = arguments[1];
    }
    else
    {
        CCharacterProfile* profile = CMainCore::FindProfile();
        C2MapData description;
        if (profile == nullptr || !profile->ReadMapDescription(map, description))
        {
            output = u"This map does not exist";
            return false;
        }
        // This has to come before the first dummy is read below, since a map may have none.
        if (description.dummy.IsEmpty())
        {
            output = u"There are no dummies on this map!!";
            return false;
        }
        target = description.dummy[0].name;
    }
    if (CClientGameControl* control = CMainCore::FindGameControl())
        control->ChangeMap(map, target, D3DXVECTOR2(kNoCoordinate, kNoCoordinate), 0.0f);
    return true;
}

bool TeleportToUserCommand(const Desc& command, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: TeleportToUser [UserID]\nTeleports to the given user.";
        return true;
    }
    if (!InBattle())
    {
        output = u"Y U NO BATTLEMAP";
        return false;
    }
    if (arguments.GetCount() != 1)
        return UsageAndFalse(command, arguments, output);
    // Without a game control no request is made, and the command still returns true; CHChangeMap
    // and ReloadMap treat that case the same way.
    if (CClientGameControl* control = CMainCore::FindGameControl())
        control->RequestTeleportToUser(static_cast<uint32_t>(ReadInt(arguments[0])), 0.0f);
    return true;
}

bool ExportCharacterCommand(const Desc& command, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: ExportCharacter [CharacterName]\nExports the character from the save file.";
        return true;
    }
    if (arguments.GetCount() != 1)
        return UsageAndFalse(command, arguments, output);
    if (!CheckFileName(arguments[0], output))
        return false;
    CCharacterProfile* profile = CMainCore::FindProfile();
    // A failed export is told, not passed off as done.
    if (profile == nullptr || !profile->ExportGame(arguments[0]))
    {
        output = C2String::FromFormat(u"Could not export %s", arguments[0]);
        return false;
    }
    return true;
}

bool ReloadMapCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: ReloadMap\nReloads the current map from cfg.\nWARNING: Can break the current storyline, if "
                  u"misused!\nIf you are currently on the a map, it will reload the whole map, if you are in the Main "
                  u"Menu, it will take effect at the next map load.";
        return true;
    }
    CCharacterProfile* profile = CMainCore::FindProfile();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    const C2String current = battle != nullptr ? battle->GetCurrentMapName() : C2String();
    // Naming a different map during a battle only hands the profile a null state for that map, and
    // the player stays where they are. In the other cases, with no name, the current map's name in
    // any case, or no battle, the code below deals with the current map.
    if (arguments.GetCount() == 1 && InBattle() && !arguments[0].EqualsNoCase(current))
    {
        if (profile != nullptr)
            profile->SetMapState(arguments[0], nullptr);
        return true;
    }
    // The flag is set before the map change is asked for, so it is already there when the load
    // looks at it. In the main menu there is no hero, the change below is skipped, and the flag
    // waits for the next load.
    if (profile != nullptr)
        profile->SetResetNextMapState(true);
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    CClientGameControl* control = CMainCore::FindGameControl();
    if (hero != nullptr && control != nullptr)
    {
        // The hero's own position is the destination, so the reload puts the player back on the
        // same spot. The height is left out because ChangeMap is given a flat point.
        const D3DXVECTOR3& at = hero->GetPosition();
        control->ChangeMap(current, C2String(), D3DXVECTOR2(at.x, at.y), 0.0f);
    }
    return true;
}
} // namespace developercommands
