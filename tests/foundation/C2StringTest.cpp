/*
 * Pins down the behaviour of a string class with 16-bit units: how its block grows, moves and is
 * shared when empty, and what searches, edits, splits, comparisons and formatting return at their
 * edges. Most tests run a table of cases through one loop, and each loop names the failing case in
 * its message or relies on the printed strings. Position and length arguments are deliberately
 * pushed below zero and past the end, since callers depend on the clamping. The last test compares
 * a separate decimal writer with the string's own formatter.
 */
#include "foundation/C2String.h"
#include "foundation/DecimalText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Readable failure messages: the units as UTF-8 where they are ASCII, else \uXXXX.
void PrintTo(const C2String& s, std::ostream* os)
{
    *os << '"';
    for (int32_t i = 0; i < s.GetLength(); ++i)
    {
        const char16_t u = s.GetBuffer()[i];
        if (u >= 0x20 && u < 0x7F)
            *os << static_cast<char>(u);
        else
            *os << "\\u" << std::hex << static_cast<int>(u) << std::dec;
    }
    *os << '"';
}

namespace
{

TEST(C2String, NewStringHasCapacityOneAndGrowsByTheRule)
{
    C2String s;
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(s.GetCapacity(), 1);
    ASSERT_NE(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetBuffer()[0], 0);

    C2String five;
    five = u"abcde";
    // Growth takes the larger of the length needed and the old capacity plus 8. Five units from
    // capacity 1 give 1 + 8 = 9, while the hundred units below exceed that and get exactly 100.
    EXPECT_EQ(five.GetCapacity(), 9);

    C2String hundred;
    hundred = std::u16string(100, u'x').c_str();
    EXPECT_EQ(hundred.GetCapacity(), 100);

    // Growing one unit at a time reallocates at lengths 2, 10, 18, 26.
    C2String grown;
    std::vector<std::pair<int32_t, int32_t>> changes; // (length, new capacity)
    int32_t capacity = grown.GetCapacity();
    for (int i = 0; i < 26; ++i)
    {
        // The capacity counts units without the terminator: the first unit fits capacity 1, the
        // second forces 1 + 8 = 9, and the tenth forces 17.
        grown += u'a';
        if (grown.GetCapacity() != capacity)
        {
            capacity = grown.GetCapacity();
            changes.emplace_back(grown.GetLength(), capacity);
        }
    }
    const std::vector<std::pair<int32_t, int32_t>> expected = {{2, 9}, {10, 17}, {18, 25}, {26, 33}};
    EXPECT_EQ(changes, expected);
}

TEST(C2String, CapacityNeverShrinks)
{
    C2String s(u"a long text of thirty units ...");
    // Remembered rather than written as a number, because the point is that shorter texts, Clear
    // and Truncate keep the block for reuse.
    const int32_t capacity = s.GetCapacity();
    s = u"ab";
    EXPECT_EQ(s.GetCapacity(), capacity);
    s.Clear();
    EXPECT_EQ(s.GetCapacity(), capacity);
    s.Truncate(0);
    s.Append(u"abc");
    EXPECT_EQ(s.GetCapacity(), capacity);
    EXPECT_EQ(s, u"abc");
}

TEST(C2String, ConstructionFromEveryKindOfText)
{
    EXPECT_EQ(C2String(u'x'), u"x");
    // The casts pick the wide or the narrow constructor, as a bare nullptr would fit both. Either
    // one turns null into an empty text.
    EXPECT_EQ(C2String(static_cast<const char16_t*>(nullptr)), u"");
    EXPECT_EQ(C2String(static_cast<const char*>(nullptr)), u"");
    EXPECT_EQ(C2String("caf\xE9"), u"caf\u00E9"); // narrow text is ISO 8859-1
    const C2String source(u"copy me");
    const C2String copy(source);
    EXPECT_EQ(copy, u"copy me");
    EXPECT_NE(copy.GetBuffer(), source.GetBuffer());
}

TEST(C2String, AssignAndAppendForms)
{
    C2String s;
    const char16_t* result = (s = u"abc"); // the text forms return the string's text
    EXPECT_EQ(result, s.GetBuffer());
    s.Assign(u"abcdef", 2);
    EXPECT_EQ(s, u"ab");
    // Assigning null leaves the text as it was, unlike constructing from null, which gives an
    // empty string.
    s.Assign(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(s, u"ab");
    s = "n\xE9";
    EXPECT_EQ(s, u"n\u00E9");
    s = u'q';
    EXPECT_EQ(s, u"q");
    s = 'r';
    EXPECT_EQ(s, u"r");
    // Takes just "st" of the four units. Together with the single letters below, and the two null
    // appends that add nothing, the result spells r to y without gaps.
    s.Append(u"stuv", 2);
    s += C2String(u"u");
    s += u"v";
    s += u'w';
    s += "x";
    s += 'y';
    s.AppendNarrow(nullptr);
    s.Append(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(s, u"rstuvwxy");
}

// Swapping exchanges texts, lengths, blocks and narrow copies; each string
// then grows and frees as its own (the sanitizers check the blocks).
TEST(C2String, SwapExchangesTextsAndBlocks)
{
    C2String shortText(u"ab");
    C2String longText(std::u16string(40, u'z').c_str());
    const char16_t* shortBlock = shortText.GetBuffer();
    const int32_t longCapacity = longText.GetCapacity();
    // Creates the narrow copy before the swap, so the test can see it arrive at the other string
    // together with the block.
    EXPECT_STREQ(longText.GetNarrow(), std::string(40, 'z').c_str());
    shortText.Swap(longText);
    EXPECT_EQ(shortText.GetLength(), 40);
    EXPECT_EQ(shortText.GetCapacity(), longCapacity);
    EXPECT_EQ(longText, u"ab");
    EXPECT_EQ(longText.GetBuffer(), shortBlock);
    EXPECT_STREQ(shortText.GetNarrow(), std::string(40, 'z').c_str());
    EXPECT_STREQ(longText.GetNarrow(), "ab");
    // Appending after the swap makes the string outgrow the block it received: 2 + 30 = 32 units.
    // A capacity that had not moved along with the block would lead to a write past its end.
    longText.Append(std::u16string(30, u'y').c_str());
    EXPECT_EQ(longText.GetLength(), 32);
    shortText.Swap(shortText);
    EXPECT_EQ(shortText.GetLength(), 40);
}

// Every way of making an empty string gives the same state, which holds no
// block: it reads as "" with capacity 1, and the first units stored grow it
// by the rule of a new string.
TEST(C2String, EmptyStringsTakeNoBlockUntilTheyHoldText)
{
    // These two strings are read again after being moved from, which is the point here: a
    // moved-from string is promised to be empty and usable.
    C2String movedFrom(u"moved away");
    C2String taken(std::move(movedFrom));
    C2String assignedFrom(u"moved away too");
    taken = std::move(assignedFrom);
    C2String copied;
    const C2String copyOfEmpty(copied);
    C2String cleared;
    cleared.Clear();
    cleared = u"";
    struct Case
    {
        const char* how;
        C2String* text;
    };
    // Mid(5) starts behind the three units of its text, and Left(0) takes none; both results have
    // to reach the same state as a default string.
    C2String made[] = {C2String(), C2String(u""), C2String(static_cast<const char16_t*>(nullptr)), C2String(""),
                       C2String(u"abc").Left(0), C2String(u"abc").Mid(5), copyOfEmpty, C2String(u"").ToUpper()};
    const Case cases[] = {{"default", &made[0]},        {"u\"\"", &made[1]},         {"null", &made[2]},
                          {"narrow \"\"", &made[3]},    {"Left(0)", &made[4]},       {"Mid past the end", &made[5]},
                          {"copy of empty", &made[6]},  {"ToUpper of empty", &made[7]}, {"cleared", &cleared},
                          {"moved from", &movedFrom},   {"move-assigned from", &assignedFrom}};
    for (const Case& c : cases)
    {
        C2String& s = *c.text;
        SCOPED_TRACE(c.how);
        EXPECT_EQ(s.GetLength(), 0);
        EXPECT_EQ(s.GetCapacity(), 1);
        ASSERT_NE(s.GetBuffer(), nullptr);
        EXPECT_EQ(s.GetBuffer()[0], 0);
        EXPECT_EQ(s.GetBuffer(), C2String().GetBuffer()); // one shared text, no block
        EXPECT_EQ(s, u"");
        EXPECT_STREQ(s.GetNarrow(), "");
        EXPECT_EQ(s.Find(u'a'), -1);
        // Other empty strings read the same shared text, so edits that leave nothing behind must
        // neither write to it nor take a block. The capacity of 1 below confirms that no growth
        // took place.
        s.Clear();
        s.Truncate(0);
        s.Append(u"", 0);
        EXPECT_EQ(s.GetCapacity(), 1);
        s += u'x'; // one unit fits the capacity of a new string
        EXPECT_EQ(s.GetCapacity(), 1);
        EXPECT_NE(s.GetBuffer(), C2String().GetBuffer());
        // Three units no longer fit capacity 1, so the growth rule gives 1 + 8 = 9, just as for a
        // string that began with a block.
        s += u"yz";
        EXPECT_EQ(s, u"xyz");
        EXPECT_EQ(s.GetCapacity(), 9);
    }
    EXPECT_EQ(taken, u"moved away too");
}

// A move takes the other's block when it is at least as large as the
// target's, else copies; the other is left empty and usable, the target's
// capacity never shrinks, and what the target holds is what a copy would give.
TEST(C2String, MovesTakeTheBlockAndLeaveAnEmptyString)
{
    const std::u16string longText(40, u'z');
    const std::u16string roomyText(100, u'r');
    struct Case
    {
        const char16_t* source;
        const char16_t* target; // nullptr: move-construct
        bool takesBlock;
    };
    // Capacities: "a" 1, the long text 40, "" as a target 1, "ab" 9, the roomy text 100.
    const Case cases[] = {
        {u"", nullptr, false},           {u"a", nullptr, true},            {longText.c_str(), nullptr, true},
        {u"", u"", false},               {u"a", u"", true},                {longText.c_str(), u"", true},
        {u"", u"ab", false},             {u"a", u"ab", false},             {longText.c_str(), u"ab", true},
        {u"", roomyText.c_str(), false}, {u"a", roomyText.c_str(), false}, {longText.c_str(), roomyText.c_str(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "source length " << std::u16string(c.source).size() << ", target "
                                        << (c.target ? static_cast<int>(std::u16string(c.target).size()) : -1));
        C2String source(c.source);
        // Taken before the move, because afterwards the source points at the shared empty text and
        // its former block could not be recognized.
        const char16_t* sourceBlock = source.GetBuffer();
        C2String result;
        if (c.target == nullptr)
        {
            // Constructing needs a fresh object; the swap then hands its block to result, so the
            // checks below serve both kinds of move.
            C2String constructed(std::move(source));
            result.Swap(constructed);
        }
        else
        {
            result = c.target;
            const int32_t capacityBefore = result.GetCapacity();
            // The pointer is fetched before the move and read after it. It stays valid because the
            // target keeps its own narrow copy even when it takes over the source's block.
            const char* narrow = result.GetNarrow();
            result = std::move(source);
            EXPECT_GE(result.GetCapacity(), capacityBefore);
            EXPECT_STREQ(narrow, C2String(c.target).GetNarrow()); // the target's narrow copy lives on
        }
        EXPECT_EQ(result, c.source);
        if (c.source[0] != 0) // an empty source has no block of its own to give
        {
            EXPECT_EQ(result.GetBuffer() == sourceBlock, c.takesBlock);
        }
        EXPECT_EQ(source.GetLength(), 0);
        EXPECT_EQ(source.GetCapacity(), 1);
        EXPECT_EQ(source, u"");
        // Growing both strings afterwards shows that they no longer share a block; if they did,
        // one of the two texts would be overwritten or freed twice.
        source += u"again";
        EXPECT_EQ(source, u"again");
        result += u'!';
        EXPECT_EQ(result, std::u16string(c.source).append(u"!").c_str());
    }

    // A zero unit inside: move-assigning stops at it as copy-assigning does,
    // move-constructing keeps the whole length as copy-constructing does.
    C2String withZero(u"abcdef");
    withZero.SetAt(2, 0);
    C2String assigned;
    assigned = std::move(withZero);
    EXPECT_EQ(assigned.GetLength(), 2);
    EXPECT_EQ(assigned, u"ab");
    C2String again(u"abcdef");
    again.SetAt(2, 0);
    const C2String constructed(std::move(again));
    EXPECT_EQ(constructed.GetLength(), 6);

    C2String self(u"self");
    C2String& alias = self;
    // Taking the block and then emptying the source would wipe the text when both are the same
    // string, so a move onto itself has to change nothing.
    self = std::move(alias);
    EXPECT_EQ(self, u"self");

    // Strings in a growing array move with their blocks.
    A2Array<C2String> texts;
    texts.Add(C2String(u"first"));
    // The forty additions below make the array grow and relocate its elements. An unchanged
    // address proves that the string was moved and not copied.
    const char16_t* firstBlock = texts[0].GetBuffer();
    for (int i = 0; i < 40; ++i)
        texts.Add(C2String(u"more"));
    EXPECT_EQ(texts[0].GetBuffer(), firstBlock);
    EXPECT_EQ(texts[0], u"first");
}

TEST(C2String, AssigningAStringTakesItsTextUpToTheFirstZeroUnit)
{
    const std::u16string text(70, u'k');
    // Walks the zero unit through all positions, so a copy loop that handles several units at a
    // time is tested at each offset. At 70 the SetAt call lies outside the text and does nothing,
    // which leaves the full length as the expected result.
    for (int32_t zeroAt = 0; zeroAt <= 70; ++zeroAt)
    {
        C2String source(text.c_str());
        source.SetAt(zeroAt, 0);
        // With capacity 100 the assignment can reuse the block, while the fresh string further
        // down has to grow first. Both ways must stop at the zero unit.
        C2String roomy(std::u16string(100, u'r').c_str());
        roomy = source;
        EXPECT_EQ(roomy.GetLength(), zeroAt);
        EXPECT_EQ(roomy, text.substr(0, static_cast<size_t>(zeroAt)).c_str());
        C2String small;
        small = source;
        EXPECT_EQ(small.GetLength(), zeroAt);
        const C2String copy(source); // the copy constructor takes the whole length
        EXPECT_EQ(copy.GetLength(), 70);
    }
}

TEST(C2String, TextInsideTheStringMayBeUsedToChangeIt)
{
    C2String s(u"abcdefgh");
    s.Append(s.GetBuffer()); // grows: the source lies in the old block
    EXPECT_EQ(s, u"abcdefghabcdefgh");
    // Source and target overlap in one block here: the second half is copied down to the front,
    // and the length must be taken before anything is overwritten.
    s.Assign(s.GetBuffer() + 8);
    EXPECT_EQ(s, u"abcdefgh");
    s = s;
    EXPECT_EQ(s, u"abcdefgh");
    // The argument is the tail "gh". Making room shifts that tail by two units, so a plain copy
    // after the shift would read from the wrong place.
    s.Insert(1, s.GetBuffer() + 6); // no growth needed: capacity is 16
    EXPECT_EQ(s, u"aghbcdefgh");
    // The replacement is the whole text "aghbcdefgh" and it is inserted twice. It must be read as
    // it was before the call, otherwise the second insertion would contain parts of the first.
    s.Replace(u"gh", s.GetBuffer());
    EXPECT_EQ(s, u"aaghbcdefghbcdefaghbcdefgh");
    // The string is both an argument and the target, so the formatted text has to be complete
    // before the old one is given up.
    s.Format(u"%s|%s", s.Left(2), s);
    EXPECT_EQ(s, u"aa|aaghbcdefghbcdefaghbcdefgh");
}

TEST(C2String, AccessOutsideTheTextIsHarmless)
{
    C2String s(u"abc");
    EXPECT_EQ(s.GetAt(0), u'a');
    EXPECT_EQ(s.GetAt(-1), 0);
    EXPECT_EQ(s.GetAt(3), 0);
    s.SetAt(1, u'X');
    // Index 3 is the terminator's place. Writing there is ignored, since a unit stored over the
    // terminator would leave the text without an end; reading it gives 0.
    s.SetAt(3, u'Y');
    s.SetAt(-1, u'Y');
    EXPECT_EQ(s, u"aXc");
}

TEST(C2String, Find)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* find; // nullptr: search the unit
        char16_t unit;
        int32_t start;
        int32_t expected;
    };
    // A start below zero or at the end finds nothing and is not clamped, and an empty search text
    // is never found. In "aab" the search for "ab" fails at 0 after one matching unit and must
    // resume at 1, not behind the units already compared.
    const Case cases[] = {
        {u"abc", nullptr, u'x', 3, -1}, {u"abc", nullptr, u'c', 2, 2}, {u"abc", nullptr, u'a', -1, -1},
        {u"abc", nullptr, u'c', 3, -1}, {u"", nullptr, u'a', 0, -1},   {u"abc", u"", 0, 0, -1},
        {u"abc", u"c", 0, 3, -1},       {u"abc", u"c", 0, 2, 2},       {u"abc", u"bc", 0, 0, 1},
        {u"abc", u"abcd", 0, 0, -1},    {u"abcabc", u"bc", 0, 2, 4},   {u"abc", u"a", 0, 4, -1},
        {u"abc", u"a", 0, -1, -1},      {u"aab", u"ab", 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        const C2String s(c.text);
        const int32_t found = c.find ? s.Find(c.find, c.start) : s.Find(c.unit, c.start);
        EXPECT_EQ(found, c.expected) << "in '" << testing::PrintToString(s) << "' from " << c.start;
        if (c.find)
        {
            // The static search on a plain pointer has to agree with the member for the same
            // arguments.
            EXPECT_EQ(C2String::FindInText(c.text, c.find, c.start), c.expected);
        }
    }
}

TEST(C2String, OtherSearches)
{
    const C2String path(u"a/b/c");
    // The last slash is at index 3, but the result is 4, the position behind it. ReverseFind below
    // differs: it returns the index of the match itself, 3 for "ab" in "abcab".
    EXPECT_EQ(path.ReverseFindOneOf(u"/"), 4);
    EXPECT_EQ(C2String(u"abc").ReverseFindOneOf(u"/"), -1);
    EXPECT_EQ(path.ReverseFindOneOf(u""), -1);
    EXPECT_EQ(C2String(u"abcab").ReverseFind(u"ab"), 3);
    EXPECT_EQ(C2String(u"abcab").ReverseFind(u"abcabc"), -1);
    EXPECT_EQ(C2String(u"abcab").ReverseFind(u'b'), 4);
    // A search for the zero unit includes the terminator, so it yields the length.
    EXPECT_EQ(C2String(u"abcab").ReverseFind(u'\0'), 5);
    EXPECT_EQ(C2String(u"abc").ReverseFind(u'x'), -1);
    EXPECT_EQ(C2String(u"x.tar.gz").FindOneOf(u"./"), 1);
    EXPECT_EQ(C2String(u"x.tar.gz").FindOneOf(static_cast<const char16_t*>(nullptr)), -1);
    EXPECT_EQ(C2String(u"   ab").FindFirstNotOf(u" "), 3);
    EXPECT_EQ(C2String(u"   ").FindFirstNotOf(u" "), -1);
    EXPECT_EQ(C2String(u"").FindFirstNotOf(u" "), -1);
    EXPECT_EQ(C2String(u"Hello World").FindNoCase(u"WORLD"), 6);
    // The first "o" at 4 lies before the start, so the one at 7 is found.
    EXPECT_EQ(C2String(u"Hello World").FindNoCase(u"o", 5), 7);
    EXPECT_EQ(C2String(u"\u00C4").FindNoCase(u"\u00E4"), -1); // only ASCII letters fold
    EXPECT_EQ(C2String(u"").FindNoCase(u"a"), -1);

    // What callers build on ReverseFindOneOf giving the position behind the unit.
    C2String file(u"Models\\Hero\\hero.mdl");
    // The dot is at 16, so Left gets 17 and keeps it. For the name, the last backslash at 11 gives
    // 12, and 20 - 12 = 8 units remain.
    EXPECT_EQ(file.Left(file.ReverseFindOneOf(u".")), u"Models\\Hero\\hero.");
    file.KeepRight(file.GetLength() - file.ReverseFindOneOf(u"\\"));
    EXPECT_EQ(file, u"hero.mdl");
}

TEST(C2String, Replace)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* oldText;
        const char16_t* newText;
        int32_t maximum;
        const char16_t* expected;
        int32_t count;
    };
    // Matches are taken from left to right without overlap: "aaaaa" holds "aa" twice and one "a"
    // is left. Inserted text is not searched again, or replacing "a" by "aa" would not end. A
    // maximum of -1 means no limit, 0 means no replacement, and a null replacement deletes.
    const Case cases[] = {
        {u"aaaaa", u"aa", u"b", -1, u"bba", 2}, {u"aa", u"a", u"aa", -1, u"aaaa", 2},
        {u"aaa", u"a", u"aa", 1, u"aaaa", 1},   {u"a-b-c", u"-", nullptr, -1, u"abc", 2},
        {u"a-b-c", u"-", u"", 1, u"ab-c", 1},   {u"a-b-c", u"-", u"+", 0, u"a-b-c", 0},
        {u"abc", u"", u"x", -1, u"abc", 0},     {u"abc", u"x", u"y", -1, u"abc", 0},
        {u"", u"a", u"b", -1, u"", 0},          {u"abcabc", u"abc", u"", -1, u"", 2},
    };
    for (const Case& c : cases)
    {
        C2String s(c.text);
        EXPECT_EQ(s.Replace(c.oldText, c.newText, c.maximum), c.count) << testing::PrintToString(C2String(c.text));
        EXPECT_EQ(s, c.expected);
    }

    C2String chars(u"a.b.c.d");
    EXPECT_EQ(chars.ReplaceChar(u'.', u'/', 2), 2);
    EXPECT_EQ(chars, u"a/b/c.d");
    // Replacing a unit by itself counts as nothing done.
    EXPECT_EQ(chars.ReplaceChar(u'x', u'x'), 0);
    EXPECT_EQ(chars.Remove(u'/'), 2);
    EXPECT_EQ(chars, u"abc.d");
    // The text form removes the sequence "c." as a whole, not the single units it contains.
    EXPECT_EQ(chars.Remove(u"c."), 1);
    EXPECT_EQ(chars, u"abd");
}

TEST(C2String, EditsInPlace)
{
    struct Case
    {
        const char* name;
        const char16_t* text;
        // A lambda without captures converts to this plain function pointer, which lets a table
        // row carry its own edit and check the returned value.
        void (*edit)(C2String&);
        const char16_t* expected;
    };
    // Delete and Insert return the new length. A negative start is moved to 0 with the count
    // unchanged, so Delete(-1, 2) removes "ab" and not just "a". An insert position behind the end
    // appends. KeepMid with a start at the end leaves the text alone, whereas Mid returns an empty
    // string for such a start.
    const Case cases[] = {
        {"Delete(-1,2)", u"abcd", [](C2String& s) { EXPECT_EQ(s.Delete(-1, 2), 2); }, u"cd"},
        {"Delete(2,99)", u"abcd", [](C2String& s) { EXPECT_EQ(s.Delete(2, 99), 2); }, u"ab"},
        {"Delete(4,1)", u"abcd", [](C2String& s) { EXPECT_EQ(s.Delete(4, 1), 4); }, u"abcd"},
        {"Delete(1,0)", u"abcd", [](C2String& s) { EXPECT_EQ(s.Delete(1, 0), 4); }, u"abcd"},
        {"Insert(99,x)", u"ab", [](C2String& s) { EXPECT_EQ(s.Insert(99, u"x"), 3); }, u"abx"},
        {"Insert(-5,x)", u"ab", [](C2String& s) { EXPECT_EQ(s.Insert(-5, u"x"), 3); }, u"xab"},
        {"Insert(1,unit)", u"ab", [](C2String& s) { EXPECT_EQ(s.Insert(1, u'-'), 3); }, u"a-b"},
        {"Insert(1,empty)", u"ab", [](C2String& s) { EXPECT_EQ(s.Insert(1, u""), 2); }, u"ab"},
        {"Insert grows", u"abcdefgh", [](C2String& s) { EXPECT_EQ(s.Insert(4, C2String(u"0123456789")), 18); },
         u"abcd0123456789efgh"},
        {"Truncate(2)", u"abcd", [](C2String& s) { s.Truncate(2); }, u"ab"},
        {"Truncate(-1)", u"abcd", [](C2String& s) { s.Truncate(-1); }, u"abcd"},
        {"KeepRight(3)", u"abcd", [](C2String& s) { s.KeepRight(3); }, u"bcd"},
        {"KeepRight(9)", u"abcd", [](C2String& s) { s.KeepRight(9); }, u"abcd"},
        {"KeepRight(0)", u"abcd", [](C2String& s) { s.KeepRight(0); }, u""},
        {"KeepMid(1,2)", u"abcd", [](C2String& s) { s.KeepMid(1, 2); }, u"bc"},
        {"KeepMid(-3,2)", u"abcd", [](C2String& s) { s.KeepMid(-3, 2); }, u"ab"},
        {"KeepMid(2)", u"abcd", [](C2String& s) { s.KeepMid(2); }, u"cd"},
        {"KeepMid(4,1)", u"abcd", [](C2String& s) { s.KeepMid(4, 1); }, u"abcd"},
        {"MakeLower", u"AbC\u00C4Z", [](C2String& s) { s.MakeLower(); }, u"abc\u00C4z"},
        {"MakeUpper", u"aBc\u00E4z", [](C2String& s) { s.MakeUpper(); }, u"ABC\u00E4Z"},
        {"MakeReverse", u"abc", [](C2String& s) { s.MakeReverse(); }, u"cba"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        C2String s(c.text);
        c.edit(s);
        EXPECT_EQ(s, c.expected);
        // Compared with a counted length, since a text can look right up to its first zero unit
        // while the stored length is still the old one.
        EXPECT_EQ(s.GetLength(), static_cast<int32_t>(std::char_traits<char16_t>::length(c.expected)));
    }
}

TEST(C2String, Trim)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* expected;
    };
    // Callers cannot use Trim to detect blank text: a string of nothing but white space comes back
    // unchanged. Inner spaces stay too, as in "x y". The no-break space, U+3000 and U+2003 are
    // stripped like ordinary blanks.
    const Case cases[] = {
        {u"  ab  ", u"ab"},
        {u"ab", u"ab"},
        {u"   ", u"   "},
        {u"\r\n", u"\r\n"}, // white space only stays as it is
        {u" ", u" "},
        {u"", u""},
        {u"\t\v\f x y\u00A0", u"x y"},
        {u"\u3000x\u2003", u"x"},
        {u"\u0085x", u"\u0085x"}, // NEL is not white space here
    };
    for (const Case& c : cases)
    {
        C2String s(c.text);
        EXPECT_EQ(s.Trim(), c.expected);
    }
}

TEST(C2String, Substrings)
{
    const C2String s(u"abcdef");
    struct Case
    {
        C2String actual;
        const char16_t* expected;
    };
    // A count of -1 means up to the end, but another negative count such as -3 gives an empty
    // text. A start of -2 becomes 0 without shortening the count, so three units follow. Left and
    // Right limit their count to the length.
    const Case cases[] = {
        {s.Mid(-2, 3), u"abc"},
        {s.Mid(4, -1), u"ef"},
        {s.Mid(6, 1), u""},
        {s.Mid(1, 99), u"bcdef"},
        {s.Mid(2, 0), u""},
        {s.Mid(2, -3), u""},
        {s.Left(2), u"ab"},
        {s.Left(9), u"abcdef"},
        {s.Left(-1), u""},
        {s.Right(2), u"ef"},
        {s.Right(9), u"abcdef"},
        {s.Right(0), u""},
        {C2String(u"MiXeD").ToLower(), u"mixed"},
        {C2String(u"MiXeD").ToUpper(), u"MIXED"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);

    C2String target(u"old");
    C2String::AssignMid(target, u"raw text", 4, -1);
    EXPECT_EQ(target, u"text");
    // The start lies behind the eight units of the source, so the target is emptied; keeping its
    // former "text" would be wrong.
    C2String::AssignMid(target, u"raw text", 9, 1);
    EXPECT_EQ(target, u"");
}

TEST(C2String, SplitAt)
{
    C2String before, after;
    // The split happens at the first separator, and later ones stay in the second part.
    C2String(u"key=value=x").SplitAt(u'=', before, &after);
    EXPECT_EQ(before, u"key");
    EXPECT_EQ(after, u"value=x");
    // Without a separator the whole text goes to the first output, and the second is emptied,
    // though it still held "value=x".
    C2String(u"novalue").SplitAt(u'=', before, &after);
    EXPECT_EQ(before, u"novalue");
    EXPECT_EQ(after, u"");
    C2String self(u"a:b");
    self.SplitAt(u':', self, &after); // an output may be the string itself
    EXPECT_EQ(self, u"a");
    EXPECT_EQ(after, u"b");
}

std::vector<std::u16string> Parts(const A2Array<C2String>& array)
{
    std::vector<std::u16string> parts;
    // Copying into standard strings makes the parts comparable with the expected list and
    // printable on failure.
    for (const C2String& part : array)
        parts.emplace_back(part.GetBuffer());
    return parts;
}

TEST(C2String, Split)
{
    struct Case
    {
        const char16_t* text;
        bool keepEmpty;
        int32_t start;
        int32_t count;
        std::vector<std::u16string> expected;
    };
    // With empty parts kept, n separators give n + 1 parts, but an empty range gives none. For
    // start 2 and count 3 the range of "xx,ab,cd" is ",ab": the leading comma produces an empty
    // part before "ab". A negative start is moved to 0, a count of -1 runs to the end, and a start
    // past the end yields nothing.
    const Case cases[] = {
        {u"a,,b", false, 0, -1, {u"a", u"b"}},
        {u"a,,b", true, 0, -1, {u"a", u"", u"b"}},
        {u"a,b,", false, 0, -1, {u"a", u"b"}},
        {u"a,b,", true, 0, -1, {u"a", u"b", u""}},
        {u",a", true, 0, -1, {u"", u"a"}},
        {u"", false, 0, -1, {}},
        {u"", true, 0, -1, {}},
        {u"abc", true, 0, -1, {u"abc"}},
        {u",", true, 0, -1, {u"", u""}},
        {u",", false, 0, -1, {}},
        {u"xx,ab,cd", false, 2, 3, {u"ab"}}, // only the units from 2 to 4 count
        {u"xx,ab,cd", true, 2, 3, {u"", u"ab"}},
        {u"xx,ab,cd", true, 3, -1, {u"ab", u"cd"}},
        {u"xx,ab,cd", true, 3, 0, {}},
        {u"ab,cd", true, -4, -1, {u"ab", u"cd"}}, // the range stays inside the text
        {u"ab,cd", true, 3, 50, {u"cd"}},
        {u"ab,cd", true, 9, -1, {}},
    };
    for (const Case& c : cases)
    {
        A2Array<C2String> out;
        // A leftover entry reveals an implementation that appends to the output without emptying
        // it first.
        out.Add(C2String(u"stale"));
        C2String(c.text).Split(out, u',', c.keepEmpty, c.start, c.count);
        EXPECT_EQ(Parts(out), c.expected) << testing::PrintToString(C2String(c.text)) << " keep " << c.keepEmpty
                                          << " from " << c.start << " count " << c.count;
        if (c.expected.empty())
        {
            EXPECT_TRUE(out.IsSorted()); // emptied
        }
    }
}

TEST(C2String, Join)
{
    A2Array<C2String> parts;
    C2String s(u"old text");
    s.Join(parts, u',');
    EXPECT_EQ(s, u"");
    parts.Add(C2String(u"a"));
    s.Join(parts, u',');
    EXPECT_EQ(s, u"a");
    parts.Add(C2String(u""));
    parts.Add(C2String(u"c"));
    // One separator goes between neighbours, so the empty middle part leaves two backslashes in a
    // row.
    s.Join(parts, u'\\');
    EXPECT_EQ(s, u"a\\\\c");

    // Splitting and joining again gives the text back when empty parts are kept.
    C2String joined;
    C2String(u"x;;y;").Split(parts, u';', true);
    joined.Join(parts, u';');
    EXPECT_EQ(joined, u"x;;y;");

    // The string may be one of its own parts.
    parts[1] = C2String(u"mid");
    // The target is also read as a part while the result is built, so its old text "mid" must
    // survive until the joined text is finished.
    parts[1].Join(parts, u'+');
    EXPECT_EQ(parts[1], u"x+mid+y+");
}

TEST(C2String, ComparisonsAndOrder)
{
    EXPECT_EQ(C2String(u"A").CompareNoCase(u"a"), 0);
    // Letters fold to lower case before comparing: the underscore, 0x5F, sorts before "a", 0x61,
    // and therefore also before "A". Folding to upper case would turn this order around.
    EXPECT_LT(C2String(u"_").CompareNoCase(u"A"), 0);
    EXPECT_LT(C2String(u"_").CompareNoCase(u"a"), 0);
    // The result is the difference of the first unequal units, here the terminator minus 'c'.
    // Compare, in contrast, returns -1, 0 or 1.
    EXPECT_EQ(C2String(u"ab").CompareNoCase(u"abc"), -'c');
    EXPECT_EQ(C2String(u"A").Compare(u"_"), -1);
    EXPECT_EQ(C2String(u"_").Compare(u"a"), -1);
    EXPECT_EQ(C2String(u"b").Compare(C2String(u"a")), 1);
    EXPECT_EQ(C2String(u"abc").Compare(u"abc"), 0);
    EXPECT_TRUE(C2String(u"\uFFFF") > u"a"); // unsigned units
    EXPECT_TRUE(C2String(u"Abc").EqualsNoCase(u"aBC"));
    EXPECT_TRUE(C2String(u"abc") != C2String(u"abd"));
    EXPECT_TRUE(C2String(u"abc") <= u"abc");
    EXPECT_TRUE(C2String(u"abc") >= u"abc");
    EXPECT_TRUE(C2String::LessNoCase(C2String(u"apple"), C2String(u"Banana")));
    EXPECT_TRUE(C2String::GreaterNoCase(C2String(u"Banana"), C2String(u"apple")));

    // The key order of every text-keyed map: "B" before "a", a prefix first.
    std::vector<C2String> keys = {C2String(u"abc"), C2String(u"a"),      C2String(u"B"),
                                  C2String(u"ab"),  C2String(u"\u00E9"), C2String(u"_")};
    // Plain unit order: B is 0x42, the underscore 0x5F, a 0x61 and U+00E9 comes last. Maps keyed
    // by text would lose their entries if lookups used another order than insertion.
    std::sort(keys.begin(), keys.end(), [](const C2String& x, const C2String& y) { return x.Less(y); });
    const char16_t* expected[] = {u"B", u"_", u"a", u"ab", u"abc", u"\u00E9"};
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i], expected[i]) << i;

    // Long common runs, with a difference or a zero unit at every position.
    const std::u16string base = u"Models\\Characters\\Hero\\Textures\\hero_diffuse.dds";
    for (size_t i = 0; i < base.size(); ++i)
    {
        std::u16string changed = base;
        // Adding 1 makes the changed text the greater one at this position, which fixes the
        // expected sign in both directions.
        changed[i] = static_cast<char16_t>(changed[i] + 1);
        EXPECT_EQ(C2String(base.c_str()).Compare(C2String(changed.c_str())), -1) << i;
        EXPECT_EQ(C2String(changed.c_str()).Compare(C2String(base.c_str())), 1) << i;
        EXPECT_EQ(C2String(base.c_str()).Compare(C2String(base.substr(0, i).c_str())), 1) << i;
        C2String cut(base.c_str());
        cut.SetAt(static_cast<int32_t>(i), 0); // a zero unit ends the compared text
        EXPECT_EQ(cut.Compare(C2String(base.substr(0, i).c_str())), 0) << i;
        // At the last index there is no unit behind the zero to alter; SetAt would overwrite the
        // zero itself and lengthen the compared text.
        if (i + 1 < base.size())
        {
            C2String cutOtherTail(cut);
            cutOtherTail.SetAt(cut.GetLength() - 1, u'#');
            EXPECT_EQ(cut.Compare(cutOtherTail), 0) << i; // nothing after the zero unit counts
        }
    }
    EXPECT_EQ(C2String(base.c_str()).Compare(C2String(base.c_str())), 0);

    struct Prefix
    {
        const char16_t* prefix;
        bool caseSensitive;
        bool expected;
    };
    // An empty prefix matches, and a prefix longer than the text does not, whatever the case
    // setting.
    const Prefix prefixes[] = {{u"", true, true},    {u"Da", true, true},     {u"da", true, false},
                               {u"da", false, true}, {u"Data!", true, false}, {u"DATA", false, true}};
    for (const Prefix& p : prefixes)
        EXPECT_EQ(C2String(u"Data").StartsWith(C2String(p.prefix), p.caseSensitive), p.expected) << p.caseSensitive;
}

TEST(C2String, Concatenation)
{
    const C2String s(u"ab");
    EXPECT_EQ(s + u'c', u"abc");
    EXPECT_EQ(s + C2String(u"cd"), u"abcd");
    EXPECT_EQ(s + u"cd", u"abcd");
    EXPECT_EQ(s + 'c', u"abc");
    EXPECT_EQ(s + "c\xE9", u"abc\u00E9");
    EXPECT_EQ(u"xy" + s, u"xyab");
    EXPECT_EQ(u'x' + s, u"xab");
    // The operators build new strings and leave their operand as it was.
    EXPECT_EQ(s, u"ab");
}

TEST(C2String, FormatAndFromFormat)
{
    C2String s(u"previous");
    // The wide format takes %s as wide and %S as narrow text. The return value is the length
    // written: 7 + 1 + 3 + 1 + 11 = 23.
    EXPECT_EQ(s.Format(u"%s=%S (%c) %I64d", u"key", "val", u'\u20AC', int64_t{-9000000000}), 23);
    EXPECT_EQ(s, u"key=val (\u20AC) -9000000000");
    const C2String name(u"hero");
    // String objects are passed straight to the format, without fetching their buffers.
    EXPECT_EQ(C2String::FromFormat(u"[%s]%s[/%s]", name, C2String(u"text"), name), u"[hero]text[/hero]");
    EXPECT_EQ(C2String::FromFormat(u"%x", 0xFFE9D9AAu), u"ffe9d9aa");
    EXPECT_EQ(C2String::FromFormat(u"%.2f%%", 12.345f), u"12.35%");
    EXPECT_EQ(C2String::FromFormat(u"no arguments"), u"no arguments");

    // A format the platform rejects leaves an empty string.
    EXPECT_EQ(s.Format(u"50%", 1), -1);
    EXPECT_EQ(s, u"");

    // No length limit.
    const std::u16string big(5000, u'z');
    // 5000 units plus the two brackets; a fixed-size work buffer would cut this short.
    EXPECT_EQ(s.Format(u"<%s>", big.c_str()), 5002);
    EXPECT_EQ(s.GetLength(), 5002);
}

TEST(C2String, NarrowCopies)
{
    C2String s(u"caf\u00E9");
    const char* narrow = s.GetNarrow();
    EXPECT_STREQ(narrow, "caf\xE9");
    s += u"\u0100rest"; // a unit above U+00FF ends the narrow copy
    EXPECT_STREQ(s.GetNarrow(), "caf\xE9");
    s = u"new";
    EXPECT_STREQ(s.GetNarrow(), "new"); // a change shows in the next copy

    const C2String copy(s);
    C2String other(u"other");
    // Gives the target a narrow copy of "other" that must not be served again once the wide text
    // has been replaced.
    other.GetNarrow();
    other = copy; // assignment keeps the target's own narrow copy, copying makes none
    EXPECT_STREQ(other.GetNarrow(), "new");

    char16_t* wide = C2String::NarrowToWide("\xFF!");
    EXPECT_EQ(std::u16string(wide), u"\u00FF!");
    // The caller owns the returned array and frees it with delete[].
    delete[] wide;
    EXPECT_EQ(C2String::NarrowToWide(nullptr), nullptr);
    // Where char is signed, '\xE9' is negative. It has to pass through an unsigned value, or it
    // would widen to 0xFFE9.
    EXPECT_EQ(C2String::CharToWide('\xE9'), u'\u00E9');
}

TEST(C2String, FreeReleasesEarly)
{
    C2String s(u"process-wide");
    // Creates a narrow copy as well, so that Free has two blocks to release.
    s.GetNarrow();
    s.Free();
    EXPECT_EQ(s.GetLength(), 0);
    // Unlike Clear, which leaves a readable empty text, Free leaves a null buffer.
    EXPECT_EQ(s.GetBuffer(), nullptr);
    // The destructor then finds nothing to free.
}

} // namespace

TEST(DecimalText, WritesWhatTheFormattersPercentDWrites)
{
    // Zero, both signs, and the steps where the digit count changes. INT32_MIN is the hard one:
    // its positive counterpart does not fit in 32 bits, so a writer that simply negates the number
    // would overflow.
    const int32_t numbers[] = {0, 7, -7, 10, -10, 99, 100, -100, 123456789, 2147483647, -2147483647,
                               INT32_MIN};
    for (int32_t number : numbers)
    {
        char16_t buffer[kDecimalTextSize];
        // The text is read through the returned pointer; nothing here assumes that it starts at
        // the beginning of the buffer.
        EXPECT_TRUE(C2String::FromFormat(u"%d", number).Equals(WriteDecimalText(number, buffer))) << number;
    }
}
