// Menu conditions: the rewrite of a condition text into numbered atoms, the
// single-name path that needs no parser, and evaluation against the story data.
#include "world/interactions/CLogicForm.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "profile/character/CCharacterProfile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Brings the hash to int32_t, the type in which the rewrite test compares an atom's name hash.
int32_t HashOf(const char16_t* name)
{
    return static_cast<int32_t>(HashName(name));
}

// RewriteMenuCondition swaps each name for "_n_", where n is the index of its atom in the array it
// fills. Blanks are dropped and a "!" leaves the text: it survives only as the value the atom
// expects. So "a & (!b | c)" becomes "_0_&(_1_|_2_)", and atom 1 carries name b with expected
// value 0.
TEST(CLogicFormTest, ConditionTextsRewriteIntoNumberedAtoms)
{
    struct SAtom
    {
        const char16_t* name;
        // 1 when the name has to be set, 0 when the text negates it.
        int32_t expected;
    };
    struct Case
    {
        const char16_t* text;
        const char16_t* rewritten;
        // Listed in the order the names appear in the text, since that order gives the numbers.
        std::vector<SAtom> atoms;
    };
    // Rows two and three differ only in blanks and must give the same result. "x.y" shows that a
    // dot belongs to a name, and "Q_1" that underscores and digits in a name do not disturb the
    // numbering.
    const Case cases[] = {
        {u"!a", u"_0_", {{u"a", 0}}},
        {u"a & (!b | c)", u"_0_&(_1_|_2_)", {{u"a", 1}, {u"b", 0}, {u"c", 1}}},
        {u"a&(!b|c)", u"_0_&(_1_|_2_)", {{u"a", 1}, {u"b", 0}, {u"c", 1}}},
        {u"x.y&z", u"_0_&_1_", {{u"x.y", 1}, {u"z", 1}}},
        {u"((Q_1))", u"((_0_))", {{u"Q_1", 1}}},
    };
    for (const Case& c : cases)
    {
        // A new array for each text, so that the expected numbers start at _0_ in every row.
        A2Array<CLogicAtomicForm*> atoms;
        const C2String rewritten = RewriteMenuCondition(C2String(c.text), atoms);
        EXPECT_TRUE(rewritten == C2String(c.rewritten)) << testing::PrintToString(std::u16string(c.text));
        // Has to stop the test on a mismatch, because the loop below reads one atom per expected
        // entry and would run past a shorter array.
        ASSERT_EQ(atoms.GetCount(), static_cast<int32_t>(c.atoms.size()));
        for (size_t i = 0; i < c.atoms.size(); ++i)
        {
            const CLogicAtomicForm* atom = atoms[static_cast<int32_t>(i)];
            EXPECT_EQ(atom->GetFirst().GetVariableKind(), CLogicVariable::kStoryData);
            EXPECT_EQ(atom->GetFirst().GetNameHash(), HashOf(c.atoms[i].name));
            EXPECT_EQ(atom->GetFirst().GetStoredValue(), c.atoms[i].expected);
            // For story atoms the second operand is a constant 0, even where the first expects 1.
            // COMPARE_IS_ONE is not an equality test, so the two do not have to match.
            EXPECT_TRUE(atom->GetSecond().Equals(CLogicVariable(CLogicVariable::kConstant, -1, 0)));
            EXPECT_EQ(atom->GetComparison(), CLogicAtomicForm::COMPARE_IS_ONE);
            // The rewrite leaves the atoms to its caller. No tree is built from them here, so the
            // test frees them itself.
            delete atom;
        }
    }
}

// A single plain name builds its atom without the parser, an empty text
// builds nothing.
TEST(CLogicFormTest, ASingleNameIsOneAtomWithoutTheParser)
{
    // The builder returns a raw pointer that the caller owns.
    std::unique_ptr<CLogicForm> tree(BuildMenuCondition(C2String(u"Met_Miller")));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetOperator(), CLogicForm::LOGIC_LEAF);
    std::unique_ptr<CLogicAtomicForm> expected(MakeStoryDataAtom(C2String(u"Met_Miller"), true));
    // The downcast relies on the node being a leaf, which is what the operator check above
    // establishes. EqualsAtom compares contents, as the two atoms are separate objects.
    EXPECT_TRUE(static_cast<CLogicAtomicForm*>(tree.get())->EqualsAtom(expected.get()));
    EXPECT_EQ(BuildMenuCondition(C2String()), nullptr);
}

// Conditions with operators go through the parser: "&" and "|" join from left
// to right, parentheses group, a stray operator does no harm, and a text the
// parser refuses gives no condition.
TEST(CLogicFormTest, MenuConditionsWithOperatorsFollowTheStoryData)
{
    // Evaluate is handed only nullptr and 0, so the atoms reach the story data through the core.
    // Core and profile must therefore be in place before the first evaluation.
    CMainCore::GetInstance(true);
    auto* profile = new CCharacterProfile();
    CMainCore::GetInstance()->SetProfile(profile);
    struct Case
    {
        const char16_t* text;
        // The expected truth in plain C++; lambdas without captures convert to this pointer type.
        bool (*holds)(bool a, bool b, bool c);
    };
    // "&" does not bind tighter than "|". With a set and b and c unset, "a | b & c" is (a || b) &&
    // c and fails, whereas C++ precedence would make it hold.
    const Case cases[] = {
        {u"a & (!b | c)", [](bool a, bool b, bool c) { return a && (!b || c); }},
        {u"a & b | c", [](bool a, bool b, bool c) { return (a && b) || c; }},
        {u"a | b & c", [](bool a, bool b, bool c) { return (a || b) && c; }},
        {u"!a | !c", [](bool a, bool, bool c) { return !a || !c; }},
        {u"b &", [](bool, bool b, bool) { return b; }},
    };
    for (const Case& c : cases)
    {
        // One tree serves all eight rows, which shows that it reads the story data at each
        // evaluation and keeps no answer from the time it was built.
        std::unique_ptr<CLogicForm> tree(BuildMenuCondition(C2String(c.text)));
        ASSERT_NE(tree, nullptr) << testing::PrintToString(std::u16string(c.text));
        for (int row = 0; row < 8; ++row)
        {
            // The row number's bits are the flags, a being the highest: row 5 is binary 101, so a
            // and c are set and b is not.
            const bool flags[] = {(row & 4) != 0, (row & 2) != 0, (row & 1) != 0};
            const char16_t* names[] = {u"a", u"b", u"c"};
            for (int i = 0; i < 3; ++i)
            {
                // A name counts as set when the story data has an entry for it. Erasing matters as
                // much as setting, because entries outlive a row: row 1 sets c, and row 2 needs it
                // gone again.
                if (flags[i])
                    profile->StoryData.Set(HashName(names[i]), C2String(names[i]));
                else
                    profile->StoryData.Erase(HashName(names[i]));
            }
            EXPECT_EQ(tree->Evaluate(nullptr, 0.0f), c.holds(flags[0], flags[1], flags[2]))
                << testing::PrintToString(std::u16string(c.text)) << " row " << row;
        }
    }
    // Each of these has unbalanced parentheses. The unique_ptr frees the tree should one be built
    // after all.
    for (const char16_t* refused : {u"(a", u"a)", u"a & (b"})
        EXPECT_EQ(std::unique_ptr<CLogicForm>(BuildMenuCondition(C2String(refused))), nullptr)
            << testing::PrintToString(std::u16string(refused));
    // The core is one instance for the whole process, so it is taken down before another test
    // creates its own.
    CMainCore::DestroyInstance();
}

// Skips the text parser to check the nodes themselves: evaluation while the story data changes,
// structural equality, and each comparison of a leaf.
TEST(CLogicFormTest, TreesFollowTheStoryDataAndStopEarly)
{
    CMainCore::GetInstance(true);
    auto* profile = new CCharacterProfile();
    CMainCore::GetInstance()->SetProfile(profile);
    profile->StoryData.Set(HashName(u"a"), C2String(u"a"));
    profile->StoryData.Set(HashName(u"c"), C2String(u"c"));

    // a & (!b | c), built by hand as the parser would.
    auto atom = [](const char16_t* name, bool set) { return MakeStoryDataAtom(C2String(name), set); };
    // The child nodes are allocated by the atom helper and by new, and handed over as raw
    // pointers; the test does not delete them. At this point both !b and c satisfy the inner OR.
    CLogicForm tree(CLogicForm::LOGIC_AND, atom(u"a", true),
                    new CLogicForm(CLogicForm::LOGIC_OR, atom(u"b", false), atom(u"c", true)));
    EXPECT_TRUE(tree.Evaluate(nullptr, 0.0f));
    profile->StoryData.Set(HashName(u"b"), C2String(u"b"));
    EXPECT_TRUE(tree.Evaluate(nullptr, 0.0f)) << "c still holds";
    // With b set and c gone neither side of the OR holds, so the AND fails although a is still
    // set.
    profile->StoryData.Erase(HashName(u"c"));
    EXPECT_FALSE(tree.Evaluate(nullptr, 0.0f));

    // Built from new atoms, so Equals can only succeed by comparing contents, not addresses.
    CLogicForm same(CLogicForm::LOGIC_AND, atom(u"a", true),
                    new CLogicForm(CLogicForm::LOGIC_OR, atom(u"b", false), atom(u"c", true)));
    // Differs from the first tree only in the inner operator, which forces Equals to look below
    // the root.
    CLogicForm other(CLogicForm::LOGIC_AND, atom(u"a", true),
                     new CLogicForm(CLogicForm::LOGIC_AND, atom(u"b", false), atom(u"c", true)));
    EXPECT_TRUE(tree.Equals(&same));
    EXPECT_FALSE(tree.Equals(&other));

    struct Case
    {
        int32_t first;
        int32_t second;
        int32_t comparison;
        bool holds;
    };
    // The first row holds although 1 and 0 differ, so COMPARE_IS_ONE asks whether the first
    // operand is 1. COMPARE_NONE fails even for equal operands.
    const Case comparisons[] = {
        {1, 0, CLogicAtomicForm::COMPARE_IS_ONE, true},   {2, 0, CLogicAtomicForm::COMPARE_IS_ONE, false},
        {1, 2, CLogicAtomicForm::COMPARE_LESS, true},     {2, 2, CLogicAtomicForm::COMPARE_LESS_EQUAL, true},
        {2, 3, CLogicAtomicForm::COMPARE_EQUAL, false},   {3, 3, CLogicAtomicForm::COMPARE_GREATER_EQUAL, true},
        {3, 3, CLogicAtomicForm::COMPARE_GREATER, false}, {3, 4, CLogicAtomicForm::COMPARE_NOT_EQUAL, true},
        {1, 1, CLogicAtomicForm::COMPARE_NONE, false},
    };
    for (const Case& c : comparisons)
    {
        // With constants on both sides the result depends on the comparison alone, not on the
        // story data.
        CLogicAtomicForm leaf(CLogicVariable(CLogicVariable::kConstant, -1, c.first),
                              CLogicVariable(CLogicVariable::kConstant, -1, c.second), c.comparison);
        EXPECT_EQ(leaf.Evaluate(nullptr, 0.0f), c.holds) << c.comparison;
    }
    CMainCore::DestroyInstance();
}
} // namespace
