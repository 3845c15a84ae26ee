#pragma once
// A group of computer-driven soldiers that fight together (holder kind 2):
// members answer each other's calls for help, share threat, turn alert
// together and appear together. The entity registry owns the squads, names
// them and adds their members.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/CIDHolder.h"

#include <cstdint>

class CSoldier;

class CAISquad : public CIDHolder
{
public:
    CAISquad();
    // The listed units that are here, alive and have an AI join (leaving their
    // former squads); the others are dropped.
    explicit CAISquad(const A2Array<uint32_t>& unitIds);
    CAISquad(const CAISquad&) = delete;
    CAISquad& operator=(const CAISquad&) = delete;
    ~CAISquad() override = default;

    // One frame of the squad, dt in seconds; force makes the full pass at once.
    void Update(float dt, bool force);
    // A living unit with an AI joins once and takes this squad's id, leaving
    // the squad it was in.
    void AddSoldier(uint32_t soldierId);
    // Takes a living member that has an AI out of the squad and clears its squad id.
    void RemoveSoldier(uint32_t soldierId);
    // Calls the members near the caller to fight the enemy.
    void HelpAgainst(CSoldier* caller, CSoldier* enemy);
    // Every other living member with an AI adds the threat toward the attacker.
    void DistributeThreat(CSoldier* source, CSoldier* attacker, float amount);
    // Hidden members become visible within a second.
    void Appear();
    // Heroes left the map: the next update recomputes the alert from scratch.
    void CalmDown(const A2Array<uint32_t>& heroIds);
    // Before the map's state is captured: when no listed member lives any
    // more, the full pass runs now and raises the squad's end (game event 40),
    // which a capture without the dead members could no longer raise.
    void EndIfGone();
    // A squad loaded without members (an older save kept it after its last
    // member's death) raises its end once, at its first update.
    void SetEndPending() { endPending = true; }

    const A2Array<uint32_t>& GetMembers() const { return members; }
    const C2String& GetName() const { return name; }
    void SetName(const C2String& text) { name = text; }
    int32_t GetAlert() const { return alert; }
    float GetBanterTimer() const { return banterTimer; }
    void SetBanterTimer(float seconds) { banterTimer = seconds; }
    // TimeGetTime milliseconds of the squad's last use of the skill; false when never used.
    bool GetSkillTime(uint32_t skillId, uint32_t& time) const;
    void SetSkillTime(uint32_t skillId, uint32_t time) { skillTimes.Set(skillId, time); }

protected:
    A2Array<uint32_t> members; // unit ids
    int32_t alert = 1;         // 1 calm, 2 some member fights a targetable unit
    // Starts high so that the first update makes its full pass at once.
    float updateTime = 1000.0f;
    float banterTimer = 0.0f;
    C2String name;
    A2Map<uint32_t, uint32_t> skillTimes; // skill id -> TimeGetTime milliseconds
    bool endPending = false;
};
