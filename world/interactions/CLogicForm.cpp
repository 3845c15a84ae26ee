/*
 * Evaluates and compares condition trees, and builds them from menu text. BuildMenuCondition turns
 * a plain name straight into a story-data leaf; other text goes through RewriteMenuCondition,
 * which swaps names for numbered placeholders and collects their leaves, and then to
 * ParseLogicForm. Evaluating a tree recurses down to the leaves, where CLogicVariable fetches the
 * values, for story data from the profile.
 */
#include "world/interactions/CLogicForm.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/ConditionVariables.h"
#include "quests/ParseLogicForm.h"

bool CLogicVariable::Equals(const CLogicVariable& other) const
{
    return m_Kind == other.m_Kind && m_NameHash == other.m_NameHash && m_Value == other.m_Value;
}

int32_t CLogicVariable::Evaluate(void* context, float /*time*/) const
{
    if (m_Kind == kConstant)
        return m_Value;
    if (m_Kind != kStoryData)
        return EvaluateConversationVariable(m_Kind, m_NameHash, m_Value, context);
    const CCharacterProfile* profile = CMainCore::FindProfile();
    // Without a profile the flag counts as clear: an expected value of 0 then gives 1 and an
    // expected value of 1 gives 0. Any other stored value gives 0 whether the flag is set or not.
    const bool set = profile != nullptr && profile->HasStoryDataByHash(static_cast<uint32_t>(m_NameHash));
    return (set && m_Value == 1) || (!set && m_Value == 0) ? 1 : 0;
}

CLogicForm::~CLogicForm()
{
    delete m_Left;
    delete m_Right;
}

bool CLogicForm::Evaluate(void* context, float time)
{
    const bool left = m_Left != nullptr && m_Left->Evaluate(context, time);
    if (m_Operator == LOGIC_AND)
        return left && m_Right != nullptr && m_Right->Evaluate(context, time);
    if (m_Operator == LOGIC_OR)
        return left || (m_Right != nullptr && m_Right->Evaluate(context, time));
    // A plain node with the leaf operator, or with an unknown one, never holds.
    return false;
}

namespace
{
bool CLogicFormOperandsEqual(const CLogicForm* a, const CLogicForm* b)
{
    // Two missing operands are equal; a missing one differs from a present one.
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->Equals(b);
}
} // namespace

bool CLogicForm::Equals(const CLogicForm* other) const
{
    if (other == nullptr || m_Operator != other->m_Operator)
        return false;
    // Comparisons have no operands of their own: without this, any two of
    // them would be equal and so would two conditions differing only there.
    if (m_Operator == LOGIC_LEAF)
    {
        const auto* atom = dynamic_cast<const CLogicAtomicForm*>(this);
        const auto* otherAtom = dynamic_cast<const CLogicAtomicForm*>(other);
        if (atom != nullptr || otherAtom != nullptr)
            return atom != nullptr && atom->EqualsAtom(otherAtom);
    }
    // Operands are matched by position, so a&b and b&a count as different.
    return CLogicFormOperandsEqual(m_Left, other->m_Left) && CLogicFormOperandsEqual(m_Right, other->m_Right);
}

bool CLogicAtomicForm::Evaluate(void* context, float time)
{
    const int32_t first = m_First.Evaluate(context, time);
    if (m_Comparison == COMPARE_IS_ONE)
        return first == 1;
    if (m_Comparison == COMPARE_NONE)
        return false;
    // Read only now, since the two cases above do not use the second operand.
    const int32_t second = m_Second.Evaluate(context, time);
    switch (m_Comparison)
    {
    case COMPARE_LESS: return first < second;
    case COMPARE_LESS_EQUAL: return first <= second;
    case COMPARE_EQUAL: return first == second;
    case COMPARE_GREATER_EQUAL: return first >= second;
    case COMPARE_GREATER: return first > second;
    case COMPARE_NOT_EQUAL: return first != second;
    default: return false;
    }
}

bool CLogicAtomicForm::EqualsAtom(const CLogicAtomicForm* other) const
{
    return other != nullptr && m_First.Equals(other->m_First) && m_Second.Equals(other->m_Second) &&
           m_Comparison == other->m_Comparison;
}

CLogicAtomicForm* MakeStoryDataAtom(const C2String& name, bool expectSet)
{
    const auto hash = static_cast<int32_t>(HashName(name.GetBuffer()));
    // The expectation sits in the first variable, whose evaluation already gives 1 or 0, so
    // COMPARE_IS_ONE is enough and the second variable is never read by Evaluate.
    return new CLogicAtomicForm(CLogicVariable(CLogicVariable::kStoryData, hash, expectSet ? 1 : 0),
                                CLogicVariable(CLogicVariable::kConstant, -1, 0), CLogicAtomicForm::COMPARE_IS_ONE);
}

namespace
{
bool CLogicFormIsOperator(char16_t unit)
{
    return unit == u'(' || unit == u')' || unit == u'&' || unit == u'|';
}

bool CLogicFormNeedsParser(const C2String& text)
{
    const char16_t* units = text.GetBuffer();
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        const char16_t unit = units[i];
        if (CLogicFormIsOperator(unit) || unit == u' ' || unit == u'!')
            return true;
    }
    return false;
}
} // namespace

// With an empty atom list, "a & (!b | c)" is compacted to "a&(!b|c)" and comes back as
// "_0_&(_1_|_2_)", with atoms expecting a set, b clear and c set. The number is the list's count
// before the atom is added, so it matches the atom's index. A name used twice gets two atoms.
C2String RewriteMenuCondition(const C2String& text, A2Array<CLogicAtomicForm*>& atoms)
{
    C2String compact;
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        if (text.GetAt(i) != u' ')
            compact += text.GetAt(i);
    }
    C2String rewritten;
    int32_t i = 0;
    while (i < compact.GetLength())
    {
        if (CLogicFormIsOperator(compact.GetAt(i)))
        {
            rewritten += compact.GetAt(i);
            ++i;
            continue;
        }
        const int32_t start = i;
        while (i < compact.GetLength() && !CLogicFormIsOperator(compact.GetAt(i)))
            ++i;
        C2String name = compact.Mid(start, i - start);
        // The name has at least one character here, because an operator at this position was
        // already handled above, so index 0 exists.
        const bool negated = name.GetAt(0) == u'!';
        if (negated)
            name = name.Mid(1);
        C2String placeholder;
        placeholder.Format(u"_%d_", atoms.GetCount());
        rewritten += placeholder;
        atoms.Add(MakeStoryDataAtom(name, !negated));
    }
    return rewritten;
}

CLogicForm* BuildMenuCondition(const C2String& text)
{
    if (text.GetLength() == 0)
        return nullptr;
    if (!CLogicFormNeedsParser(text))
        return MakeStoryDataAtom(text, true);
    A2Array<CLogicAtomicForm*> atoms;
    const C2String rewritten = RewriteMenuCondition(text, atoms);
    CLogicForm* tree = ParseLogicForm(rewritten, atoms);
    // The tree must hold copies of the atoms, such as Clone makes, because the collected ones are
    // freed here, also when the parser gave null.
    for (CLogicAtomicForm* atom : atoms)
        delete atom;
    return tree;
}
