#pragma once
// The battle frame's walk over each player's soldiers, kept from frame to
// frame beside the activation timers of the soldiers that sleep. Most
// soldiers of a level sleep, and a sleeper's frame only counts its timer
// down: read side by side here, that costs the frame a subtraction per
// sleeper instead of a visit to each 2 KB soldier.
#include <cstdint>
#include <vector>

class CPlayer;
class CSoldier;

struct SSleeperList
{
    // One player's list of soldiers as of a revision of it (walked as the
    // frame's copy of the list), and for each entry the listed soldier's
    // timer and mark (1: listed; see CSoldier::JoinSleepList).
    struct SWalk
    {
        const CPlayer* player = nullptr;
        uint64_t revision = 0;
        std::vector<CSoldier*> soldiers;
        std::vector<float> timers;
        std::vector<uint8_t> marks;
        bool walked = false;
    };

    SSleeperList() = default;
    SSleeperList(const SSleeperList&) = delete;
    SSleeperList& operator=(const SSleeperList&) = delete;
    ~SSleeperList() { Clear(); }

    // The player's walk, taken anew from its list when the list changed since.
    SWalk& WalkOf(const CPlayer& player);
    // Each walk not walked since the last call is released and dropped (its player may be gone).
    void DropUnwalked();
    // Every listed soldier leaves (each takes its timer back).
    void Release(SWalk& walk);
    void Clear();

    // The leading entries of marks/timers from `from` on that are listed and
    // whose timers stay at or above zero after the step are counted down; the
    // index after them.
    static size_t CountDown(SWalk& walk, size_t from, float step);

    // A soldier deleted while a walk is in progress (by a soldier's frame: a
    // summoner dropping its summon, a script, itself) is cleared from that
    // walk's copy, and the walk passes over the cleared slot. Called by the
    // soldier on its way out, after it has left the list.
    static void ForgetDeleted(const CSoldier* soldier)
    {
        if (s_walking == nullptr)
            return;
        for (CSoldier*& slot : s_walking->soldiers)
            if (slot == soldier)
                slot = nullptr;
    }
    // The walk of the battle frame in progress, if any (one at a time, on the game thread).
    inline static SWalk* s_walking = nullptr;

    std::vector<SWalk> walks;
};
