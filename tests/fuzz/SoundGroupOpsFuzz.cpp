// The battle's unit sound groups under random sequences of soldiers coming
// into sight, dying, turning aggressive or calm, disappearing, their loops
// ending, refreshes (timed and forced), group look-ups and level clear-outs.
// After every step no group is empty, no soldier is in two groups, a group
// plays no more loops than allowed and group ids are unique; after a refresh
// every member is a live, calm soldier.
#include "app/main/CMainCore.h"
#include "audio/AudioReplies.h"
#include "audio/CAudioManager.h"
#include "audio/CAudioSystemHandler.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "gamelogic/battle/SSoldierGroupAudio.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/HostGamePath.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
// Drives the sound groups of one battle with four-byte records (an op byte, then pick, a and b)
// and aborts as soon as a rule about the groups fails. The entry point points the base directory
// at a folder of stub sound files, then builds a fresh battle for the input. Ids of created
// soldiers go into a list that is never pruned, so later records can name soldiers that are
// already dead or deleted. SoundGroupOpsCheck runs after each record, and once more after a last
// forced refresh.
void SoundGroupOpsRequire(bool condition)
{
    if (!condition)
        std::abort();
}

// Commands posted to the audio system end here. Nothing else consumes them, so without the delete
// they would pile up over a run.
void SoundGroupOpsDiscard(CCoreThreadInterchangeData* command)
{
    delete command;
}

// Two sound sets of four idle-loop variants each, written once per process.
const C2String& SoundGroupOpsBase()
{
    // The static initialiser writes the files on the first call; later inputs reuse both the files
    // and the path.
    static const C2String base = [] {
        const std::string root = FuzzTempFolder() + "/sound_group_ops";
        for (const char* tree : {"/sounds/Soldiers/", "/sounds/Soldiers_Low/"})
            for (const char* type : {"Guard", "Ogre"})
            {
                const std::string folder = root + tree + type;
                std::filesystem::create_directories(folder);
                for (int32_t variant = 1; variant <= 4; ++variant)
                {
                    const std::string stem = std::string(type) == "Guard" ? "guard_idleloop_" : "ogre_idleloop_";
                    // Two trees, two types and four variants give 16 files, such as
                    // sounds/Soldiers/Guard/guard_idleloop_1.wav. Each holds just the four bytes
                    // RIFF, so it exists but carries no sound data.
                    FuzzPutFile(folder + "/" + stem + std::to_string(variant) + ".wav",
                                reinterpret_cast<const uint8_t*>("RIFF"), 4);
                }
            }
        C2String path = HostGamePath(root);
        path.AppendChar(u'\\');
        return path;
    }();
    return base;
}

// Members and ids are collected across all groups, so a soldier listed twice is caught whether the
// repeat is in one group or in two. The refreshed flag adds the stricter test of each member's
// state.
void SoundGroupOpsCheck(CGLBattleCore& battle, CEntityManager& entities, bool refreshed)
{
    const int32_t maxSounds = C2ConstArray::GetInt(ConstId::SOLDIER_SOUND_GROUP_MAX_COUNT);
    std::vector<uint32_t> members;
    std::vector<int32_t> ids;
    for (const SSoldierGroupAudio& group : battle.GetGroupAudio())
    {
        SoundGroupOpsRequire(!group.Members.IsEmpty());
        SoundGroupOpsRequire(group.Sounds.GetCount() <= maxSounds);
        for (int32_t id : ids)
            SoundGroupOpsRequire(id != group.Id);
        ids.push_back(group.Id);
        for (uint32_t member : group.Members)
        {
            for (uint32_t seen : members)
                SoundGroupOpsRequire(seen != member);
            members.push_back(member);
            // A member's state is demanded only straight after a forced refresh; between refreshes
            // a group may still list a soldier that has died, gone or turned aggressive.
            if (!refreshed)
                continue;
            CSoldier* soldier = entities.GetSoldier(member);
            SoundGroupOpsRequire(soldier != nullptr && soldier->IsAlive() && soldier->IsActivatedAndCalm());
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    C2String& base = GetBaseDirectory();
    // base refers to the shared directory string itself, so its value has to be copied before it
    // is overwritten.
    const C2String savedBase = base;
    base = SoundGroupOpsBase();
    // Installed before the battle is built and removed after the inner scope closes, so commands
    // posted during the battle's destruction are deleted as well.
    CAudioSystemHandler::SetPoster(&SoundGroupOpsDiscard);
    {
        CBattleForInput inputBattle;
        CBattleFixture& fixture = inputBattle.Battle();
        CGLBattleCore& battle = *fixture.Battle();
        CEntityManager& entities = *fixture.Entities();
        CAudioManager* audio = fixture.Core()->GetAudioManager();
        // The host: a soldier's flags change (and it reacts) only there.
        fixture.BecomeRealmMaster({1});
        CPlayer* local = fixture.AddPlayer();
        CPlayer* guards = fixture.AddPlayer(true);
        fixture.SetLocalPlayer(local);
        // Used at the start and again after each clear-out in op 5. Without an audio manager it
        // does nothing, and the group operations still run.
        auto loadSets = [audio] {
            if (audio == nullptr)
                return;
            audio->LoadSoldierSounds(C2String(u"Guard"), HashNameLower(u"Guard"));
            audio->LoadSoldierSounds(C2String(u"Ogre"), HashNameLower(u"Ogre"));
        };
        loadSets();
        std::vector<uint32_t> ids;

        // At most 256 records are run, and an incomplete last one is ignored: 10 bytes give
        // records at 0 and 4, and the last two bytes go unused.
        for (size_t at = 0; at + 4 <= size && at < 4 * 256; at += 4)
        {
            const uint8_t op = data[at] % 9;
            const uint8_t pick = data[at + 1];
            const uint8_t a = data[at + 2];
            const uint8_t b = data[at + 3];
            // The lookup goes by id each time instead of keeping pointers, because op 3 deletes
            // soldiers. The operations that use the result test it for null first.
            CSoldier* soldier = ids.empty() ? nullptr : entities.GetSoldier(ids[pick % ids.size()]);
            bool refreshed = false;
            switch (op)
            {
            case 0:
                // Deleted soldiers still count towards the 48, since their ids stay in the list.
                if (ids.size() < 48)
                {
                    CBattleFixture::SSoldierOptions options;
                    // The low three bits of pick choose the variant: pick 5 makes an Ogre that is
                    // activated and gets no sight time, pick 2 a Guard that is not activated but
                    // gets one.
                    options.typeName = (pick & 1) != 0 ? u"Ogre" : u"Guard";
                    // Within a few quads of each other: groups form, join and split at the range.
                    const D3DXVECTOR3 point(300.0f + static_cast<float>(a) * 2.0f, 300.0f + static_cast<float>(b) * 2.0f,
                                            0.0f);
                    CSoldier* made = fixture.AddSoldier(guards, point, options);
                    made->SetActivated((pick & 2) == 0);
                    if ((pick & 4) == 0)
                        battle.SetSightTime(made->id, 60000.0f);
                    ids.push_back(made->id);
                }
                break;
            case 1:
                if (soldier != nullptr && soldier->IsAlive())
                    soldier->Die(nullptr, 1);
                break;
            case 2:
                if (soldier != nullptr)
                    soldier->SetSoldierFlag(SOLDIERFLAG_AGGRESSIVE, (a & 1) != 0, -1.0f, false);
                break;
            case 3:
                if (soldier != nullptr)
                    entities.DeleteSoldier(soldier);
                break;
            case 4:
                battle.UpdateUnitSounds(static_cast<float>(a) * 4.0f, (b & 1) != 0);
                // A timed update may leave stale members behind, so only a forced one turns on the
                // state test.
                refreshed = (b & 1) != 0;
                break;
            case 5:
                battle.ClearSoundGroups();
                // The id reset is optional and follows the clear, so continued and restarted
                // numbering both meet the unique-id check.
                if ((a & 1) != 0)
                    battle.ResetSoundGroupIds();
                loadSets();
                break;
            case 6:
                // The audio thread reports one of the group loops ended.
                if (!battle.GetGroupAudio().IsEmpty())
                {
                    const SSoldierGroupAudio& group = battle.GetGroupAudio()[pick % battle.GetGroupAudio().GetCount()];
                    if (!group.Sounds.IsEmpty())
                    {
                        // The handle is copied out before the reply is handled, because group
                        // refers into the battle's own list, which the reply may change.
                        const uint32_t handle = group.Sounds[a % group.Sounds.GetCount()].second;
                        CCTID_AS_Ret_Sync sync;
                        // The handle carries two 16-bit halves, passed high half first: 0x00030005
                        // becomes 3 and 5.
                        sync.AddEndedInstance(static_cast<uint16_t>(handle >> 16), static_cast<uint16_t>(handle & 0xFFFF));
                        CAudioSystemHandler::GetInstance()->HandleReply(&sync);
                    }
                }
                break;
            case 7:
                // An id from 0x7FFF0000 to 0x7FFF00FF stands for a soldier this run did not
                // create. It is also the choice while the list is empty, which keeps the modulo
                // from dividing by zero.
                battle.FindOrCreateSoundGroup(ids.empty() || (a & 7) == 0 ? 0x7FFF0000u + b : ids[pick % ids.size()]);
                break;
            default:
                if (soldier != nullptr)
                    soldier->SetActivated((a & 1) != 0);
                break;
            }
            SoundGroupOpsCheck(battle, entities, refreshed);
        }
        // The records may end on any operation, so this forced refresh puts the final state under
        // the strict test too.
        battle.UpdateUnitSounds(0.0f, true);
        SoundGroupOpsCheck(battle, entities, true);
    }
    CAudioSystemHandler::SetPoster(nullptr);
    base = savedBase;
    return 0;
}
