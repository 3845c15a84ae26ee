#include "foundation/C2String.h"

#include "platform/TextChars.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

using Traits = std::char_traits<char16_t>;

// Text blocks live in the C heap so that growth can use realloc: the block
// still grows exactly by the growth rule, but the allocator may extend it in
// place instead of copying.
char16_t* AllocateUnits(int32_t capacity)
{
    void* block = std::malloc((static_cast<size_t>(capacity) + 1) * sizeof(char16_t));
    if (block == nullptr)
        throw std::bad_alloc();
    return static_cast<char16_t*>(block);
}

char16_t* ReallocateUnits(char16_t* block, int32_t capacity)
{
    void* grown = std::realloc(block, (static_cast<size_t>(capacity) + 1) * sizeof(char16_t));
    if (grown == nullptr)
        throw std::bad_alloc();
    return static_cast<char16_t*>(grown);
}

void ReleaseUnits(char16_t* block)
{
    std::free(block);
}

// Index of the first zero unit among the first limit units, else limit. A
// string's text normally has no zero before its end, so this mostly runs
// through the whole text: eight units at a time, never reading past the limit.
int32_t MeasureWithin(const char16_t* text, int32_t limit)
{
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= limit; i += 8)
    {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(units, zero)) != 0)
            break;
    }
#else
    for (; i + 4 <= limit; i += 4)
    {
        uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        if (((word - 0x0001000100010001ull) & ~word & 0x8000800080008000ull) != 0)
            break;
    }
#endif
    while (i < limit && text[i] != 0)
        ++i;
    return i;
}

// Length of a zero-terminated text; a text too long for an int32 length
// cannot be held at all.
int32_t MeasureText(const char16_t* text)
{
    const size_t length = Traits::length(text);
    if (length > static_cast<size_t>(INT32_MAX))
        throw std::bad_alloc();
    return static_cast<int32_t>(length);
}

int32_t MeasureNarrow(const char* text)
{
    const size_t length = std::strlen(text);
    if (length > static_cast<size_t>(INT32_MAX))
        throw std::bad_alloc();
    return static_cast<int32_t>(length);
}

int32_t AddLengths(int32_t a, int32_t b)
{
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT32_MAX)
        throw std::bad_alloc();
    return static_cast<int32_t>(sum);
}

void CopyUnits(char16_t* to, const char16_t* from, int32_t count)
{
    if (count > 0)
        std::memmove(to, from, static_cast<size_t>(count) * sizeof(char16_t));
}

int32_t CompareTexts(const char16_t* a, const char16_t* b)
{
    for (;; ++a, ++b)
    {
        if (*a != *b)
            return *a < *b ? -1 : 1;
        if (*a == 0)
            return 0;
    }
}

// First occurrence of the needle at or after start; the caller checks the
// bounds and that the needle is not empty.
int32_t SearchUnits(const char16_t* hay, int32_t hayLength, const char16_t* needle, int32_t needleLength, int32_t start)
{
    if (needleLength > hayLength - start)
        return -1;
    const char16_t first = needle[0];
    const char16_t* end = hay + (hayLength - needleLength) + 1;
    for (const char16_t* p = hay + start; p < end; ++p)
    {
        p = Traits::find(p, static_cast<size_t>(end - p), first);
        if (p == nullptr)
            return -1;
        if (std::memcmp(p + 1, needle + 1, static_cast<size_t>(needleLength - 1) * sizeof(char16_t)) == 0)
            return static_cast<int32_t>(p - hay);
    }
    return -1;
}

int32_t SearchUnitsNoCase(const char16_t* hay, int32_t hayLength, const char16_t* needle, int32_t needleLength,
                          int32_t start)
{
    for (int32_t i = start; i <= hayLength - needleLength; ++i)
    {
        int32_t k = 0;
        while (k < needleLength && platform::ToLowerAscii(hay[i + k]) == platform::ToLowerAscii(needle[k]))
            ++k;
        if (k == needleLength)
            return i;
    }
    return -1;
}

bool InSet(const char16_t* set, int32_t setLength, char16_t unit)
{
    return Traits::find(set, static_cast<size_t>(setLength), unit) != nullptr;
}

// The first of the units whose membership in the set is as asked; -1 for none
// and for a null or empty set.
int32_t FindFirstBySet(const char16_t* units, int32_t length, const char16_t* set, bool member)
{
    if (set == nullptr || set[0] == 0)
        return -1;
    const int32_t setLength = MeasureText(set);
    for (int32_t i = 0; i < length; ++i)
    {
        if (InSet(set, setLength, units[i]) == member)
            return i;
    }
    return -1;
}

bool PointsInto(const char16_t* p, const char16_t* block, int32_t capacity)
{
    const auto address = reinterpret_cast<uintptr_t>(p);
    const auto begin = reinterpret_cast<uintptr_t>(block);
    return block != nullptr && capacity >= 0 && address >= begin &&
           address <= begin + static_cast<uintptr_t>(capacity) * 2;
}

} // namespace

// --- Construction -----------------------------------------------------------

const char16_t C2String::s_noUnits = 0;

C2String::C2String()
{
    InitUnits(nullptr, 0);
}

C2String::C2String(char16_t unit)
{
    InitUnits(&unit, 1);
}

C2String::C2String(const C2String& other)
{
    InitUnits(other.m_pText, other.m_nLength);
}

C2String::C2String(C2String&& other) noexcept
    : m_pText(other.m_pText), m_nLength(other.m_nLength), m_nCapacity(other.m_nCapacity),
      m_nGrowthStep(other.m_nGrowthStep)
{
    // A freed string (no block at all) moves as an empty one. The narrow copy
    // stays with the other string, whose copy it is until its next GetNarrow.
    if (m_pText == nullptr)
        MakeEmpty();
    other.MakeEmpty();
}

C2String::C2String(const char16_t* text)
{
    InitUnits(text, text != nullptr ? MeasureText(text) : 0);
}

C2String::C2String(const char* text)
{
    InitUnits(nullptr, 0);
    if (text != nullptr)
        AppendWidened(text);
}

C2String::C2String(const char16_t* units, int32_t length)
{
    InitUnits(units, length);
}

C2String::~C2String()
{
    if (HasOwnBlock())
        ReleaseUnits(m_pText);
    delete[] m_pNarrow;
}

void C2String::MakeEmpty()
{
    // Never written through: every store first checks m_nCapacity, which is -1.
    m_pText = const_cast<char16_t*>(EmptyUnits());
    m_nLength = 0;
    m_nCapacity = -1;
    m_nGrowthStep = kGrowthStep;
}

void C2String::InitUnits(const char16_t* units, int32_t length)
{
    // A new string has capacity 1 (the shared empty text while it holds
    // nothing); holding more grows it as an assignment would.
    if (length == 0)
    {
        MakeEmpty();
        return;
    }
    // NextCapacity from a block of capacity 1 with the first growth step,
    // 1 + max(step, length - 1), worked out here: copies are frequent.
    const int32_t capacity = length > 1 ? std::max(length, 1 + kGrowthStep) : 1;
    char16_t* block = AllocateUnits(capacity);
    m_pText = block;
    m_nCapacity = capacity;
    m_nLength = length;
    block[length] = 0;
    // A new block never overlaps the units.
    std::memcpy(block, units, static_cast<size_t>(length) * sizeof(char16_t));
}

void C2String::Free()
{
    if (HasOwnBlock())
        ReleaseUnits(m_pText);
    delete[] m_pNarrow;
    m_pText = nullptr;
    m_pNarrow = nullptr;
    m_nLength = 0;
    m_nCapacity = 0;
}

int32_t C2String::NextCapacity(int32_t n) const
{
    // The shared empty text stands for a block of capacity 1: growing from it
    // gives what growing from that block would, and up to one unit fits as is.
    const int32_t capacity = GetCapacity();
    if (n <= capacity)
        return capacity;
    const int64_t grown = static_cast<int64_t>(capacity) + std::max<int64_t>(m_nGrowthStep, n - capacity);
    return static_cast<int32_t>(std::min<int64_t>(grown, INT32_MAX));
}

char16_t C2String::GetAt(int32_t index) const
{
    return (index >= 0 && index < m_nLength) ? m_pText[index] : char16_t{0};
}

void C2String::SetAt(int32_t index, char16_t unit)
{
    if (index >= 0 && index < m_nLength)
        m_pText[index] = unit;
}

// --- Assignment -------------------------------------------------------------

C2String C2String::FromUnits(const char16_t* text, int32_t length)
{
    C2String result;
    result.Assign(text, length);
    return result;
}

void C2String::Assign(const char16_t* text, int32_t length)
{
    if (text == nullptr)
        return;
    const int32_t n = length < 0 ? MeasureText(text) : length;
    if (n > m_nCapacity)
    {
        // Only the shared empty text has room for fewer than no units; it
        // holds nothing already.
        if (n == 0)
            return;
        // The old text is not kept. The new block is filled before the old one
        // is released, so a text that lies inside this string stays readable.
        const int32_t capacity = NextCapacity(n);
        char16_t* block = AllocateUnits(capacity);
        CopyUnits(block, text, n);
        if (HasOwnBlock())
            ReleaseUnits(m_pText);
        m_pText = block;
        m_nCapacity = capacity;
    }
    else
    {
        CopyUnits(m_pText, text, n);
    }
    m_pText[n] = 0;
    m_nLength = n;
}

void C2String::Assign(const C2String& other)
{
    // The other text up to its first zero unit, which lies at its length at
    // the latest. When it fits, measuring and copying are one pass.
    if (&other == this || other.m_nLength > m_nCapacity)
    {
        Assign(other.m_pText, MeasureWithin(other.m_pText, other.m_nLength));
        return;
    }
    const char16_t* from = other.m_pText;
    const int32_t limit = other.m_nLength;
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 32 <= limit; i += 32)
    {
        const __m128i* source = reinterpret_cast<const __m128i*>(from + i);
        const __m128i a = _mm_loadu_si128(source);
        const __m128i b = _mm_loadu_si128(source + 1);
        const __m128i c = _mm_loadu_si128(source + 2);
        const __m128i d = _mm_loadu_si128(source + 3);
        const __m128i zeros = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero)),
                                           _mm_or_si128(_mm_cmpeq_epi16(c, zero), _mm_cmpeq_epi16(d, zero)));
        if (_mm_movemask_epi8(zeros) != 0)
            break;
        __m128i* target = reinterpret_cast<__m128i*>(m_pText + i);
        _mm_storeu_si128(target, a);
        _mm_storeu_si128(target + 1, b);
        _mm_storeu_si128(target + 2, c);
        _mm_storeu_si128(target + 3, d);
    }
    for (; i + 8 <= limit; i += 8)
    {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(units, zero)) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(m_pText + i), units);
    }
#endif
    for (; i < limit && from[i] != 0; ++i)
        m_pText[i] = from[i];
    m_pText[i] = 0;
    m_nLength = i;
}

void C2String::AssignChar(char16_t unit)
{
    Assign(&unit, 1);
}

void C2String::AssignNarrow(const char* text)
{
    if (text == nullptr)
        return;
    Clear();
    AppendWidened(text);
}

void C2String::AssignNarrowChar(char narrow)
{
    AssignChar(CharToWide(narrow));
}

void C2String::Swap(C2String& other) noexcept
{
    std::swap(m_pText, other.m_pText);
    std::swap(m_nLength, other.m_nLength);
    std::swap(m_nCapacity, other.m_nCapacity);
    std::swap(m_nGrowthStep, other.m_nGrowthStep);
    std::swap(m_pNarrow, other.m_pNarrow);
}

C2String& C2String::operator=(const C2String& other)
{
    Assign(other);
    return *this;
}

C2String& C2String::operator=(C2String&& other) noexcept
{
    if (&other == this)
        return *this;
    if (other.m_pText == nullptr || !other.HasOwnBlock() || other.m_nCapacity < GetCapacity())
    {
        // The text fits this block (a smaller block holds less): a copy, which
        // allocates nothing and so cannot throw, keeps the larger block.
        Assign(other);
        if (other.m_pText != nullptr && other.HasOwnBlock())
            ReleaseUnits(other.m_pText);
        other.MakeEmpty();
        return *this;
    }
    if (HasOwnBlock())
        ReleaseUnits(m_pText);
    m_pText = other.m_pText;
    m_nCapacity = other.m_nCapacity;
    m_nGrowthStep = other.m_nGrowthStep;
    // As an assignment of the other string: its text up to its first zero unit.
    m_nLength = MeasureWithin(m_pText, other.m_nLength);
    other.MakeEmpty();
    return *this;
}

const char16_t* C2String::operator=(const char16_t* text)
{
    Assign(text);
    return m_pText;
}

C2String& C2String::operator=(char16_t unit)
{
    AssignChar(unit);
    return *this;
}

const char16_t* C2String::operator=(const char* text)
{
    AssignNarrow(text);
    return m_pText;
}

C2String& C2String::operator=(char narrow)
{
    AssignNarrowChar(narrow);
    return *this;
}

// --- Appending --------------------------------------------------------------

void C2String::Append(const char16_t* text, int32_t length)
{
    if (text == nullptr)
        return;
    const int32_t n = length < 0 ? MeasureText(text) : length;
    if (n == 0)
        return;
    const int32_t total = AddLengths(m_nLength, n);
    if (total > m_nCapacity)
    {
        // The appended units may come from this string's own block, which
        // growing can move.
        const bool own = PointsInto(text, m_pText, m_nCapacity);
        const ptrdiff_t offset = own ? text - m_pText : 0;
        GrowKeeping(total);
        if (own)
            text = m_pText + offset;
    }
    CopyUnits(m_pText + m_nLength, text, n);
    m_nLength = total;
    m_pText[total] = 0;
}

void C2String::Append(const C2String& other)
{
    Append(other.m_pText, MeasureWithin(other.m_pText, other.m_nLength));
}

void C2String::GrowDiscarding(int32_t n)
{
    const int32_t capacity = NextCapacity(n);
    char16_t* block = AllocateUnits(capacity);
    if (HasOwnBlock())
        ReleaseUnits(m_pText);
    m_pText = block;
    m_nCapacity = capacity;
}

void C2String::GrowKeeping(int32_t n)
{
    const int32_t capacity = NextCapacity(n);
    if (!HasOwnBlock())
    {
        // Nothing to keep but the terminator.
        m_pText = AllocateUnits(capacity);
        m_pText[0] = 0;
    }
    else
        m_pText = ReallocateUnits(m_pText, capacity);
    m_nCapacity = capacity;
}

void C2String::AppendChar(char16_t unit)
{
    // The unit is a copy, never in the block that growing may move.
    if (m_nLength >= m_nCapacity)
        GrowKeeping(AddLengths(m_nLength, 1));
    m_pText[m_nLength++] = unit;
    m_pText[m_nLength] = 0;
}

void C2String::AppendWidened(const char* text)
{
    const int32_t n = MeasureNarrow(text);
    if (n == 0)
        return;
    const int32_t total = AddLengths(m_nLength, n);
    if (total > m_nCapacity)
        GrowKeeping(total);
    for (int32_t i = 0; i < n; ++i)
        m_pText[m_nLength + i] = CharToWide(text[i]);
    m_nLength = total;
    m_pText[total] = 0;
}

void C2String::AppendNarrow(const char* text)
{
    if (text != nullptr)
        AppendWidened(text);
}

void C2String::AppendNarrowChar(char narrow)
{
    AppendChar(CharToWide(narrow));
}

C2String& C2String::operator+=(const C2String& other)
{
    Append(other);
    return *this;
}

const char16_t* C2String::operator+=(const char16_t* text)
{
    Append(text);
    return m_pText;
}

C2String& C2String::operator+=(char16_t unit)
{
    AppendChar(unit);
    return *this;
}

const char16_t* C2String::operator+=(const char* text)
{
    AppendNarrow(text);
    return m_pText;
}

C2String& C2String::operator+=(char narrow)
{
    AppendNarrowChar(narrow);
    return *this;
}

void C2String::Clear()
{
    // Nothing to clear in the shared empty text (capacity -1) or in a freed string (no block, capacity 0).
    if (m_nCapacity <= 0)
        return;
    m_nLength = 0;
    m_pText[0] = 0;
}

// --- Concatenation ----------------------------------------------------------

C2String C2String::Concat(const C2String& left, char16_t right)
{
    C2String result(left.m_pText, MeasureWithin(left.m_pText, left.m_nLength));
    result.AppendChar(right);
    return result;
}

C2String C2String::Concat(const C2String& left, const C2String& right)
{
    C2String result(left.m_pText, MeasureWithin(left.m_pText, left.m_nLength));
    result.Append(right);
    return result;
}

C2String C2String::Concat(const C2String& left, const char16_t* right)
{
    C2String result(left.m_pText, MeasureWithin(left.m_pText, left.m_nLength));
    result.Append(right);
    return result;
}

C2String C2String::Concat(const C2String& left, char right)
{
    C2String result(left.m_pText, MeasureWithin(left.m_pText, left.m_nLength));
    result.AppendNarrowChar(right);
    return result;
}

C2String C2String::Concat(const C2String& left, const char* right)
{
    C2String result(left.m_pText, MeasureWithin(left.m_pText, left.m_nLength));
    result.AppendNarrow(right);
    return result;
}

C2String C2String::Concat(const char16_t* left, const C2String& right)
{
    C2String result(left);
    result.Append(right);
    return result;
}

C2String C2String::Concat(char16_t left, const C2String& right)
{
    C2String result(left);
    result.Append(right);
    return result;
}

C2String operator+(const C2String& left, char16_t right)
{
    return C2String::Concat(left, right);
}

C2String operator+(const C2String& left, const C2String& right)
{
    return C2String::Concat(left, right);
}

C2String operator+(const C2String& left, const char16_t* right)
{
    return C2String::Concat(left, right);
}

C2String operator+(const C2String& left, char right)
{
    return C2String::Concat(left, right);
}

C2String operator+(const C2String& left, const char* right)
{
    return C2String::Concat(left, right);
}

C2String operator+(const char16_t* left, const C2String& right)
{
    return C2String::Concat(left, right);
}

C2String operator+(char16_t left, const C2String& right)
{
    return C2String::Concat(left, right);
}

// --- Comparison -------------------------------------------------------------

int32_t C2String::Compare(const char16_t* text) const
{
    return CompareTexts(m_pText, text != nullptr ? text : u"");
}

int32_t C2String::Compare(const C2String& other) const
{
    // Both texts are readable up to the shorter length; equal runs without a
    // zero unit are skipped eight units at a time before the unit-wise compare.
    const int32_t limit = std::min(m_nLength, other.m_nLength);
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= limit; i += 8)
    {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m_pText + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(other.m_pText + i));
        const __m128i same = _mm_andnot_si128(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(a, b));
        if (_mm_movemask_epi8(same) != 0xFFFF)
            break;
    }
#endif
    return CompareTexts(m_pText + i, other.m_pText + i);
}

int32_t C2String::CompareNoCase(const char16_t* text) const
{
    return platform::CompareNoCase(m_pText, text != nullptr ? text : u"");
}

int32_t C2String::CompareNoCase(const C2String& other) const
{
    return platform::CompareNoCase(m_pText, other.m_pText);
}

bool C2String::StartsWith(const C2String& prefix, bool caseSensitive) const
{
    const int32_t n = MeasureText(prefix.m_pText);
    if (n > m_nLength)
        return false;
    for (int32_t i = 0; i < n; ++i)
    {
        const char16_t a = m_pText[i];
        const char16_t b = prefix.m_pText[i];
        if (caseSensitive ? a != b : platform::ToLowerAscii(a) != platform::ToLowerAscii(b))
            return false;
    }
    return true;
}

// --- Search -----------------------------------------------------------------

int32_t C2String::Find(char16_t unit, int32_t start) const
{
    if (start < 0 || start >= m_nLength)
        return -1;
    const char16_t* p = Traits::find(m_pText + start, static_cast<size_t>(m_nLength - start), unit);
    return p != nullptr ? static_cast<int32_t>(p - m_pText) : -1;
}

int32_t C2String::Find(const char16_t* text, int32_t start) const
{
    if (text == nullptr || text[0] == 0 || start < 0 || start > m_nLength)
        return -1;
    return SearchUnits(m_pText, m_nLength, text, MeasureText(text), start);
}

int32_t C2String::Find(const C2String& text, int32_t start) const
{
    return Find(text.m_pText, start);
}

int32_t C2String::FindInText(const char16_t* textToSearchIn, const char16_t* textToFind, int32_t start)
{
    if (textToSearchIn == nullptr || textToFind == nullptr || textToFind[0] == 0)
        return -1;
    const int32_t length = MeasureText(textToSearchIn);
    if (start < 0 || start > length)
        return -1;
    return SearchUnits(textToSearchIn, length, textToFind, MeasureText(textToFind), start);
}

int32_t C2String::FindNoCase(const char16_t* text, int32_t start) const
{
    if (m_nLength == 0 || text == nullptr || text[0] == 0 || start < 0 || start > m_nLength)
        return -1;
    return SearchUnitsNoCase(m_pText, m_nLength, text, MeasureText(text), start);
}

int32_t C2String::FindNoCase(const C2String& text, int32_t start) const
{
    return FindNoCase(text.m_pText, start);
}

int32_t C2String::FindOneOf(const char16_t* set) const
{
    return FindFirstBySet(m_pText, m_nLength, set, true);
}

int32_t C2String::FindOneOf(const C2String& set) const
{
    return FindOneOf(set.m_pText);
}

int32_t C2String::FindFirstNotOf(const char16_t* set) const
{
    return FindFirstBySet(m_pText, m_nLength, set, false);
}

int32_t C2String::FindFirstNotOf(const C2String& set) const
{
    return FindFirstNotOf(set.m_pText);
}

int32_t C2String::ReverseFind(char16_t unit) const
{
    if (unit == 0)
        return m_nLength;
    for (int32_t i = m_nLength - 1; i >= 0; --i)
    {
        if (m_pText[i] == unit)
            return i;
    }
    return -1;
}

int32_t C2String::ReverseFind(const char16_t* text) const
{
    if (m_nLength == 0 || text == nullptr || text[0] == 0)
        return -1;
    const int32_t n = MeasureText(text);
    for (int32_t i = m_nLength - n; i >= 0; --i)
    {
        if (Traits::compare(m_pText + i, text, static_cast<size_t>(n)) == 0)
            return i;
    }
    return -1;
}

int32_t C2String::ReverseFind(const C2String& text) const
{
    return ReverseFind(text.m_pText);
}

int32_t C2String::ReverseFindOneOf(const char16_t* set) const
{
    if (set == nullptr || set[0] == 0)
        return -1;
    const int32_t setLength = MeasureText(set);
    for (int32_t i = m_nLength - 1; i >= 0; --i)
    {
        if (InSet(set, setLength, m_pText[i]))
            return i + 1;
    }
    return -1;
}

int32_t C2String::ReverseFindOneOf(const C2String& set) const
{
    return ReverseFindOneOf(set.m_pText);
}

// --- Changes in place -------------------------------------------------------

int32_t C2String::ReplaceChar(char16_t oldUnit, char16_t newUnit, int32_t maximum)
{
    if (m_nLength == 0 || oldUnit == newUnit)
        return 0;
    int32_t replaced = 0;
    for (int32_t i = 0; i < m_nLength && (maximum == -1 || replaced < maximum); ++i)
    {
        if (m_pText[i] == oldUnit)
        {
            m_pText[i] = newUnit;
            ++replaced;
        }
    }
    return replaced;
}

int32_t C2String::Replace(const char16_t* oldText, const char16_t* newText, int32_t maximum)
{
    if (m_nLength == 0 || oldText == nullptr || oldText[0] == 0)
        return 0;
    const int32_t oldLength = MeasureText(oldText);
    int32_t i = SearchUnits(m_pText, m_nLength, oldText, oldLength, 0);
    if (i < 0)
        return 0;
    const int32_t newLength = newText != nullptr ? MeasureText(newText) : 0;
    // The result is built apart, so the new text may come from this string and
    // a replacement is never searched again.
    std::u16string result;
    int32_t p = 0;
    int32_t replaced = 0;
    while (i >= 0)
    {
        if (maximum != -1 && replaced >= maximum)
            break;
        result.append(m_pText + p, static_cast<size_t>(i - p));
        result.append(newText != nullptr ? newText : u"", static_cast<size_t>(newLength));
        p = i + oldLength;
        ++replaced;
        i = p <= m_nLength ? SearchUnits(m_pText, m_nLength, oldText, oldLength, p) : -1;
    }
    if (replaced == 0)
        return 0;
    result.append(m_pText + p, static_cast<size_t>(m_nLength - p));
    if (result.size() > static_cast<size_t>(INT32_MAX))
        throw std::bad_alloc();
    Assign(result.data(), MeasureWithin(result.data(), static_cast<int32_t>(result.size())));
    return replaced;
}

int32_t C2String::Replace(const C2String& oldText, const C2String& newText, int32_t maximum)
{
    return Replace(oldText.m_pText, newText.m_pText, maximum);
}

int32_t C2String::Remove(const char16_t* text)
{
    return Replace(text, u"", -1);
}

int32_t C2String::Remove(const C2String& text)
{
    return Replace(text.m_pText, u"", -1);
}

int32_t C2String::Remove(char16_t unit)
{
    const char16_t text[2] = {unit, 0};
    return Replace(text, u"", -1);
}

int32_t C2String::Insert(int32_t index, const char16_t* text)
{
    if (text == nullptr || text[0] == 0)
        return m_nLength;
    const int32_t n = MeasureText(text);
    index = std::clamp(index, 0, m_nLength);
    const int32_t total = AddLengths(m_nLength, n);
    std::u16string own;
    if (PointsInto(text, m_pText, m_nCapacity))
    {
        // Text from this string's own block: moved units would change it.
        own.assign(text, static_cast<size_t>(n));
        text = own.c_str();
    }
    if (total > m_nCapacity)
        GrowKeeping(total);
    CopyUnits(m_pText + index + n, m_pText + index, m_nLength - index);
    CopyUnits(m_pText + index, text, n);
    m_nLength = total;
    m_pText[total] = 0;
    return m_nLength;
}

int32_t C2String::Insert(int32_t index, const C2String& text)
{
    return Insert(index, text.m_pText);
}

int32_t C2String::Insert(int32_t index, char16_t unit)
{
    const char16_t text[2] = {unit, 0};
    if (unit == 0)
        return m_nLength;
    return Insert(index, text);
}

int32_t C2String::Delete(int32_t index, int32_t count)
{
    if (count <= 0 || m_nLength == 0 || index >= m_nLength)
        return m_nLength;
    if (index < 0)
        index = 0;
    count = std::min(count, m_nLength - index);
    CopyUnits(m_pText + index, m_pText + index + count, m_nLength - index - count);
    m_nLength -= count;
    m_pText[m_nLength] = 0;
    return m_nLength;
}

void C2String::Truncate(int32_t n)
{
    if (n < 0 || n >= m_nLength)
        return;
    m_nLength = n;
    m_pText[n] = 0;
}

void C2String::KeepRight(int32_t n)
{
    if (n < 0 || n >= m_nLength)
        return;
    CopyUnits(m_pText, m_pText + (m_nLength - n), n);
    m_nLength = n;
    m_pText[n] = 0;
}

void C2String::KeepMid(int32_t start, int32_t count)
{
    if (start < 0)
        start = 0;
    if (count == -1)
        count = m_nLength - start;
    if (count <= 0 || start >= m_nLength)
        return;
    count = std::min(count, m_nLength - start);
    CopyUnits(m_pText, m_pText + start, count);
    m_nLength = count;
    m_pText[count] = 0;
}

C2String& C2String::Trim()
{
    int32_t i = 0;
    while (i < m_nLength && platform::IsTextSpace(m_pText[i]))
        ++i;
    int32_t j = m_nLength - 1;
    while (j >= 0 && platform::IsTextSpace(m_pText[j]))
        --j;
    int32_t n = j - i + 1;
    if (n == -1)
        n = m_nLength - i;
    // A text of white space only is left as it is; the line readers test the
    // first unit themselves.
    if (n > 0 && i < m_nLength)
    {
        CopyUnits(m_pText, m_pText + i, n);
        m_nLength = n;
        m_pText[n] = 0;
    }
    return *this;
}

C2String& C2String::MakeLower()
{
    for (int32_t i = 0; i < m_nLength; ++i)
        m_pText[i] = platform::ToLowerAscii(m_pText[i]);
    return *this;
}

C2String& C2String::MakeUpper()
{
    for (int32_t i = 0; i < m_nLength; ++i)
        m_pText[i] = platform::ToUpperAscii(m_pText[i]);
    return *this;
}

C2String& C2String::MakeReverse()
{
    if (m_nLength > 1)
        std::reverse(m_pText, m_pText + m_nLength);
    return *this;
}

int32_t C2String::FormatArgs(const char16_t* format, const platform::FormatArg* args, size_t count)
{
    // One scratch text per thread: formatting is frequent and mostly short.
    thread_local std::u16string scratch;
    scratch.clear();
    const int32_t written = platform::FormatText(scratch, format, args, count);
    if (written < 0)
    {
        Clear();
        return -1;
    }
    // The formatted text up to its first zero unit (a %c of 0 ends it).
    Assign(scratch.data(), MeasureWithin(scratch.data(), written));
    if (scratch.capacity() > 65536)
        std::u16string().swap(scratch);
    return written;
}

// --- Substrings -------------------------------------------------------------

C2String C2String::Left(int32_t n) const
{
    if (n <= 0)
        return C2String();
    return C2String(m_pText, std::min(n, m_nLength));
}

C2String C2String::Right(int32_t n) const
{
    if (n <= 0)
        return C2String();
    n = std::min(n, m_nLength);
    return C2String(m_pText + (m_nLength - n), n);
}

namespace
{
// The range Mid takes: start below 0 counts as 0; a count of -1 or one that
// reaches past the end runs to the end; an empty range gives count 0.
void ClampMid(int32_t length, int32_t& start, int32_t& count)
{
    if (start < 0)
        start = 0;
    if (count == -1 || static_cast<int64_t>(start) + count > length)
        count = length - start;
    if (count <= 0 || start >= length)
        count = 0;
}
} // namespace

C2String C2String::Mid(int32_t start, int32_t count) const
{
    ClampMid(m_nLength, start, count);
    if (count == 0)
        return C2String();
    return C2String(m_pText + start, count);
}

void C2String::AssignMid(C2String& target, const char16_t* text, int32_t start, int32_t count)
{
    const int32_t length = text != nullptr ? MeasureText(text) : 0;
    ClampMid(length, start, count);
    if (count == 0)
        target.Assign(u"", 0);
    else
        target.Assign(text + start, count);
}

C2String C2String::ToLower() const
{
    C2String copy(*this);
    copy.MakeLower();
    return copy;
}

C2String C2String::ToUpper() const
{
    C2String copy(*this);
    copy.MakeUpper();
    return copy;
}

// --- Splitting --------------------------------------------------------------

void C2String::SplitAt(char16_t unit, C2String& before, C2String* after) const
{
    const int32_t i = unit != 0 ? Find(unit, 0) : -1;
    // Both parts are taken before either output changes: an output may be
    // this very string.
    C2String head = i >= 0 ? Left(i) : *this;
    C2String tail = i >= 0 ? Mid(i + 1) : C2String();
    before = head;
    if (after != nullptr)
        *after = tail;
}

void C2String::Split(A2Array<C2String>& out, char16_t separator, bool keepEmpty, int32_t start, int32_t count) const
{
    out.Clear();
    // The range is kept inside the text: a start before it counts as 0 and
    // the end is cut at the last unit, so no part reaches outside the text.
    if (start < 0)
        start = 0;
    if (count < 0)
        count = m_nLength - start;
    const int32_t end = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(start) + count, m_nLength)) - 1;
    if (start > end)
        return;
    int32_t previous = start - 1; // the position of the previous separator
    for (int32_t i = Find(separator, start); i >= 0 && i <= end; i = Find(separator, i + 1))
    {
        if (i - previous > 1 || keepEmpty)
            out.Add(C2String(m_pText + previous + 1, i - previous - 1));
        previous = i;
    }
    if (end - previous > 0 || keepEmpty)
        out.Add(C2String(m_pText + previous + 1, end - previous));
}

void C2String::Join(const A2Array<C2String>& parts, char16_t separator)
{
    // A part may be this very string: its text is kept before the string is emptied.
    std::u16string self;
    for (const C2String& part : parts)
    {
        if (&part == this)
        {
            self = m_pText;
            break;
        }
    }
    Clear();
    bool first = true;
    for (const C2String& part : parts)
    {
        if (!first)
            AppendChar(separator);
        Append(&part == this ? self.c_str() : part.m_pText);
        first = false;
    }
}

// --- Narrow text ------------------------------------------------------------

const char* C2String::GetNarrow()
{
    delete[] m_pNarrow;
    m_pNarrow = nullptr;
    m_pNarrow = new char[static_cast<size_t>(m_nLength) + 1];
    int32_t i = 0;
    // A unit above U+00FF has no narrow form and ends the copy.
    for (; i < m_nLength && m_pText[i] <= 0xFF; ++i)
        m_pNarrow[i] = static_cast<char>(static_cast<unsigned char>(m_pText[i]));
    m_pNarrow[i] = 0;
    return m_pNarrow;
}

char16_t* C2String::NarrowToWide(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    char16_t* wide = new char16_t[length + 1];
    for (size_t i = 0; i < length; ++i)
        wide[i] = CharToWide(text[i]);
    wide[length] = 0;
    return wide;
}
