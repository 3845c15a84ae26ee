// The frame's step of every player's soldiers, over the battle's list of
// sleepers (SSleeperList): listed sleepers are counted down in place, every
// other soldier is visited as before, in the same order.
#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cstring>
#include <utility>

SSleeperList::SWalk& SSleeperList::WalkOf(const CPlayer& player)
{
    SWalk* walk = nullptr;
    for (SWalk& candidate : walks)
        if (candidate.player == &player)
            walk = &candidate;
    if (walk == nullptr)
    {
        walks.emplace_back();
        walk = &walks.back();
        walk->player = &player;
    }
    walk->walked = true;
    // Revisions are never shared, so a player made where a gone one was starts afresh too.
    if (walk->revision != player.GetHeroesRevision())
    {
        Release(*walk);
        const A2Array<CSoldier*>& heroes = player.GetHeroes();
        walk->soldiers.assign(heroes.begin(), heroes.end());
        walk->timers.assign(walk->soldiers.size(), 0.0f);
        walk->marks.assign(walk->soldiers.size(), 0);
        walk->revision = player.GetHeroesRevision();
    }
    return *walk;
}

void SSleeperList::DropUnwalked()
{
    size_t kept = 0;
    for (size_t i = 0; i < walks.size(); ++i)
    {
        if (!walks[i].walked)
        {
            Release(walks[i]);
            continue;
        }
        walks[i].walked = false;
        if (kept != i)
            walks[kept] = std::move(walks[i]); // the buffers move with it: listed soldiers keep their places
        ++kept;
    }
    walks.resize(kept);
}

void SSleeperList::Release(SWalk& walk)
{
    for (size_t i = 0; i < walk.marks.size(); ++i)
        if (walk.marks[i] != 0)
            walk.soldiers[i]->LeaveSleepList();
}

void SSleeperList::Clear()
{
    for (SWalk& walk : walks)
        Release(walk);
    walks.clear();
}

size_t SSleeperList::CountDown(SWalk& walk, size_t from, float step)
{
    float* timers = walk.timers.data();
    const uint8_t* marks = walk.marks.data();
    const size_t count = walk.marks.size();
    size_t i = from;
    // Sixteen at a time while sixteen in a row are listed and none of them
    // runs out; each lane is the single step's subtraction and test.
    using V4 = float __attribute__((vector_size(16)));
    using M4 = int32_t __attribute__((vector_size(16)));
    constexpr size_t kBlock = 16;
    constexpr uint64_t kAllListed = 0x0101010101010101ull;
    const V4 by = {step, step, step, step};
    const V4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    while (i + kBlock <= count)
    {
        uint64_t listed[2] = {};
        std::memcpy(listed, marks + i, sizeof(listed));
        if (listed[0] != kAllListed || listed[1] != kAllListed)
            break;
        V4 left[4];
        std::memcpy(left, timers + i, sizeof(left));
        M4 out = {0, 0, 0, 0};
        for (V4& lane : left)
        {
            lane -= by;
            out |= lane < zero;
        }
        if ((out[0] | out[1] | out[2] | out[3]) != 0)
        {
            // The ones before the first that runs out are counted down.
            float stepped[kBlock];
            std::memcpy(stepped, left, sizeof(stepped));
            size_t k = 0;
            while (!(stepped[k] < 0.0f))
                ++k;
            std::memcpy(timers + i, stepped, k * sizeof(float));
            return i + k;
        }
        std::memcpy(timers + i, left, sizeof(left));
        i += kBlock;
    }
    for (; i < count && marks[i] != 0; ++i)
    {
        const float left = timers[i] - step;
        if (left < 0.0f)
            break;
        timers[i] = left;
    }
    return i;
}

void CGLBattleCore::UpdateSoldiers(CEntityManager& entities, float step)
{
    for (auto& playerEntry : entities.m_Players)
    {
        // The walk is the frame's copy of the list: a soldier may leave the list while it updates.
        SSleeperList::SWalk& walk = m_Sleepers.WalkOf(*playerEntry.second);
        const size_t count = walk.soldiers.size();
        size_t i = 0;
        while (i < count)
        {
            if (walk.marks[i] != 0)
            {
                // From here to the next soldier visited no other code runs, so
                // what a listed sleeper's frame depends on beyond itself (the step,
                // the host, the kills waiting) is the same for the whole run. A
                // listed soldier is asleep, a plain soldier, not time-stopped and
                // not of a hero type: any change of these took it out.
                if (!m_PendingKillIds.IsEmpty())
                    walk.soldiers[i]->LeaveSleepList();
                else
                {
                    const CClientGameControl* control = CMainCore::FindGameControl();
                    const bool counted = step != 0.0f && control != nullptr && control->GetLocalRealm() != nullptr;
                    if (!counted)
                    {
                        // Its frame does nothing.
                        ++i;
                        continue;
                    }
                    i = SSleeperList::CountDown(walk, i, step);
                    if (i == count || walk.marks[i] == 0)
                        continue;
                    // Its timer runs out: its own frame takes over from the timer it
                    // had (SleepsThroughFrame, which would answer no, is passed over).
                    CSoldier* waking = walk.soldiers[i];
                    waking->LeaveSleepList();
                    waking->Update(step);
                    if (waking->CanJoinSleepList(step))
                        waking->JoinSleepList(&walk.timers[i], &walk.marks[i]);
                    ++i;
                    continue;
                }
            }
            CSoldier* soldier = walk.soldiers[i];
            const int32_t index =
                m_PendingKillIds.IsEmpty() ? -1 : m_PendingKillIds.Find(static_cast<int32_t>(soldier->id));
            if (index >= 0)
            {
                soldier->Die(nullptr, kPendingKillDeathKind);
                m_PendingKillIds.RemoveAt(index);
            }
            if (!soldier->SleepsThroughFrame(step))
                soldier->Update(step);
            // Asleep after its frame: the next ones are its timer's, until something wakes it.
            if (soldier->CanJoinSleepList(step))
                soldier->JoinSleepList(&walk.timers[i], &walk.marks[i]);
            ++i;
        }
    }
    m_Sleepers.DropUnwalked();
}
