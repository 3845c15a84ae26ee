/*
 * Hands out the fixed effect paths of the game modes, each a function-local static built on first
 * call and returned by reference, so the reference stays valid until the program's statics are
 * destroyed.
 */
#include "gamecontrol/GameModeEffectFiles.h"

#include "foundation/HashName.h"
#include "gamecontrol/protocol/GameModeType.h"

const C2String& CTFFlag1EffectFile()
{
    static const C2String path(u"models\\quest_jelkepek\\quest_sarga.QZE");
    return path;
}

const C2String& CTFFlag2EffectFile()
{
    static const C2String path(u"models\\quest_jelkepek\\quest_zold.QZE");
    return path;
}

const C2String& HillOutlineEffectFile()
{
    static const C2String path(u"mana_drain\\mana_drain.qze");
    return path;
}

const C2String& CaptainMarkerEffectFile()
{
    static const C2String path(u"models\\quest_jelkepek\\quest_zold.QZE");
    return path;
}

uint32_t GameModeEffectKey(const C2String& path)
{
    return HashName(UnitsOf(path));
}

void AppendGameModeEffectFiles(int32_t type, A2Array<C2String>& files)
{
    // Entries already in the list stay, and nothing here looks for duplicates: a capture the flag
    // type adds two paths, in flag order, on each call.
    switch (type)
    {
    case GAME_MODE_CTF:
        files.Add(CTFFlag1EffectFile());
        files.Add(CTFFlag2EffectFile());
        break;
    case GAME_MODE_KING_OF_THE_HILL:
    case GAME_MODE_TEAM_KING_OF_THE_HILL:
        files.Add(HillOutlineEffectFile());
        break;
    case GAME_MODE_CAPTAIN:
        files.Add(CaptainMarkerEffectFile());
        break;
    default:
        break;
    }
}
