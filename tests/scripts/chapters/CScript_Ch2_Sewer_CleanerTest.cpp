// The secret sewer tunnel: each machine moves its own hero behind a fade, and
// the realm master hands a user's way back to that user's machine.
#include "scripts/chapters/CScript_Ch2_Sewer_Cleaner.h"

#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "tests/scripts/chapters/support/ChapterTwoPlaces.h"
#include "tests/scripts/chapters/support/RecordingCutscene.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

using side_quest_world::ScriptBlock;

namespace
{
// The event's value is the id of the hero who used the object, and its pointer is the object
// itself.
constexpr E2Event kSewerUsed = static_cast<E2Event>(43);

// The two ends of the passage: the gate leads to (800, 800), the way back to (50, 60). The
// coordinates differ from the heroes' starting places, so a move shows.
void SewerTunnel(ChapterTwoPlaces& places)
{
    places.Dummy(u"Secret_tunnel_oda", 800.0f, 800.0f);
    places.Dummy(u"Secret_tunnel_Vissza", 50.0f, 60.0f);
}

// Through the fade to black and back in: the hero's order, and the window closed.
void SewerRunPassage(CScript_Ch2_Sewer_Cleaner& script, CRecordingCutscene& window)
{
    // The passage must already have been started by an event or a message; this helper only
    // carries it on. Phase 1 fades to black, phase 2 fades back in and 0 is idle.
    EXPECT_EQ(script.GetPhase(), 1);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetPhase(), 1) << "the fade runs";
    // The recording window does not run its fades down, so clearing the mode is what tells the
    // script that a fade is over. Without it the phase stays at 1, as the update above shows.
    window.fadeMode = 0;
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetPhase(), 2);
    window.fadeMode = 0;
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetPhase(), 0);
    EXPECT_FALSE(window.IsVisible());
}
} // namespace

TEST(CScript_Ch2_Sewer_Cleaner, AUsersHeroGoesBackOnThatUsersMachineOnly)
{
    // The realm master: its own hero stays, user 2 alone is told.
    {
        SideQuestWorld world;
        ChapterTwoPlaces places(world);
        SewerTunnel(places);
        CRecordingCutscene window(*world.battle.Battle());
        CInteractableObject* back = places.Interactable(u"Secret_entrance_vissza", 300.0f, 300.0f);
        CScript_Ch2_Sewer_Cleaner script;
        EXPECT_TRUE(script.Update());
        // Forgets what the first update sent, so the one message counted below comes from the use.
        world.network.calls.clear();
        // The cast settles which base's address is handed over as the event's pointer.
        script.OnEvent(kSewerUsed, world.second->id, static_cast<CActor*>(back));
        EXPECT_EQ(script.GetPhase(), 0);
        EXPECT_TRUE(window.fades.empty()) << "no fade on the master";
        const auto told = world.Calls("SendToPeer", EGCM_SCRIPT_MESSAGE);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].user, 2u);
        EXPECT_EQ(world.own->GetPosition().x, 100.0f) << "the master's hero stays";
        // Another object's use tells nobody.
        world.network.calls.clear();
        // The same user and the same event, but an object with another name, so the name decides
        // whether a message goes out.
        CInteractableObject* other = places.Interactable(u"Secret_entrance_oda", 320.0f, 300.0f);
        script.OnEvent(kSewerUsed, world.second->id, static_cast<CActor*>(other));
        EXPECT_TRUE(world.Calls("SendToPeer", EGCM_SCRIPT_MESSAGE).empty());
    }
    // User 2's machine: the message takes its own hero back.
    {
        // This world plays the receiving machine, so its own hero stands for user 2's and must
        // move, while the second hero stays at x 150.
        SideQuestWorld world({}, {}, false);
        ChapterTwoPlaces places(world);
        SewerTunnel(places);
        CRecordingCutscene window(*world.battle.Battle());
        CScript_Ch2_Sewer_Cleaner script;
        const auto message = ScriptBlock(SCRIPTTYPE_BATTLE_CH2_SEWER_CLEANER, u"InteractionEvent", {});
        script.OnScriptMessage(message.data(), static_cast<uint32_t>(message.size()));
        // Going back selects the end at (50, 60); the gate leaves this false and leads to (800,
        // 800).
        EXPECT_TRUE(script.GetGoingBack());
        SewerRunPassage(script, window);
        // A teleport is carried out at once.
        EXPECT_EQ(world.own->GetPosition().x, 50.0f);
        EXPECT_EQ(world.own->GetPosition().y, 60.0f);
        EXPECT_EQ(world.second->GetPosition().x, 150.0f) << "only the local hero";
    }
}

TEST(CScript_Ch2_Sewer_Cleaner, TheGateTakesTheLocalHeroThroughAndAMissingEndStillFades)
{
    struct Case
    {
        bool withTunnel;
        bool moved;
    };
    // Without the tunnel's points the hero stays at x 100, but both fades must still run, or the
    // window would be left black.
    for (const Case& c : {Case{true, true}, Case{false, false}})
    {
        SideQuestWorld world;
        ChapterTwoPlaces places(world);
        if (c.withTunnel)
            SewerTunnel(places);
        CRecordingCutscene window(*world.battle.Battle());
        CScript_Ch2_Sewer_Cleaner script;
        script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"Secret_sewer_gate"), nullptr);
        EXPECT_FALSE(script.GetGoingBack());
        // The first fade is asked for within the event itself, before any update.
        ASSERT_EQ(window.fades.size(), 1u);
        EXPECT_EQ(window.fades[0].mode, 1);
        EXPECT_EQ(window.fades[0].durationMs, 500.0f);
        SewerRunPassage(script, window);
        // The passage adds exactly one more fade, the one back in, so the list holds one for each
        // direction.
        ASSERT_EQ(window.fades.size(), 2u);
        EXPECT_EQ(window.fades[1].mode, 3);
        EXPECT_EQ(world.own->GetPosition().x, c.moved ? 800.0f : 100.0f);
        EXPECT_TRUE(script.GetEntranceReset());
        C2ScriptData saved;
        // Saving reports success although the record stays without numbers, so a passage under way
        // is not carried into a save.
        EXPECT_TRUE(script.SaveState(saved));
        EXPECT_EQ(saved.ints.GetCount(), 0) << "nothing is saved";
    }
}
