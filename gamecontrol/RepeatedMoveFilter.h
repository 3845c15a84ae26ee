#pragma once
// The unit commands not worth a message: a move after a move to the same
// target, or to a point less than 10 units from the last one's. From 50 units
// on a point move must arrive.
#include "gamelogic/battle/SBattleCommand.h"

namespace RepeatedMoveFilter
{
constexpr float kDropMoveDistSq = 100.0f;
constexpr float kReliableMoveDistSq = 2500.0f;

// True where the command only repeats the last one sent and is dropped;
// otherwise a point move after a point move sets reliable by its distance.
inline bool DropsCommand(const SBattleCommand& command, const SBattleCommand& last, bool& reliable)
{
    if (command.Kind != SBattleCommand::KIND_MOVE || last.Kind != SBattleCommand::KIND_MOVE)
        return false;
    if (command.HasTarget())
        return command.Target.id == last.Target.id && command.Target.kind == last.Target.kind;
    if (last.HasTarget())
        return false;
    const float dx = command.Point.x - last.Point.x;
    const float dy = command.Point.y - last.Point.y;
    const float distSq = dx * dx + dy * dy;
    if (distSq < kDropMoveDistSq)
        return true;
    reliable = distSq >= kReliableMoveDistSq;
    return false;
}
} // namespace RepeatedMoveFilter
