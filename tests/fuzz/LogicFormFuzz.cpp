// Condition texts of conversation files. The input is lines (one byte a
// unit): the first is the expression, the others the comparison texts. After
// parsing: either no tree, or a tree whose inner nodes join two operands with
// and/or, whose leaves are copies of listed comparisons, one for each
// reference of the expression; it equals itself and evaluates the same twice
// without a context.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "quests/ParseLogicForm.h"
#include "world/interactions/CLogicForm.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
#define LogicFormRequire(condition) LogicFormRequireAt((condition), __LINE__)

void LogicFormRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "logic_form: the rule at line %d is broken\n", line);
    std::abort();
}

// The number of leaves; every node checked on the way.
int32_t LogicFormCheckTree(const CLogicForm* form, const A2Array<CLogicAtomicForm*>& comparisons,
                           const CLogicAtomicForm* const* copies, size_t copyCount)
{
    LogicFormRequire(form != nullptr);
    if (form->GetOperator() == CLogicForm::LOGIC_LEAF)
    {
        LogicFormRequire(form->GetLeft() == nullptr && form->GetRight() == nullptr);
        const auto* atom = dynamic_cast<const CLogicAtomicForm*>(form);
        LogicFormRequire(atom != nullptr);
        bool listed = false;
        for (int32_t i = 0; i < comparisons.GetCount() && !listed; ++i)
        {
            LogicFormRequire(atom != comparisons[i]);
            listed = atom->EqualsAtom(comparisons[i]);
        }
        LogicFormRequire(listed);
        for (size_t i = 0; i < copyCount; ++i)
            LogicFormRequire(atom != copies[i]);
        return 1;
    }
    LogicFormRequire(form->GetOperator() == CLogicForm::LOGIC_AND || form->GetOperator() == CLogicForm::LOGIC_OR);
    return LogicFormCheckTree(form->GetLeft(), comparisons, copies, copyCount) +
           LogicFormCheckTree(form->GetRight(), comparisons, copies, copyCount);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<C2String> lines(1);
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += static_cast<char16_t>(data[i]);
    }
    A2Array<C2String> names;
    names.Add(C2String(u"a"));
    names.Add(C2String(u"b"));
    std::vector<std::unique_ptr<CLogicAtomicForm>> owned;
    A2Array<CLogicAtomicForm*> comparisons;
    for (size_t i = 1; i < lines.size() && i <= 64; ++i)
    {
        owned.emplace_back(new CLogicAtomicForm());
        owned.back()->Parse(lines[i], names);
        LogicFormRequire(owned.back()->GetComparison() >= 0 && owned.back()->GetComparison() <= 7);
        (void)owned.back()->Evaluate(nullptr, 0.0f);
        comparisons.Add(owned.back().get());
    }
    std::unique_ptr<CLogicForm> form(ParseLogicForm(lines[0], comparisons));
    if (form == nullptr)
        return 0;
    int32_t underscores = 0;
    for (int32_t i = 0; i < lines[0].GetLength(); ++i)
        underscores += lines[0].GetAt(i) == u'_' ? 1 : 0;
    LogicFormRequire(LogicFormCheckTree(form.get(), comparisons, nullptr, 0) * 2 == underscores);
    LogicFormRequire(form->Equals(form.get()));
    const bool first = form->Evaluate(nullptr, 0.0f);
    LogicFormRequire(form->Evaluate(nullptr, 0.0f) == first);
    return 0;
}
