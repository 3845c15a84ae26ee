// The save body: the campaign state, the stored map descriptions by key and,
// in archives from before the campaign state carried them, the game time, the
// return point and the save time. Saves are shared between players, so a load
// reads into new objects and the profile takes them over only when the whole
// body was read and accepted: a damaged or refused save changes nothing.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/GameDataArchive.h"
#include "gamedata/state/StateArchiveVersions.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/character/SaveBody.h"

#include <cfloat>
#include <memory>
#include <utility>

namespace
{
// From this version on the campaign state holds the game time, the return
// point and the save time; older bodies carry them after the map descriptions.
constexpr uint32_t kVersionTimesInCampaignState = gamedata::kVersionPlayTimeInState;
// The least a stored map entry takes: the key's length and terminator (one
// byte when narrow) and the description's first count.
constexpr uint32_t kMinSavedMapEntryBytes = 4 + 1 + 4;

CGLBattleCore* ArchiveBattleCore()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetBattleCore() : nullptr;
}

void WriteOldSaveTail(C2Archive& archive, C2GameStateData& state)
{
    const CGLBattleCore* battle = ArchiveBattleCore();
    archive.WriteInt32(battle != nullptr ? battle->GetGameTimeMs() : 0);
    archive.WriteBool(static_cast<bool>(state.returnPoint));
    if (state.returnPoint)
    {
        archive.WriteString(state.returnPoint->mapName);
        archive.WriteVector2(state.returnPoint->position);
    }
    for (uint16_t field : {state.saveTime.wYear, state.saveTime.wMonth, state.saveTime.wDay, state.saveTime.wHour,
                           state.saveTime.wMinute, state.saveTime.wSecond})
        archive.WriteInt16(field);
}

void ReadOldSaveTail(C2Archive& archive, SSaveBody& body)
{
    C2GameStateData& state = *body.state;
    archive.ReadInt32(body.gameTimeMs);
    body.hasGameTime = true;
    state.returnPoint.reset();
    bool present = false;
    archive.ReadBool(present);
    if (present && !archive.HasOverrun())
    {
        auto* point = new C2ReturnPoint();
        state.returnPoint.reset(point);
        archive.SerializeString(point->mapName);
        gamedata::RequireSafeGamePath(archive, point->mapName);
        archive.ReadVector2(point->position);
    }
    // The day of week and the milliseconds stay as they were.
    for (uint16_t* field : {&state.saveTime.wYear, &state.saveTime.wMonth, &state.saveTime.wDay, &state.saveTime.wHour,
                            &state.saveTime.wMinute, &state.saveTime.wSecond})
        archive.ReadInt16(*field);
}

// Saves from before the lair got its own entry point placed the characters
// where they stood; on the lair map they now enter at its default place.
void ForgetLairPositions(C2GameStateData& state)
{
    if (!state.lair.lairMapName.EqualsNoCase(state.currentMap))
        return;
    for (C2CharacterData* character : {static_cast<C2CharacterData*>(&state.hero),
                                       static_cast<C2CharacterData*>(&state.companion)})
    {
        character->position = D3DXVECTOR2(FLT_MAX, FLT_MAX);
        character->direction = D3DXVECTOR2(0.0f, 0.0f);
    }
}

} // namespace

bool ReadSaveBody(C2Archive& archive, SSaveBody& body)
{
    const uint32_t version = archive.GetVersion();
    body.state = std::make_unique<C2GameStateData>();
    if (!body.state->Load(archive))
    {
        archive.SetOverrun();
        return false;
    }
    int32_t count = 0;
    if (!gamedata::ReadCount(archive, count, kMinSavedMapEntryBytes))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        C2String key;
        archive.SerializeString(key);
        auto description = std::make_unique<C2MapData>();
        if (archive.HasOverrun() || !description->Load(archive))
        {
            archive.SetOverrun();
            return false;
        }
        key.MakeLower();
        body.maps.DeleteAndErase(key);
        body.maps.Set(key, description.release());
    }
    if (version < kVersionTimesInCampaignState)
        ReadOldSaveTail(archive, body);
    if (archive.HasOverrun())
        return false;
    if (version <= gamedata::kVersionLastLairPositionReset)
        ForgetLairPositions(*body.state);
    return true;
}

bool ReadAcceptedSave(C2Archive& archive, bool fromCloud, SSaveBody& body)
{
    const uint32_t version = archive.GetVersion();
    if (archive.IsStoring() || version < gamedata::kVersionOldestSave || version > C2Archive::CurrentVersion)
        return false;
    if (!ReadSaveBody(archive, body))
        return false;
    // A save that lives in the cloud is taken only from the cloud, a local one only from disk.
    return body.state->cloudSave == fromCloud;
}

void CCharacterProfile::Serialize(C2Archive& archive)
{
    if (!archive.IsStoring())
    {
        // Only the acceptance rule looks at the version window and the cloud flag.
        SSaveBody body;
        if (ReadSaveBody(archive, body))
            TakeSaveBody(body);
        return;
    }
    // A profile without a campaign state stores the form of an empty one, so
    // that what it writes always reads back.
    C2GameStateData empty;
    C2GameStateData& state = GameState != nullptr ? *GameState : empty;
    state.Serialize(archive);
    archive.WriteInt32(MapDescriptions.GetCount());
    for (auto& entry : MapDescriptions)
    {
        archive.WriteString(entry.first);
        entry.second->Serialize(archive);
    }
    if (archive.GetVersion() < kVersionTimesInCampaignState)
        WriteOldSaveTail(archive, state);
}

bool CCharacterProfile::LoadFromArchive(C2Archive& archive)
{
    SSaveBody body;
    if (!ReadAcceptedSave(archive, LoadedFromCloud, body))
        return false;
    TakeSaveBody(body);
    return true;
}

void CCharacterProfile::SwapSaveBody(SSaveBody& body)
{
    C2GameStateData* state = GameState;
    GameState = body.state.release();
    body.state.reset(state);
    std::swap(static_cast<A2Map<C2String, C2MapData*>&>(body.maps), MapDescriptions);
    TouchMapDescriptions();
}

void CCharacterProfile::TakeSaveBody(SSaveBody& body)
{
    SwapSaveBody(body);
    // Another save's character takes its stash from the file.
    CarriedStash.Clear();
    StashCarried = false;
    if (body.hasGameTime)
        if (CGLBattleCore* battle = ArchiveBattleCore())
            battle->SetGameTimeMs(body.gameTimeMs);
    // body now holds the previous campaign state and descriptions and deletes them.
}
