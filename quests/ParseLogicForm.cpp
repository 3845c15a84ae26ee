#include "quests/ParseLogicForm.h"

#include "gamedata/keywords/ConditionKeywords.h"
#include "platform/TextNumbers.h"
#include "world/interactions/CLogicForm.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// The parser's stacks. Forms still on the stack when parsing stops are the
// parser's and go with it.
struct SLogicParseState
{
    std::vector<std::unique_ptr<CLogicForm>> forms;
    std::vector<int32_t> operators; // 1 "&", 0 "|"
    std::vector<int32_t> depths;    // one per form
    int32_t depth = 0;
};

int32_t LogicParseKindOf(int32_t op)
{
    return op == 1 ? CLogicForm::LOGIC_AND : CLogicForm::LOGIC_OR;
}

// The number between the underscores of a reference, read as the file
// format always did (the C library's atol), or -1 when the text is refused:
// a text of two characters or more must not read below 10^(length - 1),
// which turns away leading zeros, signs and anything after the first digit.
// A number beyond int32 is refused too, where atol would have saturated.
int32_t LogicParseReference(const char16_t* digits, int32_t length)
{
    int32_t at = 0;
    while (at < length && (digits[at] == u' ' || (digits[at] >= u'\t' && digits[at] <= u'\r')))
        ++at;
    bool negative = false;
    if (at < length && (digits[at] == u'+' || digits[at] == u'-'))
    {
        negative = digits[at] == u'-';
        ++at;
    }
    int64_t number = 0;
    for (; at < length && digits[at] >= u'0' && digits[at] <= u'9'; ++at)
    {
        number = number * 10 + (digits[at] - u'0');
        if (number > INT32_MAX)
            return -1;
    }
    if (negative)
        number = -number;
    if (length >= 2)
    {
        // Ten digits or more can only pass with a number of at least 10^9,
        // and eleven can never pass: int32 ends below 10^10.
        if (length > 10)
            return -1;
        int64_t floor = 1;
        for (int32_t i = 1; i < length; ++i)
            floor *= 10;
        if (number < floor)
            return -1;
    }
    return number < 0 ? -1 : static_cast<int32_t>(number);
}

// Joins the two topmost forms of the stack under the operator last pushed.
bool LogicParseCombineTop(SLogicParseState& state)
{
    if (state.operators.empty() || state.forms.size() < 2)
        return false;
    std::unique_ptr<CLogicForm> right = std::move(state.forms.back());
    state.forms.pop_back();
    std::unique_ptr<CLogicForm> left = std::move(state.forms.back());
    state.forms.pop_back();
    state.forms.emplace_back(
        new CLogicForm(LogicParseKindOf(state.operators.back()), left.release(), right.release()));
    state.depths.pop_back();
    state.operators.pop_back();
    return true;
}
} // namespace

CLogicForm* ParseLogicForm(const C2String& expression, const A2Array<CLogicAtomicForm*>& comparisons)
{
    SLogicParseState state;
    const char16_t* text = UnitsOf(expression);
    const int32_t length = expression.GetLength();
    int32_t at = 0;
    while (at < length)
    {
        const char16_t unit = text[at];
        if (unit == u'&' || unit == u'|')
        {
            state.operators.push_back(unit == u'&' ? 1 : 0);
            ++at;
        }
        else if (unit == u'(')
        {
            ++state.depth;
            ++at;
        }
        else if (unit == u')')
        {
            ++at;
            --state.depth;
            if (state.depths.empty())
                return nullptr;
            state.depths.back() = state.depth;
            const size_t count = state.depths.size();
            if (count >= 2 && state.depths[count - 2] == state.depth && !LogicParseCombineTop(state))
                return nullptr;
        }
        else if (unit == u'_')
        {
            int32_t close = at + 1;
            while (close < length && text[close] != u'_')
                ++close;
            if (close >= length)
                return nullptr;
            const int32_t index = LogicParseReference(text + at + 1, close - at - 1);
            if (index < 0 || index >= comparisons.GetCount() || comparisons[index] == nullptr)
                return nullptr;
            at = close + 1;
            std::unique_ptr<CLogicForm> comparison(comparisons[index]->Clone());
            if (state.depths.empty() || state.depths.back() != state.depth)
            {
                state.forms.push_back(std::move(comparison));
                state.depths.push_back(state.depth);
                continue;
            }
            // A form at this depth waits for its partner.
            if (state.operators.empty())
                return nullptr;
            CLogicForm* left = state.forms.back().release();
            state.forms.back().reset(
                new CLogicForm(LogicParseKindOf(state.operators.back()), left, comparison.release()));
            state.operators.pop_back();
        }
        else
        {
            return nullptr;
        }
    }
    if (state.forms.size() != 1 || state.depths.front() != 0)
        return nullptr;
    return state.forms.front().release();
}

void CLogicAtomicForm::Parse(const C2String& text, const A2Array<C2String>& variableNames)
{
    m_Operator = LOGIC_LEAF;
    // What stands before the first colon is a label without meaning.
    const int32_t colon = text.Find(u':');
    const C2String body = colon >= 0 ? text.Mid(colon + 1) : text;
    const int32_t at = body.FindOneOf(u"!<>=");
    if (at < 0)
    {
        m_First = CLogicVariable(body, variableNames);
        m_Second = CLogicVariable();
        m_Comparison = COMPARE_IS_ONE;
        return;
    }
    m_First = CLogicVariable(body.Left(at), variableNames);
    if (at + 1 >= body.GetLength())
    {
        // The operator's second character is missing: nothing to read it
        // from, and nothing to compare with.
        m_Second = CLogicVariable();
        m_Comparison = COMPARE_NONE;
        return;
    }
    m_Comparison = StringToE2ConditionType(body.Mid(at, 2));
    m_Second = CLogicVariable(body.Mid(at + 2), variableNames);
}

CLogicForm* ReadConditionForm(const A2Map<C2String, C2String>& values, const C2String& prefix,
                              const A2Array<C2String>& variableNames)
{
    auto textOf = [&values](const C2String& key) {
        const C2String* text = values.Find(key);
        return text != nullptr ? *text : C2String();
    };
    int32_t count = 0;
    if (const C2String* text = values.Find(C2String::Concat(prefix, u"ConditionCount")))
        count = platform::ParseLong(UnitsOf(*text));
    // Each comparison needs a key of its own, so a larger count is only a
    // file forcing work.
    if (count > values.GetCount())
        count = values.GetCount();
    if (count <= 0)
        return nullptr;
    std::vector<std::unique_ptr<CLogicAtomicForm>> owned;
    A2Array<CLogicAtomicForm*> comparisons;
    for (int32_t i = 0; i < count; ++i)
    {
        owned.emplace_back(new CLogicAtomicForm());
        owned.back()->Parse(textOf(C2String::Concat(prefix, C2String::FromFormat(u"Condition[%d]", i))), variableNames);
        comparisons.Add(owned.back().get());
    }
    return ParseLogicForm(textOf(C2String::Concat(prefix, u"Precondition")), comparisons);
}
