// Sequences of operations on the cutscene and conversation window: starts of
// conversations (own and another user's), lines with voice names a peer may
// send (climbing, drive, separator, long and empty ones), 0 to 8 answers with
// negative ids, answer keys -1 to 9, skips, clicks, Escape, fades with
// negative and zero durations and modes -1 to 5, ends, shows, hides and
// frames of any length.
// After each operation: no voice path leaves the conversation audio folder
// ("Sounds\Languages\<folder>\ConvAudio\..."), the answers are at most four,
// the bars' time stays within their fade, every alpha within 0 to 1.
//
// Input: operations of two bytes {kind, argument}; names are cut from the
// input that follows, one length byte and then that many pieces.
#include "app/core/MainWindowState.h"
#include "foundation/BaseDirectory.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CSentenceManager.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/windows/battle/CBattleCutsceneWindow.h"
#include "units/hero/CHero.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace
{
#define ConvWindowRequire(condition) ConvWindowRequireAt((condition), __LINE__)
void ConvWindowRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "conversation_window_ops: the rule at line %d is broken\n", line);
    std::abort();
}

constexpr size_t kConvWindowMaxOps = 300;
constexpr const char16_t* kConvWindowPieces[] = {u"..", u":", u"/",  u"\\",  u"a", u".wav", u"c:", u" ",
                                                 u".",  u"x", u"%s", u"ENG", u"",  u"\\\\", u"~",  u"0"};

struct SConvWindowInput
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool More() const { return at + 1 < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    C2String Name()
    {
        const uint8_t length = Byte();
        C2String text;
        // A length byte above 200 asks for a name of 300 units.
        if (length > 200)
        {
            for (int32_t i = 0; i < 300; ++i)
                text.AppendChar(u'a');
            return text;
        }
        for (uint8_t i = 0; i < length % 16 && at < size; ++i)
            text.Append(kConvWindowPieces[Byte() % std::size(kConvWindowPieces)]);
        return text;
    }
};

bool InUnitRange(float value)
{
    return value >= 0.0f && value <= 1.0f;
}

void ConvWindowCheck(CBattleCutsceneWindow& window)
{
    const C2String& path = window.GetLastVoicePath();
    if (path.GetLength() > 0)
    {
        C2String prefix = GetBaseDirectory();
        prefix += u"Sounds\\Languages\\";
        ConvWindowRequire(path.StartsWith(prefix, true));
        const C2String rest = path.Mid(prefix.GetLength());
        ConvWindowRequire(rest.Find(u':') < 0 && rest.Find(u'/') < 0);
        // Folder, "ConvAudio" and the file, none of them empty, "." or "..".
        A2Array<C2String> parts;
        rest.Split(parts, u'\\', true);
        ConvWindowRequire(parts.GetCount() == 3);
        for (const C2String& part : parts)
            ConvWindowRequire(part.GetLength() > 0 && !part.Equals(u".") && !part.Equals(u".."));
    }
    const int32_t answers = window.GetAnswerIds().GetCount();
    ConvWindowRequire(answers <= CBattleCutsceneWindow::kAnswerLines);
    ConvWindowRequire(window.GetBarsTimeLeft() >= 0.0f &&
                      window.GetBarsTimeLeft() <= CBattleCutsceneWindow::kBarsFadeMs);
    ConvWindowRequire(window.GetFadeTimeLeft() >= 0.0f || window.GetFadeTimeLeft() == window.GetFadeDuration());
    for (uint32_t index :
         {CBattleCutsceneWindow::kTopBar, CBattleCutsceneWindow::kBottomBar, CBattleCutsceneWindow::kFadeOverlay})
        ConvWindowRequire(InUnitRange(window.ElementAt(index)->GetAlpha()));
}
} // namespace

// One battle with its hero for the whole process: made per input, its own
// code outweighed the window's operations many times over. Each input gets
// a new window, and the sentences of the last are forgotten.
struct SConvWindowWorld
{
    CBattleFixture fixture;
    CHero* hero = nullptr;
    C2UI* ui = nullptr;

    SConvWindowWorld()
    {
        hero = fixture.AddHero(fixture.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        fixture.PlayAsLocalUser(hero);
        ui = fixture.UseUI();
    }
};

SConvWindowWorld& ConvWindowWorld()
{
    static SConvWindowWorld* const world = new SConvWindowWorld();
    return *world;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_bGamepadEnabled = false;
    SConvWindowWorld& world = ConvWindowWorld();
    CHero* hero = world.hero;
    auto* window = new CBattleCutsceneWindow(world.ui, 69);
    struct SClose
    {
        SConvWindowWorld& world;
        CBattleCutsceneWindow* window;
        ~SClose()
        {
            world.ui->UnblockInput();
            world.ui->RemoveHandler(window);
            delete window;
            if (CSentenceManager* sentences = world.fixture.Battle()->GetSentences())
                sentences->ClearAll();
        }
    } close{world, window};

    SConvWindowInput input{data, size};
    for (size_t op = 0; op < kConvWindowMaxOps && input.More(); ++op)
    {
        const uint8_t kind = input.Byte();
        const uint8_t argument = input.Byte();
        switch (kind % 12)
        {
        case 0:
            window->BeginConversation((argument & 2) != 0 ? hero : nullptr, (argument & 1) != 0);
            break;
        case 1: {
            const C2String voice = input.Name();
            const float duration = static_cast<float>(static_cast<int8_t>(argument)) * 10.0f;
            window->ShowLine(SIDHolder(hero->kind, (argument & 1) != 0 ? hero->id : 0), C2String(u"key"), voice,
                             duration);
            break;
        }
        case 2: {
            A2Map<int32_t, C2String> answers;
            const int32_t count = argument % 9;
            for (int32_t i = 0; i < count; ++i)
                answers.Set(static_cast<int32_t>(static_cast<int8_t>(input.Byte())), C2String(u"answer"));
            window->ShowAnswers(answers);
            break;
        }
        case 3:
            window->ChooseAnswer(static_cast<int32_t>(argument % 11) - 1);
            break;
        case 4:
            window->Skip((argument & 1) != 0);
            break;
        case 5:
            window->StartFade(static_cast<int32_t>(argument % 7) - 1,
                              static_cast<float>(static_cast<int8_t>(input.Byte())) * 20.0f);
            break;
        case 6:
            window->EndConversation();
            break;
        case 7:
            window->Update(static_cast<float>(argument) * 4.0f, nullptr, nullptr);
            break;
        case 8:
            window->Show((argument & 1) != 0);
            break;
        case 9:
            window->Hide();
            break;
        case 10:
            window->OnEscape();
            break;
        default: {
            const uint32_t index = (argument & 1) != 0 ? CBattleCutsceneWindow::kCatcher
                                                       : CBattleCutsceneWindow::kFirstAnswer + argument % 4;
            if (C2UIElement* element = window->ElementAt(index))
                element->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
            break;
        }
        }
        ConvWindowCheck(*window);
    }
    return 0;
}
