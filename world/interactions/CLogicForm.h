#pragma once
// Conditions as trees: inner nodes join two subtrees with and/or, leaves
// compare two variables. Menus build their own story-data leaves from the
// words of an entry's condition text; the conversation system shares the tree.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <cstdint>

// One operand of a comparison.
class CLogicVariable
{
public:
    // A story-data test: the name hash names a profile flag, the value is 1
    // (the flag must be set) or 0 (it must be clear).
    static constexpr int32_t kStoryData = 8;
    // A plain number.
    static constexpr int32_t kConstant = 0;

    CLogicVariable() = default;
    CLogicVariable(int32_t kind, int32_t nameHash, int32_t value) : m_Kind(kind), m_NameHash(nameHash), m_Value(value) {}
    // Reads an operand as a conversation file writes it: a two-letter kind, one
    // character (normally "("), then the argument. VA names are looked up in
    // the conversation's variable names.
    CLogicVariable(const C2String& text, const A2Array<C2String>& variableNames);

    // Kind, name hash and value all equal.
    virtual bool Equals(const CLogicVariable& other) const;

    // The operand's value now. A story-data test gives 1 when the flag is as
    // expected, else 0; a constant gives its value; the other kinds read the
    // conversation (a CConversation*, null for menus) or the running one.
    int32_t Evaluate(void* context, float time) const;

    int32_t GetVariableKind() const { return m_Kind; }
    int32_t GetNameHash() const { return m_NameHash; }
    int32_t GetStoredValue() const { return m_Value; }

protected:
    int32_t m_Kind = kConstant;
    int32_t m_NameHash = -1; // -1: none
    int32_t m_Value = 0;
};

class CLogicForm
{
public:
    enum EOperator : int32_t
    {
        LOGIC_LEAF = 1,
        LOGIC_AND = 2,
        LOGIC_OR = 3,
    };

    // An inner node owning both operands.
    CLogicForm(int32_t op, CLogicForm* left, CLogicForm* right) : m_Operator(op), m_Left(left), m_Right(right) {}
    CLogicForm(const CLogicForm&) = delete;
    CLogicForm& operator=(const CLogicForm&) = delete;
    virtual ~CLogicForm();

    // And and or stop as soon as the result is known. The context is the
    // conversation being evaluated (a CConversation*), null for menus.
    virtual bool Evaluate(void* context, float time);
    // The same operators and structurally equal operands; two comparisons are
    // compared by their operands and comparison.
    virtual bool Equals(const CLogicForm* other) const;

    int32_t GetOperator() const { return m_Operator; }
    const CLogicForm* GetLeft() const { return m_Left; }
    const CLogicForm* GetRight() const { return m_Right; }

protected:
    int32_t m_Operator;
    CLogicForm* m_Left;  // owned
    CLogicForm* m_Right; // owned
};

// A comparison of two variables.
class CLogicAtomicForm : public CLogicForm
{
public:
    enum EComparison : int32_t
    {
        COMPARE_IS_ONE = 0, // the first variable's value is 1
        COMPARE_LESS = 1,
        COMPARE_LESS_EQUAL = 2,
        COMPARE_EQUAL = 3,
        COMPARE_GREATER_EQUAL = 4,
        COMPARE_GREATER = 5,
        COMPARE_NOT_EQUAL = 6,
        COMPARE_NONE = 7, // never holds
    };

    CLogicAtomicForm() : CLogicForm(LOGIC_LEAF, nullptr, nullptr) {}
    // Fills the comparison from a text such as "GD()>=CT(100)": an optional
    // label up to the first ":", the left operand, a two-character operator
    // and the right operand. Without operator the comparison holds when the
    // left operand is exactly 1.
    void Parse(const C2String& text, const A2Array<C2String>& variableNames);
    CLogicAtomicForm(const CLogicVariable& first, const CLogicVariable& second, int32_t comparison)
        : CLogicForm(LOGIC_LEAF, nullptr, nullptr), m_First(first), m_Second(second), m_Comparison(comparison)
    {
    }
    // A copy for a tree that uses the atom: trees own their atoms.
    CLogicAtomicForm* Clone() const { return new CLogicAtomicForm(m_First, m_Second, m_Comparison); }

    bool Evaluate(void* context, float time) override;
    // Both variables and the comparison equal.
    virtual bool EqualsAtom(const CLogicAtomicForm* other) const;

    const CLogicVariable& GetFirst() const { return m_First; }
    const CLogicVariable& GetSecond() const { return m_Second; }
    int32_t GetComparison() const { return m_Comparison; }

private:
    CLogicVariable m_First;
    CLogicVariable m_Second;
    int32_t m_Comparison = COMPARE_NONE;
};

// The menu's story-data atom for one condition word: expected set (1) or clear (0).
CLogicAtomicForm* MakeStoryDataAtom(const C2String& name, bool expectSet);

// Rewrites a menu condition with operators for the parser: spaces dropped,
// each name replaced by "_k_" and turned into atom k (a leading "!" negates).
// The atoms are the caller's.
C2String RewriteMenuCondition(const C2String& text, A2Array<CLogicAtomicForm*>& atoms);

// A menu entry's condition from its text; null for an empty text or one the
// parser refuses. A single plain name needs no parser.
CLogicForm* BuildMenuCondition(const C2String& text);
