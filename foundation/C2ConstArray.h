#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/A2Map.h"
#include "foundation/C2String.h"

// Kind of value a tuning constant holds.
enum E2ConstType : int32_t
{
    E2CT_FLOAT = 0,
    E2CT_TEXT = 1,
    E2CT_HEX = 2,
    E2CT_INT = 3,
};

// Group of a tuning constant; the name of each group is part of its file name.
enum E2ConstGroup : int32_t
{
    E2CG_NOSAVELOAD = 0,
    E2CG_SPELL = 1,
    E2CG_BATTLEAI = 2,
    E2CG_SMAI = 3,
    E2CG_CORE = 4,
    E2CG_PLAYER = 5,
    E2CG_ARMY = 6,
    E2CG_FORM = 7,
    E2CG_UNIT = 8,
    E2CG_SCRIPT = 9,
    E2CG_CAMERA = 10,
    E2CG_ENGINE = 11,
    E2CG_VISUAL = 12,
    E2CG_SOUND = 13,
    E2CG_STRATEGY = 14,
    E2CG_TERRAIN = 15,
    E2CG_VL = 16,
    E2CG_MULTIPLAYER = 17,
    E2CG_OTHER = 18,
    E2CG_ALL = 19, // every group, for C2ConstArray::Save
};

// The process-wide table of numbered tuning constants and switches. All data is static;
// the class is never instantiated. Numbers are read by id without a lock (one array index and one
// relaxed atomic load); texts are immutable once published, so a reader always sees a whole text.
class C2ConstArray
{
public:
    static constexpr int32_t kEntryCount = 4800;
    static constexpr int32_t kMaxTextLength = 199;
    static constexpr int32_t kGroupCount = 19;
    static constexpr const char16_t* kDefaultFile = u"Cfg\\ConstArray\\ConstArray.cfg";

    struct S2ConstEntry
    {
        S2ConstEntry() : text(u"") {}
        // value points to a float or int32 (types 0, 2, 3) or a zero-terminated text (type 1).
        S2ConstEntry(const C2String& name, const void* value, int32_t type, int32_t group);
        S2ConstEntry(const S2ConstEntry& other);
        S2ConstEntry& operator=(const S2ConstEntry& other);
        bool operator==(const S2ConstEntry& other) const;

        C2String name;
        int32_t group = E2CG_OTHER;
        std::atomic<uint32_t> bits{0};     // int32 or float storage
        std::atomic<const char16_t*> text; // text storage, never freed while the process runs
        int32_t type = E2CT_FLOAT;
        std::atomic<bool> lock{false};
    };

    virtual ~C2ConstArray() = default;

    // Registration
    static void RegisterFloat(int32_t id, int32_t group, const char16_t* name, float value);
    static void RegisterInt(int32_t id, int32_t group, const char16_t* name, int32_t value);
    static void RegisterText(int32_t id, int32_t group, const char16_t* name, const char16_t* value);
    static void RegisterHex(int32_t id, int32_t group, const char16_t* name, int32_t value);
    static void RegisterDebugSwitches();
    static void RegisterGameConstants();
    static void Clear();

    // By id
    static float GetFloat(int32_t id)
    {
        return IsValidId(id) ? std::bit_cast<float>(s_aEntries[id].bits.load(std::memory_order_relaxed)) : 0.0f;
    }
    static int32_t GetInt(int32_t id)
    {
        return IsValidId(id) ? static_cast<int32_t>(s_aEntries[id].bits.load(std::memory_order_relaxed)) : 0;
    }
    static const char16_t* GetText(int32_t id);
    static int32_t GetType(int32_t id);
    static C2String GetName(int32_t id);
    static int32_t GetGroup(int32_t id);
    static bool IsLocked(int32_t id);
    // Raised by every change to the table (registration, a setter, a file
    // load, a lock, Clear): a holder that saw one value of it may trust that
    // nothing in the table moved since.
    static uint64_t Revision();
    static void SetFloat(int32_t id, float value);
    static void SetInt(int32_t id, int32_t value);
    static void SetText(int32_t id, const C2String& value);

    // By name (case-sensitive)
    static int32_t IndexOf(const C2String& name);
    static bool Exists(const C2String& name);
    static float GetFloatByName(const C2String& name);
    static int32_t GetIntByName(const C2String& name);
    static const char16_t* GetTextByName(const C2String& name);
    static int32_t GetTypeByName(const C2String& name);
    static void SetFloatByName(const C2String& name, float value);
    static void SetIntByName(const C2String& name, int32_t value);
    static void SetTextByName(const C2String& name, const C2String& value);

    // Files: key/value files of name=value lines, one per group
    static bool Save(const C2String& path, int32_t group);
    static bool SaveAll(const C2String& base = kDefaultFile);
    static bool LoadFromFile(const C2String& path, bool allowChanges);
    static bool LoadAll(const C2String& base = kDefaultFile, bool allowChanges = true);
    static C2String MakeGroupFileName(const C2String& base, int32_t group);
    static int32_t ParseHex(const C2String& text);
    static const char16_t* GetGroupName(int32_t group);

    static bool IsValidId(int32_t id) { return static_cast<uint32_t>(id) < static_cast<uint32_t>(kEntryCount); }

private:
    static void Register(int32_t id, int32_t group, const char16_t* name, int32_t type, uint32_t bits,
                         std::u16string_view text);
    static C2String ValueToText(int32_t id);
    static void GatherGroup(int32_t group, A2Map<C2String, C2String>& out);
    static const char16_t* PublishText(std::u16string_view text);

    static S2ConstEntry s_aEntries[kEntryCount];
};
