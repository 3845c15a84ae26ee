#pragma once
// The bag of the user whose hero set a script off. No machine holds the other
// users' bags: the character form that users send carries their equipment and
// quick items only, and each machine's profile holds only its own hero's
// inventory. So the realm master, which alone tests and takes, counts its own
// hero's items at once and asks any other user's machine:
//   master -> that user alone: SCRIPT_MESSAGE {type id, "InventoryQuery", item hash, unit id}
//   that user -> realm:        SCRIPT_MESSAGE {type id, "InventoryCount", item hash, count}
// One question is pending per (script type, user, item hash). An answer is
// taken only from the asked user's machine and only while its question is
// pending; the count is clamped to [0, kMaxCount]. A question is dropped after
// kAnswerTimeoutMs (real time) or when the user leaves the realm.
//
// Takes go as GIVE_REWARD kind 5 to the hero's user alone (applied on this
// machine when the hero is its own), so that no bystander loses an item.
// A single-player game (no game control) counts and takes in its own profile.
//
// Each script type that asks needs its "InventoryCount" row in
// ScriptMessageWhitelist.cpp, or the answers never reach the master.
#include "foundation/A2Array.h"

#include <cstdint>

class CInventory;
struct SGCM_GiveReward;
class CSoldier;

enum class EActingUserAnswer : int32_t
{
    // Asked; the user's machine has not answered yet. Ask again next update.
    Pending,
    // The count is known (0 included).
    Known,
    // Nobody can tell: this machine is no realm master, the unit is no
    // user's hero, the user left, or the answer did not come in time.
    Unavailable,
};

class CActingUserInventory
{
public:
    static constexpr uint32_t kAnswerTimeoutMs = 5000;
    static constexpr int32_t kMaxCount = 9999;

    // How many items the hero's user holds whose definition id, or the hash of
    // whose lower-cased name, equals itemHash. Call it on every update until
    // it answers something other than Pending; a Known or Unavailable answer
    // also ends the question.
    EActingUserAnswer CountItems(int32_t scriptTypeId, const CSoldier& hero, uint32_t itemHash, int32_t& count);
    // Drops every question of the script type (a script that ends early).
    void Forget(int32_t scriptTypeId);
    // Drops every question.
    void Clear() { m_pending.Clear(); }
    // An "InventoryCount" block from a realm user (sender: its user id). True
    // when it answered a pending question.
    bool OnInventoryCount(uint32_t sender, const uint8_t* block, uint32_t length);
    // Takes amount items of the properties id from the hero's user: GIVE_REWARD
    // {kind 5, amount, {0, propertiesId}} to that user alone. False (nothing
    // sent) when this machine is no realm master or the hero is no user's.
    static bool TakeItems(const CSoldier& hero, uint32_t propertiesId, int32_t amount);
    // A gift to the hero's user alone: the GIVE_REWARD block to that user (the
    // master's own user gets it through its own client row). False (nothing
    // sent) when this machine is no realm master or the hero is no user's.
    static bool GiveToUser(const CSoldier& hero, const SGCM_GiveReward& reward);

    // The item definition the rule above names: the one of that id, else the
    // first whose lower-cased name hashes to itemHash; 0 when none. What a take
    // needs when only a name is known.
    static uint32_t FindItemPropertiesId(uint32_t itemHash);

    int32_t GetPendingCount() const { return m_pending.GetCount(); }

private:
    struct SQuestion
    {
        int32_t scriptTypeId = 0;
        uint32_t userId = 0;
        uint32_t itemHash = 0;
        uint32_t askedAt = 0; // TimeGetTime
        bool answered = false;
        int32_t count = 0;
    };
    int32_t FindQuestion(int32_t scriptTypeId, uint32_t userId, uint32_t itemHash) const;

    A2Array<SQuestion> m_pending;
};

// The count the rule above gives for one inventory, clamped to [0, kMaxCount].
int32_t CountActingUserItems(const CInventory& inventory, uint32_t itemHash);
// A user's machine: answers the realm master's "InventoryQuery" block from
// this machine's profile. False for a block that is no whole query.
bool AnswerInventoryQuery(const uint8_t* block, uint32_t length);
// The running module's routine; null without a main core or module.
CActingUserInventory* FindActingUserInventory();
