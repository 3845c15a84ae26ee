// The village's general events: only the statue guard's interaction sets its
// story data and plays its conversation in the cutscene window, every time.
#include "scripts/chapters/CScript_Misc_Village_General.h"

#include "tests/scripts/chapters/support/VillagePlaces.h"

#include <gtest/gtest.h>

// Raises event 43 for three different owners against one live script, and after each raise checks
// how many conversations the cutscene window has recorded and whether the story data is set. The
// cases share one world, so the counts add up and the order of the rows matters.
TEST(CScript_Misc_Village_General, TheStatueGuardsInteractionPlaysItsConversationOnEveryUse)
{
    SideQuestWorld world;
    VillagePlaces places(world);
    CVillageCutsceneWindow* window = places.Window();
    CCritter* guard = places.Critter(u"Village_guard_statue_cr", 50.0f, 50.0f);
    CCritter* other = places.Critter(u"villager_reszeg", 60.0f, 50.0f);
    // Shares the guard's name, so a script that matched by name alone would fail the second case.
    CInteractableObject* object = places.Interactable(u"Village_guard_statue_cr", 70.0f, 50.0f);
    CScript_Misc_Village_General script;
    const E2Event used = static_cast<E2Event>(43);

    struct Case
    {
        void* owner;
        size_t conversations;
        bool story;
        const char* why;
    };
    // Both wrong owners come first because the story data stays set after the guard's turn and
    // could then no longer show a false match.
    const Case cases[] = {
        {other, 0, false, "another critter"},
        {object, 0, false, "an object of kind 22 of the same name"},
        {guard, 1, true, "the statue guard"},
        {guard, 2, true, "again on the next use"},
    };
    for (const Case& c : cases)
    {
        CEventHandler::RaiseEvent(used, world.second->id, c.owner);
        EXPECT_EQ(window->conversations.size(), c.conversations) << c.why;
        EXPECT_EQ(world.profile->HasStoryData(C2String(u"statue_guard_first_banter_done")), c.story) << c.why;
    }
    EXPECT_EQ(window->conversations.back(), std::make_pair(world.second->id, HashName(u"BNT_statue_guard01")));
    EXPECT_TRUE(script.Update());
}
