/*
 * Tests of an event system whose registry and queue of delayed events are static, and so shared by
 * all handlers. RaiseEvent calls the registered handlers at once. The Post functions queue an
 * event with a delay, which UpdateDelayedEvents counts down and then delivers. Recorder handlers
 * write each call into one log, so comparing the log checks order, event and parameter together;
 * their actions change the registry or queue in the middle of a delivery.
 */
#include "foundation/CEventHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr E2Event kGold = static_cast<E2Event>(6);
constexpr E2Event kRemoved = static_cast<E2Event>(25);

// Records what it receives into a shared log; an optional action runs on each call.
struct Recorder : CEventHandler
{
    std::string name;
    std::vector<std::string>* log;
    bool enabled = true;
    std::function<void(E2Event)> action;

    Recorder(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void OnEvent(E2Event event, uint64_t parameter, void*) override
    {
        // Logged before the action runs, so a handler's own entry comes ahead of those from
        // deliveries nested in it. Event 6 with parameter 7 sent to b reads "b:6:7".
        log->push_back(name + ":" + std::to_string(event) + ":" + std::to_string(parameter));
        if (action)
            action(event);
    }
    bool IsEventEnabled() override { return enabled; }
};

class CEventHandlerTest : public ::testing::Test
{
protected:
    // Registrations and queued events outlive a single test, so the state is cleared on both sides
    // of each one.
    void SetUp() override { CEventHandler::ClearAll(); }
    void TearDown() override { CEventHandler::ClearAll(); }
    std::vector<std::string> log;
};
} // namespace

TEST_F(CEventHandlerTest, DeliversInRegistrationOrderToEnabledHandlers)
{
    Recorder a("a", &log), b("b", &log);
    auto c = std::make_unique<Recorder>("c", &log);
    CEventHandler::Register(&b, kGold);
    CEventHandler::Register(&a, kGold);
    CEventHandler::Register(c.get(), kGold);
    CEventHandler::Register(&b, kGold); // twice: called twice
    CEventHandler::Register(&a, kRemoved);
    // A disabled handler is skipped but keeps its registration and its place, as the second
    // RaiseEvent shows.
    a.enabled = false;
    CEventHandler::RaiseEvent(kGold, 7);
    EXPECT_EQ(log, (std::vector<std::string>{"b:6:7", "c:6:7", "b:6:7"}));

    log.clear();
    a.enabled = true;
    c.reset(); // destruction ends its registrations
    // One call removes both registrations of b: it is missing from the second log altogether.
    CEventHandler::Unregister(&b, kGold);
    // Unregistering from an event the handler was not registered for has no effect.
    CEventHandler::Unregister(&b, static_cast<E2Event>(99));
    CEventHandler::RaiseEvent(kGold, 1);
    CEventHandler::RaiseEvent(static_cast<E2Event>(77)); // nobody registered
    EXPECT_EQ(log, (std::vector<std::string>{"a:6:1"}));
}

TEST_F(CEventHandlerTest, DeliveryUsesTheListAsItWasAtItsStart)
{
    Recorder first("first", &log), late("late", &log), leaving("leaving", &log);
    // Changes the list while it is being delivered: late has to wait for the next event, and
    // leaving still gets this one.
    first.action = [&](E2Event) {
        CEventHandler::Register(&late, kGold);
        CEventHandler::Unregister(&leaving, kGold);
    };
    CEventHandler::Register(&first, kGold);
    CEventHandler::Register(&leaving, kGold);
    CEventHandler::RaiseEvent(kGold);
    EXPECT_EQ(log, (std::vector<std::string>{"first:6:0", "leaving:6:0"}));
    log.clear();
    // Otherwise the second delivery would register late once more.
    first.action = nullptr;
    CEventHandler::RaiseEvent(kGold);
    EXPECT_EQ(log, (std::vector<std::string>{"first:6:0", "late:6:0"}));
}

TEST_F(CEventHandlerTest, HandlerDestroyedDuringDeliveryIsNotCalled)
{
    Recorder killer("killer", &log);
    auto victim = std::make_unique<Recorder>("victim", &log);
    Recorder last("last", &log);
    killer.action = [&](E2Event event) {
        if (event == kGold)
        {
            CEventHandler::RaiseEvent(kRemoved); // nested delivery runs to its end first
            // Unlike a handler that merely unregisters, a destroyed one must drop out of the
            // delivery already running, since its pointer no longer leads to an object.
            victim.reset();
        }
    };
    CEventHandler::Register(&killer, kGold);
    CEventHandler::Register(victim.get(), kGold);
    CEventHandler::Register(&last, kGold);
    CEventHandler::Register(&last, kRemoved);
    CEventHandler::RaiseEvent(kGold);
    EXPECT_EQ(log, (std::vector<std::string>{"killer:6:0", "last:25:0", "last:6:0"}));
}

TEST_F(CEventHandlerTest, QueuedEventsAreDeliveredOnTheUpdateTheirDelayImplies)
{
    struct Case
    {
        float delay;
        int update; // the 16 ms update that delivers it
    };
    // 2000 - 125 x 16 = 0 is not below 0: one more update counts it below.
    const Case cases[] = {{-1.0f, 1}, {0.0f, 2}, {15.0f, 2}, {16.0f, 3}, {2000.0f, 127}};
    for (const Case& c : cases)
    {
        CEventHandler::ClearAll();
        log.clear();
        Recorder r("r", &log);
        CEventHandler::Register(&r, kGold);
        CEventHandler::PostDelayedEvent(kGold, c.delay, 3);
        int deliveredAt = 0;
        // The limit of 200 lies above the longest case, 127, and ends the loop if the event is
        // never delivered.
        for (int update = 1; update <= 200 && deliveredAt == 0; ++update)
        {
            CEventHandler::UpdateDelayedEvents(16.0f);
            if (!log.empty())
                deliveredAt = update;
        }
        EXPECT_EQ(deliveredAt, c.update) << "delay " << c.delay;
        EXPECT_EQ(log.size(), 1u);
        EXPECT_TRUE(CEventHandler::DelayedEvents().IsEmpty());
    }
}

TEST_F(CEventHandlerTest, RepeatedPostsQueueOnce)
{
    Recorder r("r", &log);
    CEventHandler::Register(&r, kGold);
    auto* entry = CEventHandler::PostEvent(kGold, 1);
    // A post equal in event, parameter and delay returns the entry already queued, so the pointers
    // match.
    EXPECT_EQ(CEventHandler::PostEvent(kGold, 1), entry);
    EXPECT_EQ(CEventHandler::PostEvent(kGold, 1), entry);
    CEventHandler::PostEvent(kGold, 2);         // another parameter
    CEventHandler::PostEventDeferred(kGold, 1); // another delay
    EXPECT_EQ(CEventHandler::DelayedEvents().GetCount(), 3);
    CEventHandler::UpdateDelayedEvents(16.0f);
    // The deferred post is still missing here: its delay was not below 0 when this update reached
    // it.
    EXPECT_EQ(log, (std::vector<std::string>{"r:6:1", "r:6:2"}));
    // The deferred one has been counted down to -16 and no longer stops a new post.
    CEventHandler::PostEvent(kGold, 1);
    EXPECT_EQ(CEventHandler::DelayedEvents().GetCount(), 2);
}

TEST_F(CEventHandlerTest, PostsFromHandlersDuringAnUpdate)
{
    Recorder r("r", &log);
    r.action = [&](E2Event event) {
        // Without this check the kRemoved delivery would post again as well.
        if (event == kGold)
        {
            CEventHandler::PostEvent(kGold);                  // itself, still queued: a duplicate
            CEventHandler::PostEvent(kRemoved);               // reached by the same walk
            CEventHandler::PostDelayedEvent(kRemoved, 10.0f); // counted down at once
        }
    };
    CEventHandler::Register(&r, kGold);
    CEventHandler::Register(&r, kRemoved);
    CEventHandler::PostEvent(kGold);
    CEventHandler::UpdateDelayedEvents(16.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"r:6:0", "r:25:0"}));
    ASSERT_EQ(CEventHandler::DelayedEvents().GetCount(), 1);
    // 10 - 16 = -6: the entry was added during the walk and still counted down by it. Being below
    // 0, it goes out on the next update, as the third log line.
    EXPECT_EQ(CEventHandler::DelayedEvents().begin()->second, -6.0f);
    CEventHandler::UpdateDelayedEvents(16.0f);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(CEventHandlerTest, ClearAllFromAHandlerEndsTheUpdate)
{
    Recorder r("r", &log);
    // Empties the registry and the queue while the update is still walking that queue, so the walk
    // can't rely on its current entry after a handler returns. The event with parameter 2 is
    // dropped undelivered.
    r.action = [](E2Event) { CEventHandler::ClearAll(); };
    CEventHandler::Register(&r, kGold);
    CEventHandler::PostEvent(kGold, 1);
    CEventHandler::PostEvent(kGold, 2);
    CEventHandler::UpdateDelayedEvents(16.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"r:6:1"}));
    EXPECT_TRUE(CEventHandler::DelayedEvents().IsEmpty());
    EXPECT_TRUE(CEventHandler::Registry().IsEmpty());
}
