// The frame's step of every player's soldiers, over the battle's list of
// sleepers (SSleeperList): listed sleepers are counted down in place, every
// other soldier is visited as before, in the same order.
#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <bit>
#include <cstring>
#include <xmmintrin.h>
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

namespace
{
using V4 = float __attribute__((vector_size(16)));
using M4 = int32_t __attribute__((vector_size(16)));
constexpr size_t kBlock = 16;

// A bit per lane that is set, lowest lane first.
uint32_t LaneBits(M4 lanes)
{
    return static_cast<uint32_t>(_mm_movemask_ps(reinterpret_cast<__m128>(lanes)));
}

// Of a timer block counted down to `left` from `was`, the lanes before
// `first` (the first that ran out) take the new value.
V4 KeepBefore(V4 left, V4 was, int32_t base, int32_t first)
{
    const M4 lane = M4{base, base + 1, base + 2, base + 3};
    return lane < M4{first, first, first, first} ? left : was;
}

// The soldier of the next listed timer of the run from `from` on that runs
// out at the step is asked for, so that its check's reads overlap the current
// one's (most sleepers of a run stay asleep between two that wake).
void PrefetchNextRunningOut(const SSleeperList::SWalk& walk, size_t from, float step)
{
    const size_t count = walk.marks.size();
    for (size_t j = from; j < count && walk.marks[j] != 0; ++j)
        if (walk.timers[j] - step < 0.0f)
        {
            walk.soldiers[j]->PrefetchActivationCheck();
            return;
        }
}
} // namespace

namespace
{
// Marks the walk as the one in progress while it lives (and restores the one before).
class SWalkInProgress
{
public:
    explicit SWalkInProgress(SSleeperList::SWalk& walk) : m_Previous(SSleeperList::s_walking)
    {
        SSleeperList::s_walking = &walk;
    }
    ~SWalkInProgress() { SSleeperList::s_walking = m_Previous; }
    SWalkInProgress(const SWalkInProgress&) = delete;
    SWalkInProgress& operator=(const SWalkInProgress&) = delete;

private:
    SSleeperList::SWalk* m_Previous;
};
} // namespace

size_t SSleeperList::CountDown(SWalk& walk, size_t from, float step)
{
    float* timers = walk.timers.data();
    const uint8_t* marks = walk.marks.data();
    const size_t count = walk.marks.size();
    size_t i = from;
    // Sixteen at a time while sixteen in a row are listed, each lane the
    // single step's subtraction and test; a block with an unlisted entry is
    // left to the single steps below.
    constexpr uint64_t kAllListed = 0x0101010101010101ull;
    const V4 by = {step, step, step, step};
    const V4 zero = {0.0f, 0.0f, 0.0f, 0.0f};
    for (; i + kBlock <= count; i += kBlock)
    {
        uint64_t listed[2];
        std::memcpy(listed, marks + i, sizeof(listed));
        if ((listed[0] ^ kAllListed) != 0 || (listed[1] ^ kAllListed) != 0)
            break;
        float* block = timers + i;
        V4 wasA, wasB, wasC, wasD;
        std::memcpy(&wasA, block, sizeof(wasA));
        std::memcpy(&wasB, block + 4, sizeof(wasB));
        std::memcpy(&wasC, block + 8, sizeof(wasC));
        std::memcpy(&wasD, block + 12, sizeof(wasD));
        V4 a = wasA - by;
        V4 b = wasB - by;
        V4 c = wasC - by;
        V4 d = wasD - by;
        const uint32_t out =
            LaneBits(a < zero) | LaneBits(b < zero) << 4 | LaneBits(c < zero) << 8 | LaneBits(d < zero) << 12;
        if (out != 0)
        {
            // Found without a branch per lane: a sleeper wakes rarely enough
            // that such a branch would be mispredicted each time.
            const int32_t first = std::countr_zero(out);
            a = KeepBefore(a, wasA, 0, first);
            b = KeepBefore(b, wasB, 4, first);
            c = KeepBefore(c, wasC, 8, first);
            d = KeepBefore(d, wasD, 12, first);
            i += static_cast<size_t>(first);
        }
        std::memcpy(block, &a, sizeof(a));
        std::memcpy(block + 4, &b, sizeof(b));
        std::memcpy(block + 8, &c, sizeof(c));
        std::memcpy(block + 12, &d, sizeof(d));
        if (out != 0)
            return i;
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
        // A soldier deleted by a frame of the walk clears its slot in it.
        SWalkInProgress inProgress(walk);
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
                    const CSoldier::SActivationContext context = CSoldier::GetActivationContext();
                    while (i < count && walk.marks[i] != 0)
                    {
                        PrefetchNextRunningOut(walk, i + 1, step);
                        // Its timer runs out: its activation check, and its frame if that
                        // wakes it (SleepsThroughFrame, which would answer no, is passed
                        // over). A check that leaves it asleep changes nothing the run
                        // depends on, so the run goes on.
                        CSoldier* waking = walk.soldiers[i];
                        if (!waking->UpdateListedSleeper(step, context))
                        {
                            if (walk.soldiers[i] != nullptr && waking->CanJoinSleepList(step))
                                waking->JoinSleepList(&walk.timers[i], &walk.marks[i]);
                            ++i;
                            break;
                        }
                        i = SSleeperList::CountDown(walk, i + 1, step);
                    }
                    continue;
                }
            }
            CSoldier* soldier = walk.soldiers[i];
            if (soldier == nullptr)
            {
                // Deleted by an earlier frame of this walk.
                ++i;
                continue;
            }
            const int32_t index =
                m_PendingKillIds.IsEmpty() ? -1 : m_PendingKillIds.Find(static_cast<int32_t>(soldier->id));
            if (index >= 0)
            {
                soldier->Die(nullptr, kPendingKillDeathKind);
                m_PendingKillIds.RemoveAt(index);
            }
            if (walk.soldiers[i] != nullptr && !soldier->SleepsThroughFrame(step))
                soldier->UpdateFrame(step);
            // Asleep after its frame: the next ones are its timer's, until something wakes it.
            // (Unless its death or its frame deleted it.)
            if (walk.soldiers[i] != nullptr && soldier->CanJoinSleepList(step))
                soldier->JoinSleepList(&walk.timers[i], &walk.marks[i]);
            ++i;
        }
    }
    m_Sleepers.DropUnwalked();
}
