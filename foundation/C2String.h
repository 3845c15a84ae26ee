#pragma once
// The engine's one text type: UTF-16 code units with a length, a capacity that
// grows by at least a fixed step and never shrinks, and a narrow copy made on
// request. Units are handled one by one (no surrogate pairs, no combining
// characters); case rules touch only the ASCII letters; the order is that of
// the unsigned code units.
#include "foundation/A2Array.h"
#include "foundation/ConversionBuffers.h"
#include "platform/TextFormat.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class C2Archive;

class C2String
{
public:
    C2String();
    explicit C2String(char16_t unit);
    C2String(const C2String& other);
    // Takes the other's block; the other is left an empty string.
    C2String(C2String&& other) noexcept;
    C2String(const char16_t* text);
    C2String(const char* text);
    ~C2String();

    // Releases both blocks early, for process-wide strings freed before exit.
    // The string is not used again afterwards.
    void Free();

    const char16_t* GetBuffer() const { return m_pText; }
    int32_t GetLength() const { return m_nLength; }
    // The units the block holds besides the terminator.
    int32_t GetCapacity() const { return HasOwnBlock() ? m_nCapacity : 1; }
    char16_t GetAt(int32_t index) const;
    void SetAt(int32_t index, char16_t unit);

    // Assignment. A length of -1 means up to the terminator.
    void Assign(const char16_t* text, int32_t length = -1);
    // A new string assigned from the text as Assign does it.
    static C2String FromUnits(const char16_t* text, int32_t length);
    void Assign(const C2String& other);
    void AssignChar(char16_t unit);
    void AssignNarrow(const char* text);
    void AssignNarrowChar(char narrow);
    C2String& operator=(const C2String& other);
    // Takes the other's block when it is at least as large as this one's (the
    // capacity never shrinks), else copies into this one's; either way the
    // other is left an empty string and this one holds what an assignment
    // from it gives.
    C2String& operator=(C2String&& other) noexcept;
    const char16_t* operator=(const char16_t* text);
    C2String& operator=(char16_t unit);
    const char16_t* operator=(const char* text);
    C2String& operator=(char narrow);
    // Exchanges the two texts with their blocks: a text just built moves into
    // its place without a copy.
    void Swap(C2String& other) noexcept;

    // Appending. A length of -1 means up to the terminator.
    void Append(const char16_t* text, int32_t length = -1);
    void Append(const C2String& other);
    void AppendChar(char16_t unit);
    void AppendNarrow(const char* text);
    void AppendNarrowChar(char narrow);
    C2String& operator+=(const C2String& other);
    const char16_t* operator+=(const char16_t* text);
    C2String& operator+=(char16_t unit);
    const char16_t* operator+=(const char* text);
    C2String& operator+=(char narrow);
    void Clear();

    // Concatenation: a new string, the left operand up to its first zero unit
    // followed by the right one.
    static C2String Concat(const C2String& left, char16_t right);
    static C2String Concat(const C2String& left, const C2String& right);
    static C2String Concat(const C2String& left, const char16_t* right);
    static C2String Concat(const C2String& left, char right);
    static C2String Concat(const C2String& left, const char* right);
    static C2String Concat(const char16_t* left, const C2String& right);
    static C2String Concat(char16_t left, const C2String& right);

    // Case-sensitive comparisons by unsigned units; a proper prefix is smaller.
    int32_t Compare(const char16_t* text) const;
    int32_t Compare(const C2String& other) const;
    // The difference of the first differing units after ASCII lower-casing.
    int32_t CompareNoCase(const char16_t* text) const;
    int32_t CompareNoCase(const C2String& other) const;
    bool Equals(const char16_t* text) const { return Compare(text) == 0; }
    bool Equals(const C2String& other) const { return Compare(other) == 0; }
    bool Differs(const char16_t* text) const { return Compare(text) != 0; }
    bool Differs(const C2String& other) const { return Compare(other) != 0; }
    bool EqualsNoCase(const char16_t* text) const { return CompareNoCase(text) == 0; }
    bool EqualsNoCase(const C2String& other) const { return CompareNoCase(other) == 0; }
    // The order of every map and sorted array keyed by C2String.
    bool Less(const char16_t* text) const { return Compare(text) < 0; }
    bool Less(const C2String& other) const { return Compare(other) < 0; }
    bool Greater(const char16_t* text) const { return Compare(text) > 0; }
    bool Greater(const C2String& other) const { return Compare(other) > 0; }
    bool LessOrEqual(const char16_t* text) const { return Compare(text) <= 0; }
    bool LessOrEqual(const C2String& other) const { return Compare(other) <= 0; }
    bool GreaterOrEqual(const char16_t* text) const { return Compare(text) >= 0; }
    bool GreaterOrEqual(const C2String& other) const { return Compare(other) >= 0; }
    // The less-than with which lists of names are sorted for display.
    static bool LessNoCase(const C2String& a, const C2String& b) { return a.CompareNoCase(b) < 0; }
    static bool GreaterNoCase(const C2String& a, const C2String& b) { return a.CompareNoCase(b) > 0; }
    bool StartsWith(const C2String& prefix, bool caseSensitive) const;

    bool operator==(const char16_t* text) const { return Equals(text); }
    bool operator==(const C2String& other) const { return Equals(other); }
    bool operator!=(const char16_t* text) const { return Differs(text); }
    bool operator!=(const C2String& other) const { return Differs(other); }
    bool operator<(const char16_t* text) const { return Less(text); }
    bool operator<(const C2String& other) const { return Less(other); }
    bool operator>(const char16_t* text) const { return Greater(text); }
    bool operator>(const C2String& other) const { return Greater(other); }
    bool operator<=(const char16_t* text) const { return LessOrEqual(text); }
    bool operator<=(const C2String& other) const { return LessOrEqual(other); }
    bool operator>=(const char16_t* text) const { return GreaterOrEqual(text); }
    bool operator>=(const C2String& other) const { return GreaterOrEqual(other); }

    // Search; -1 means not found.
    int32_t Find(char16_t unit, int32_t start = 0) const;
    int32_t Find(const char16_t* text, int32_t start = 0) const;
    int32_t Find(const C2String& text, int32_t start = 0) const;
    static int32_t FindInText(const char16_t* textToSearchIn, const char16_t* textToFind, int32_t start = 0);
    int32_t FindNoCase(const char16_t* text, int32_t start = 0) const;
    int32_t FindNoCase(const C2String& text, int32_t start = 0) const;
    int32_t FindOneOf(const char16_t* set) const;
    int32_t FindOneOf(const C2String& set) const;
    int32_t FindFirstNotOf(const char16_t* set) const;
    int32_t FindFirstNotOf(const C2String& set) const;
    int32_t ReverseFind(char16_t unit) const;
    int32_t ReverseFind(const char16_t* text) const;
    int32_t ReverseFind(const C2String& text) const;
    // The position just behind the last unit that is in the set.
    int32_t ReverseFindOneOf(const char16_t* set) const;
    int32_t ReverseFindOneOf(const C2String& set) const;

    // Changes in place.
    int32_t ReplaceChar(char16_t oldUnit, char16_t newUnit, int32_t maximum = -1);
    int32_t Replace(const char16_t* oldText, const char16_t* newText, int32_t maximum = -1);
    int32_t Replace(const C2String& oldText, const C2String& newText, int32_t maximum = -1);
    int32_t Remove(const char16_t* text);
    int32_t Remove(const C2String& text);
    int32_t Remove(char16_t unit);
    int32_t Insert(int32_t index, const char16_t* text);
    int32_t Insert(int32_t index, const C2String& text);
    int32_t Insert(int32_t index, char16_t unit);
    int32_t Delete(int32_t index, int32_t count);
    void Truncate(int32_t n);
    void KeepRight(int32_t n);
    void KeepMid(int32_t start, int32_t count = -1);
    C2String& Trim();
    C2String& MakeLower();
    C2String& MakeUpper();
    C2String& MakeReverse();

    // printf-style formatting with the original platform's rules (%s wide
    // text, %S narrow text, %c one unit, %I64d 64-bit); see platform/TextFormat.h.
    // Returns the number of units written; a rejected format empties the
    // string and returns -1.
    template <class... Args> int32_t Format(const char16_t* format, const Args&... args)
    {
        const platform::FormatArg list[] = {MakeFormatArg(args)..., platform::FormatArg{}};
        return FormatArgs(format, list, sizeof...(Args));
    }
    int32_t FormatArgs(const char16_t* format, const platform::FormatArg* args, size_t count);

    // Substrings and copies.
    C2String Left(int32_t n) const;
    C2String Right(int32_t n) const;
    C2String Mid(int32_t start, int32_t count = -1) const;
    static void AssignMid(C2String& target, const char16_t* text, int32_t start, int32_t count = -1);
    C2String ToLower() const;
    C2String ToUpper() const;
    template <class... Args> static C2String FromFormat(const char16_t* format, const Args&... args)
    {
        C2String result;
        result.Format(format, args...);
        return result;
    }

    // Splitting at the first occurrence of the unit; without one, before is
    // the whole string and after is empty.
    void SplitAt(char16_t unit, C2String& before, C2String* after = nullptr) const;
    // Replaces the array's contents by the parts of the range between the
    // separators, leaving out empty parts unless keepEmpty is set. A count of
    // -1 runs to the end.
    void Split(A2Array<C2String>& out, char16_t separator, bool keepEmpty, int32_t start = 0, int32_t count = -1) const;
    // The string becomes the texts in order with the separator between each two.
    void Join(const A2Array<C2String>& parts, char16_t separator);

    // Narrow text (ISO 8859-1). The copy belongs to the string and lives until
    // the next GetNarrow or the string's end; a unit above U+00FF ends it.
    const char* GetNarrow();
    // A new wide copy that the caller releases with delete[]; null for null.
    static char16_t* NarrowToWide(const char* text);
    static char16_t CharToWide(char narrow) { return static_cast<unsigned char>(narrow); }

    // The archive form: int32 length, then the units and a zero unit in string
    // mode 1, else the narrowed bytes and a zero byte. Serialize stores or loads
    // by the archive's direction; SaveIfStoring does nothing while loading.
    void Serialize(C2Archive& archive);
    void SaveIfStoring(C2Archive& archive) const;
    void Save(C2Archive& archive) const;
    void Load(C2Archive& archive);

    // Whether the whole string matches the pattern: '*' any run of units (also
    // none), '?' any one unit, everything else itself, case-sensitively.
    bool WildcardMatch(const char16_t* pattern) const;
    // Makes the string the working directory the file layer resolves against;
    // false when it names no folder.
    bool SetAsCurrentDirectory() const;

private:
    // A new string of exactly these units, with the capacity an assignment to
    // a new string gives.
    C2String(const char16_t* units, int32_t length);

    static platform::FormatArg MakeFormatArg(const C2String& text) { return platform::ToFormatArg(text.m_pText); }
    template <class T> static platform::FormatArg MakeFormatArg(const T& value) { return platform::ToFormatArg(value); }

    // The text of every empty string that has not needed a block yet: making,
    // copying and clearing an empty string allocates nothing. It reads as a
    // block of capacity 1 and is never written; the first unit stored takes a
    // block of its own. Until then m_nCapacity is -1, so that every check of
    // room (even for no units at all) sends the store to the slow path, and
    // the hot paths need no test of their own.
    static const char16_t* EmptyUnits() { return &s_noUnits; }
    bool HasOwnBlock() const { return m_nCapacity >= 0; }
    void MakeEmpty();
    static const char16_t s_noUnits;
    // The growth step of a new string.
    static constexpr int32_t kGrowthStep = 8;

    void InitUnits(const char16_t* units, int32_t length);
    // Growth that keeps the text, for appending and inserting up to n units.
    void GrowKeeping(int32_t n);
    // Growth for an assignment of n units: the old text is not kept. Text
    // blocks come from the C heap (growth uses realloc), so code outside
    // C2String.cpp replaces the block only through these two.
    void GrowDiscarding(int32_t n);
    int32_t NextCapacity(int32_t n) const;
    void AppendWidened(const char* text);

    char16_t* m_pText = nullptr;
    int32_t m_nLength = 0;
    int32_t m_nCapacity = 0;
    int32_t m_nGrowthStep = kGrowthStep;
    char* m_pNarrow = nullptr;
};

C2String operator+(const C2String& left, char16_t right);
C2String operator+(const C2String& left, const C2String& right);
C2String operator+(const C2String& left, const char16_t* right);
C2String operator+(const C2String& left, char right);
C2String operator+(const C2String& left, const char* right);
C2String operator+(const char16_t* left, const C2String& right);
C2String operator+(char16_t left, const C2String& right);

// The units of a string, never null: a string without a block reads as empty,
// for the C-style readers and views that need a pointer.
inline const char16_t* UnitsOf(const C2String& text)
{
    return text.GetBuffer() != nullptr ? text.GetBuffer() : u"";
}

inline std::u16string_view ViewOf(const C2String& text)
{
    return std::u16string_view(UnitsOf(text), static_cast<size_t>(text.GetLength()));
}

// A text given as up to three pieces one after another, each read up to its
// first zero unit, as the concatenation of them would read: a map can be
// searched by it without building the joined string.
class C2TextParts
{
public:
    C2TextParts(const char16_t* text) : m_parts{Units(text), u"", u""} {}
    C2TextParts(const C2String& text) : m_parts{UnitsOf(text), u"", u""} {}
    C2TextParts(const C2String& first, const char16_t* second, const char16_t* third = u"")
        : m_parts{UnitsOf(first), Units(second), Units(third)}
    {
    }

    // Below, equal to or above zero as the text is before, equal to or after
    // the joined pieces, in the order of C2String::Compare.
    int32_t CompareText(const char16_t* text) const
    {
        for (const char16_t* part : m_parts)
            for (; *part != 0; ++part, ++text)
                if (*text != *part)
                    return *text < *part ? -1 : 1;
        return *text != 0 ? 1 : 0;
    }

private:
    static const char16_t* Units(const char16_t* text) { return text != nullptr ? text : u""; }

    const char16_t* m_parts[3];
};

// The order of maps keyed by C2String; also compares a key with text pieces.
struct C2StringLess
{
    using is_transparent = void;
    bool operator()(const C2String& a, const C2String& b) const { return a.Less(b); }
    bool operator()(const C2String& a, const C2TextParts& b) const { return b.CompareText(UnitsOf(a)) < 0; }
    bool operator()(const C2TextParts& a, const C2String& b) const { return a.CompareText(UnitsOf(b)) > 0; }
};

template <class KEY> struct A2MapLess;
template <> struct A2MapLess<C2String>
{
    using type = C2StringLess;
};
