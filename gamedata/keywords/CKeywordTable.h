#pragma once
// The two-way keyword tables of the data-file enumerations. A table is a
// constant list of {value, keyword} pairs; its keyword function looks a value
// up in that list, its parse function looks a folded keyword up in a parse map
// that is built from the keyword function on first use.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cstddef>
#include <cstdint>
#include <shared_mutex>
#include <span>

struct SKeyword
{
    int32_t value;
    const char16_t* keyword;
};

// The values whose keywords enter a parse map: a range of consecutive values,
// or for bit sets the single bits 1, 2, 4 ... below a limit.
struct SKeywordBuildSequence
{
    int32_t first;
    int32_t last; // inclusive
    bool bits;

    static consteval SKeywordBuildSequence Range(int32_t first, int32_t last) { return {first, last, false}; }
    static consteval SKeywordBuildSequence BitsBelow(int32_t limit) { return {1, limit - 1, true}; }
};

inline constexpr const char16_t* kKeywordUnknown = u"unknown";
inline constexpr const char16_t* kKeywordEmpty = u"";

struct SKeywordTableDef
{
    std::span<const SKeyword> keywords; // strictly ascending values
    const char16_t* defaultText;        // the keyword of every value that has none
    SKeywordBuildSequence build;
    int32_t fallback;                 // the parse result of a text without an entry
    std::span<const SKeyword> extras; // entered after the build sequence

    consteval SKeywordTableDef(std::span<const SKeyword> keywords_, const char16_t* defaultText_,
                               SKeywordBuildSequence build_, int32_t fallback_, std::span<const SKeyword> extras_ = {})
        : keywords(keywords_), defaultText(defaultText_), build(build_), fallback(fallback_), extras(extras_)
    {
        // A table that breaks these rules does not compile.
        for (std::size_t i = 1; i < keywords.size(); ++i)
            if (keywords[i - 1].value >= keywords[i].value)
                throw "keyword values must be strictly ascending";
        if (build.first > build.last || (build.bits && build.first != 1))
            throw "bad build sequence";
    }

    constexpr const char16_t* Keyword(int32_t value) const
    {
        std::size_t lo = 0;
        std::size_t hi = keywords.size();
        while (lo < hi)
        {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (keywords[mid].value < value)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < keywords.size() && keywords[lo].value == value)
            return keywords[lo].keyword;
        return defaultText;
    }
};

// The parse map of one table. Built on the first parse, emptied by Clear and
// built again by the next parse; safe to use from several threads.
class CKeywordParseMap
{
public:
    int32_t Parse(const SKeywordTableDef& table, const C2String& text);
    void Clear();

private:
    void Build(const SKeywordTableDef& table);
    bool Find(const C2String& folded, int32_t& value) const;

    std::shared_mutex m_lock;
    bool m_built = false;
    A2Map<C2String, int32_t> m_map;
};

template <const SKeywordTableDef& TABLE> struct CKeywordTable
{
    static const char16_t* Keyword(int32_t value) { return TABLE.Keyword(value); }
    static C2String KeywordString(int32_t value) { return C2String(TABLE.Keyword(value)); }
    static int32_t Parse(const C2String& text) { return Map().Parse(TABLE, text); }
    static void Clear() { Map().Clear(); }

private:
    // Constructed on first use, so a parse during another file's static
    // initialisation still finds a valid map.
    static CKeywordParseMap& Map()
    {
        static CKeywordParseMap map;
        return map;
    }
};
