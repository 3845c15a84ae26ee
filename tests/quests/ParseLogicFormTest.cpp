// Conditions of conversation files: comparison texts, the expression parser's
// grouping and refusals, and the condition stored under a key prefix.
#include "quests/ParseLogicForm.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/ConditionVariables.h"
#include "world/interactions/CLogicForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Makes UTF-16 text readable in failure messages; a char16_t pointer streamed directly would not
// print its characters.
std::string LogicTestText(const char16_t* text)
{
    return testing::PrintToString(std::u16string(text));
}

// A list of comparisons that the test owns.
class CLogicTestComparisons
{
public:
    // The order of the texts gives the numbers used in expressions: _1_ means the second one. The
    // names are the declared variables that VA(...) can refer to.
    CLogicTestComparisons(std::initializer_list<const char16_t*> texts, const A2Array<C2String>& names = {})
    {
        for (const char16_t* text : texts)
        {
            m_Owned.emplace_back(new CLogicAtomicForm());
            m_Owned.back()->Parse(C2String(text), names);
            m_List.Add(m_Owned.back().get());
        }
    }
    const A2Array<CLogicAtomicForm*>& List() const { return m_List; }

private:
    // Holds pointers, so the comparisons stay where they are when the vector grows and the raw
    // pointers in m_List remain valid as long as this object lives.
    std::vector<std::unique_ptr<CLogicAtomicForm>> m_Owned;
    A2Array<CLogicAtomicForm*> m_List;
};

// Compares constants only, so its truth depends on no hero, profile or conversation.
const char16_t* LogicTestTruth(bool value)
{
    return value ? u"CT(1)==CT(1)" : u"CT(1)==CT(2)";
}

// Neither operator binds more strongly; only parentheses change the grouping. In _0_|_1_&_2_ with
// a true and b and c false, the result is (a || b) && c, which is false, where the precedence of
// C++ would give true.
TEST(ParseLogicFormTest, OperatorsJoinFromLeftToRightAtOneDepth)
{
    struct Case
    {
        const char16_t* expression;
        bool (*expected)(bool a, bool b, bool c);
    };
    const Case cases[] = {
        {u"_0_&_1_|_2_", [](bool a, bool b, bool c) { return (a && b) || c; }},
        {u"_0_|_1_&_2_", [](bool a, bool b, bool c) { return (a || b) && c; }},
        {u"_0_&(_1_|_2_)", [](bool a, bool b, bool c) { return a && (b || c); }},
    };
    for (const Case& c : cases)
    {
        // The bits of the row are the three truth values, a being the highest: row 5 has a and c
        // true and b false.
        for (int row = 0; row < 8; ++row)
        {
            const bool a = (row & 4) != 0;
            const bool b = (row & 2) != 0;
            const bool v = (row & 1) != 0;
            CLogicTestComparisons comparisons{LogicTestTruth(a), LogicTestTruth(b), LogicTestTruth(v)};
            std::unique_ptr<CLogicForm> form(ParseLogicForm(C2String(c.expression), comparisons.List()));
            ASSERT_NE(form, nullptr) << LogicTestText(c.expression);
            EXPECT_EQ(form->Evaluate(nullptr, 0.0f), c.expected(a, b, v)) << LogicTestText(c.expression) << " row " << row;
        }
    }
}

// There are three comparisons, so 3 is the first number out of range. 4294967296 is 2 to the 32nd
// and would become a valid 0 if it were cut to 32 bits. The rest are references side by side,
// stray characters, a sign, and parentheses that are unbalanced or empty.
TEST(ParseLogicFormTest, MalformedExpressionsGiveNoCondition)
{
    CLogicTestComparisons comparisons{u"CT(1)", u"CT(1)", u"CT(1)"};
    const char16_t* refused[] = {
        u"",    u"_0__1_", u"_00_",  u"_1x_", u"(_0_",          u"_0_)",          u"_0_ &_1_", u"_-1_",
        u"_3_", u"_0",     u"_0_&x", u"_+1_", u"_99999999999_", u"_4294967296_", u"()",       u"_0_&)",
    };
    // The unique_ptr frees the form if one is returned against expectation.
    for (const char16_t* text : refused)
        EXPECT_EQ(std::unique_ptr<CLogicForm>(ParseLogicForm(C2String(text), comparisons.List())), nullptr)
            << LogicTestText(text);
}

// Some incomplete texts are accepted: an operator lacking an operand falls away, and a reference
// without digits counts as 0. So _0_& gives a form, while _0_&x is refused for the character after
// the operator.
TEST(ParseLogicFormTest, StrayOperatorsAndEmptyReferencesReadAsComparisonZero)
{
    CLogicTestComparisons comparisons{u"GD()>=CT(100)", u"CT(1)"};
    for (const char16_t* text : {u"__", u"&_0_|", u"((_0_))", u"_0_&", u"|_0_"})
    {
        std::unique_ptr<CLogicForm> form(ParseLogicForm(C2String(text), comparisons.List()));
        ASSERT_NE(form, nullptr) << LogicTestText(text);
        EXPECT_TRUE(form->Equals(comparisons.List()[0])) << LogicTestText(text);
        EXPECT_FALSE(form->Equals(comparisons.List()[1])) << LogicTestText(text);
        // The form and the list are each deleted by their own unique_ptr, so a shared comparison
        // would be deleted twice.
        EXPECT_NE(form.get(), comparisons.List()[0]) << "the tree holds its own copy";
    }
    // Ten comparisons: the last one is written with one digit, and is the one taken.
    CLogicTestComparisons ten{u"CT(0)", u"CT(1)", u"CT(2)", u"CT(3)", u"CT(4)",
                              u"CT(5)", u"CT(6)", u"CT(7)", u"CT(8)", u"CT(9)"};
    std::unique_ptr<CLogicForm> last(ParseLogicForm(C2String(u"_9_"), ten.List()));
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->Equals(ten.List()[9]));
}

// A text is read as an operand, two characters of operator and a second operand. Each case gives
// the kind, key and value expected for both sides, with the operator's number between them.
TEST(ParseLogicFormTest, ComparisonTextsReadOperandsAndOperator)
{
    struct SOperand
    {
        int32_t kind;
        // The hash of the name for SD and AC; -1 for the kinds that take none.
        int32_t key;
        // The number for CT, the index in the declared names for VA, and for SD 1 without a comma
        // and 0 with one.
        int32_t value;
    };
    struct Case
    {
        const char16_t* text;
        SOperand left;
        int32_t comparison;
        SOperand right;
    };
    const int32_t flag = static_cast<int32_t>(HashName(u"Flag"));
    const int32_t sword = static_cast<int32_t>(HashName(u"Sword"));
    // A right side that was never read. It differs from kind 14, which comes from text that was
    // read but not recognised: CT(5)== has a full operator and so tries the empty rest, while
    // CT(5)< stops before that.
    const SOperand fresh{0, -1, 0};
    // Operator 0 means that no text followed the left side, and 7 that the text there is no known
    // operator. Two characters are used up even then, which is why GD()>CT(100) leaves T(100) for
    // the right side.
    const Case cases[] = {
        {u"GD()>=CT(100)", {2, -1, 0}, 4, {1, -1, 100}},
        {u"GD()>CT(100)", {2, -1, 0}, 7, {14, -1, 0}}, // ">C" is no operator, "T(100)" no operand
        {u"ct(-7)<<lv()", {1, -1, -7}, 1, {3, -1, 0}},
        {u"HP()!=CT(3)", {4, -1, 0}, 6, {1, -1, 3}},
        {u"VA(x)==CT(2)", {7, -1, 1}, 3, {1, -1, 2}},
        {u"VA(z)<=CT(2)", {7, -1, -1}, 2, {1, -1, 2}}, // not declared
        {u"SD(Flag)", {8, flag, 1}, 0, fresh},
        {u"L:SD(Flag)", {8, flag, 1}, 0, fresh},
        {u"a:b:SD(Flag)", {14, -1, 0}, 0, fresh}, // only the first label goes: "b:" is no kind
        {u"SD(Flag,)", {8, flag, 0}, 0, fresh},
        {u"SD(Flag,whatever)", {8, flag, 0}, 0, fresh},
        {u"ac(Sword)>>CT(1)", {10, sword, 0}, 5, {1, -1, 1}},
        {u"DM()==EL()", {5, -1, 0}, 3, {11, -1, 0}},
        {u"XY(1)==PH()", {14, -1, 0}, 3, {13, -1, 0}},
        // Short texts: nothing is read past the end.
        {u"CT(5)<", {1, -1, 5}, 7, fresh},
        {u"CT(5)==", {1, -1, 5}, 3, {14, -1, 0}},
        {u"CT", {1, -1, 0}, 0, fresh},
        {u"C", {14, -1, 0}, 0, fresh},
        {u"", {14, -1, 0}, 0, fresh},
        {u"SD,", {8, static_cast<int32_t>(HashName(u"")), 0}, 0, fresh},
    };
    // With y in front, x has index 1, which can't be confused with a value left at 0; z is not
    // listed and gives -1.
    A2Array<C2String> names;
    names.Add(C2String(u"y"));
    names.Add(C2String(u"x"));
    for (const Case& c : cases)
    {
        CLogicAtomicForm atom;
        atom.Parse(C2String(c.text), names);
        const CLogicAtomicForm expected(CLogicVariable(c.left.kind, c.left.key, c.left.value),
                                        CLogicVariable(c.right.kind, c.right.key, c.right.value), c.comparison);
        EXPECT_TRUE(atom.EqualsAtom(&expected))
            << LogicTestText(c.text) << ": " << atom.GetFirst().GetVariableKind() << "/" << atom.GetFirst().GetNameHash()
            << "/" << atom.GetFirst().GetStoredValue() << " " << atom.GetComparison() << " "
            << atom.GetSecond().GetVariableKind() << "/" << atom.GetSecond().GetNameHash() << "/"
            << atom.GetSecond().GetStoredValue();
        EXPECT_EQ(atom.GetOperator(), CLogicForm::LOGIC_LEAF);
    }
}

// Codes are matched in either case, and a longer text that merely ends in HP is not taken for HP.
// Unknown texts give 14, which turns back into an empty text.
TEST(ParseLogicFormTest, KindsHaveTheirTwoLetterCodes)
{
    EXPECT_EQ(GetConditionVariableType(C2String(u"hp")), 4);
    EXPECT_EQ(GetConditionVariableType(C2String(u"PH")), 13);
    EXPECT_EQ(GetConditionVariableType(C2String(u"Hos_HP")), 14);
    EXPECT_TRUE(ConditionVariableTypeToString(10) == C2String(u"AC"));
    EXPECT_EQ(ConditionVariableTypeToString(14).GetLength(), 0);
}

TEST(ParseLogicFormTest, WithoutContextTheHeroAndConversationKindsAreZero)
{
    // Story data is looked up in the profile of the main core, so both must exist before the flags
    // are evaluated. The instance is destroyed at the end so that the profile does not reach later
    // tests.
    CMainCore::GetInstance(true);
    auto* profile = new CCharacterProfile();
    CMainCore::GetInstance()->SetProfile(profile);
    struct Case
    {
        const char16_t* text;
        bool holds;
    };
    // The doubled signs are strict comparisons: LV()>>CT(9) asks whether 0 is greater than 9.
    // Without an operator the left value has to be 1, so CT(1) holds and CT(2) does not.
    const Case cases[] = {
        {u"LV()>>CT(9)", false}, {u"LV()==CT(0)", true}, {u"HP()==CT(0)", true},  {u"VA(x)==CT(0)", true},
        {u"EL()==CT(0)", true},  {u"PO()<=CT(0)", true}, {u"PH()>=CT(0)", true},  {u"CT(1)", true},
        {u"CT(2)", false},       {u"SP()==CT(0)", true}, {u"CT(3)>>CT(2)", true}, {u"CT(-1)<<CT(-2)", false},
    };
    A2Array<C2String> names;
    names.Add(C2String(u"x"));
    for (const Case& c : cases)
    {
        CLogicAtomicForm atom;
        atom.Parse(C2String(c.text), names);
        EXPECT_EQ(atom.Evaluate(nullptr, 0.0f), c.holds) << LogicTestText(c.text);
    }

    // A story-data flag: without comma true when set, with comma when clear.
    CLogicAtomicForm set;
    set.Parse(C2String(u"SD(Flag)"), names);
    CLogicAtomicForm clear;
    clear.Parse(C2String(u"SD(Flag,)"), names);
    EXPECT_FALSE(set.Evaluate(nullptr, 0.0f));
    EXPECT_TRUE(clear.Evaluate(nullptr, 0.0f));
    profile->StoryData.Set(HashName(u"Flag"), C2String(u"Flag"));
    EXPECT_TRUE(set.Evaluate(nullptr, 0.0f));
    EXPECT_FALSE(clear.Evaluate(nullptr, 0.0f));
    profile->StoryData.Set(HashName(u"flag"), C2String(u"flag"));
    profile->StoryData.Erase(HashName(u"Flag"));
    EXPECT_FALSE(set.Evaluate(nullptr, 0.0f)) << "names are hashed as written";
    CMainCore::DestroyInstance();
}

// Three sorts of key follow the prefix: the count, the numbered comparison texts and the
// expression that joins them. The expression is what makes a condition; comparisons alone give
// none.
TEST(ParseLogicFormTest, AConditionIsReadFromItsKeys)
{
    A2Map<C2String, C2String> values;
    auto set = [&values](const char16_t* key, const char16_t* value) { values.Set(C2String(key), C2String(value)); };
    set(u"Node[1]ConditionCount", u"2");
    set(u"Node[1]Condition[0]", u"CT(1)==CT(1)");
    set(u"Node[1]Condition[1]", u"L:CT(1)==CT(2)");
    A2Array<C2String> names;
    const C2String prefix(u"Node[1]");
    EXPECT_EQ(std::unique_ptr<CLogicForm>(ReadConditionForm(values, prefix, names)), nullptr)
        << "no expression: no condition";

    set(u"Node[1]Precondition", u"_0_|_1_");
    std::unique_ptr<CLogicForm> form(ReadConditionForm(values, prefix, names));
    ASSERT_NE(form, nullptr);
    CLogicTestComparisons expected{u"CT(1)==CT(1)", u"CT(1)==CT(2)"};
    // Clones go into the form, as the originals stay with the list that owns them.
    const CLogicForm either(CLogicForm::LOGIC_OR, expected.List()[0]->Clone(), expected.List()[1]->Clone());
    EXPECT_TRUE(form->Equals(&either));
    EXPECT_TRUE(form->Evaluate(nullptr, 0.0f));
    // An OR with its sides exchanged has the same truth value but is not equal, so Equals depends
    // on the order.
    const CLogicForm swapped(CLogicForm::LOGIC_OR, expected.List()[1]->Clone(), expected.List()[0]->Clone());
    EXPECT_FALSE(form->Equals(&swapped)) << "comparisons are compared by their operands";

    // Another prefix sees none of these keys; a count above the keys of the
    // file is cut to them, a missing comparison text is an empty one.
    EXPECT_EQ(std::unique_ptr<CLogicForm>(ReadConditionForm(values, C2String(u"Node[2]"), names)), nullptr);
    // Such counts leave no comparisons, so the references in the expression, which is still set,
    // are out of range.
    for (const char16_t* count : {u"0", u"-3", u"x"})
    {
        set(u"Node[1]ConditionCount", count);
        EXPECT_EQ(std::unique_ptr<CLogicForm>(ReadConditionForm(values, prefix, names)), nullptr)
            << LogicTestText(count);
    }
    set(u"Node[1]ConditionCount", u"2147483647999");
    set(u"Node[1]Precondition", u"_3_");
    // The map now holds the count, two comparison texts and the expression, so the huge count
    // becomes 4 and 3 is the highest valid reference.
    form.reset(ReadConditionForm(values, prefix, names));
    ASSERT_NE(form, nullptr) << "four keys, so comparisons 0 to 3";
    CLogicAtomicForm empty;
    // Parsing an empty text is not the same as leaving the form alone: it sets the left side to
    // kind 14, and the missing Condition[3] must give just that.
    empty.Parse(C2String(), names);
    EXPECT_TRUE(form->Equals(&empty));
}
} // namespace
