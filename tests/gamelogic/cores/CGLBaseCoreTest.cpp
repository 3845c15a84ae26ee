// The core base: rebuilding the UI asks the core for its windows and then its
// icon sources; releasing unloads the core and forgets its windows.
#include "gamelogic/cores/CGLBaseCore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Checks the order in which the core base calls its virtual steps, and how long windows stay
// registered with it. CNotingCore overrides those steps and notes three of them in a list, which
// the tests compare as a whole, so a missing, extra or swapped call fails. CCountingWindow counts
// the text updates it gets. A derived core adds such a window while the UI is being built, to see
// the bypass and the final order of the containers.
class CNotingCore : public CGLBaseCore
{
public:
    void RunFrame(CGameToGraphicsInterchangeData*) override {}
    void Initialize() override {}
    void ReleaseFrameData() override {}
    void OnEscape(int32_t) override {}
    void Load() override {}
    void Unload() override { calls.push_back("unload"); }
    void RegisterIconSources(int32_t value) override { calls.push_back("icons " + std::to_string(value)); }
    void CreateWindows() override { calls.push_back("windows"); }

    // Holds the notes in the order of the calls, with the argument included for the icon sources.
    std::vector<std::string> calls;
};

TEST(GLBaseCore, CreateUIBuildsTheWindowsBeforeTheIconSourcesAndReleaseUnloads)
{
    CNotingCore core;
    EXPECT_EQ(core.FindWindow(5), nullptr);
    core.CreateUI();
    core.Release();
    // A second release without a new UI still runs Unload, so an override must cope with being
    // called twice in a row.
    core.Release();
    EXPECT_EQ(core.calls, (std::vector<std::string>{"windows", "icons 0", "unload", "unload"}));
    EXPECT_EQ(core.GetUI(), nullptr);
    EXPECT_EQ(core.FindWindow(1), nullptr);
}
} // namespace

#include "ui/C2UI.h"
#include "ui/C2Window.h"

namespace
{
// Windows that are given the same integer add to one total, so a test can see how many were
// updated without asking them one by one.
class CCountingWindow : public C2Window
{
public:
    CCountingWindow(C2UI* ui, uint32_t id, int32_t& texts) : C2Window(ui, id), m_texts(texts) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override { ++m_texts; }

private:
    int32_t& m_texts;
};

TEST(GLBaseCore, WindowsAreFoundByTheirIdUntilTheCoreIsReleased)
{
    C2UI ui; // owns the windows
    int32_t texts = 0;
    auto* first = new CCountingWindow(&ui, 40, texts);
    auto* second = new CCountingWindow(&ui, 41, texts);
    auto* again = new CCountingWindow(&ui, 40, texts);
    CNotingCore core;
    core.AddWindow(first);
    core.AddWindow(second);
    // The id 40 is already taken by the first window, which stays alive in the UI but loses its
    // entry in the core.
    core.AddWindow(again);
    EXPECT_EQ(core.FindWindow(40), again) << "a window under a taken id replaces the entry";
    EXPECT_EQ(core.FindWindow(41), second);
    core.ApplyTextsToWindows();
    // Three windows exist but two are registered, 40 and 41, so the replaced one gets no texts.
    EXPECT_EQ(texts, 2);
    core.Release();
    // The UI was made by the test and still holds the windows; what has gone is the core's entry.
    EXPECT_EQ(core.FindWindow(41), nullptr);
}
} // namespace

#include "app/main/CMainCore.h"
#include "ui/windows/menu/C2ConsoleWindow.h"
#include "ui/windows/menu/C2MsgBoxWindow.h"

namespace
{
// Windows of its own, shown by their constructors while the bypass is on.
class CWindowedCore : public CNotingCore
{
public:
    void CreateWindows() override
    {
        // The base version is called first so that the note for the windows is still written.
        CNotingCore::CreateWindows();
        auto* window = new CCountingWindow(m_UI, 40, texts);
        window->Show(false);
        // The bypass has to be read here: it is on just while CreateUI runs and is off again when
        // that returns.
        bypassDuringCreation = m_UI->GetShowBypass();
        AddWindow(window);
    }
    int32_t texts = 0;
    bool bypassDuringCreation = false;
};

TEST(GLBaseCore, CreateUIEndsTheContainersWithTheConsoleAndTheMessageBox)
{
    CMainCore::GetInstance();
    CWindowedCore core;
    core.CreateUI();
    C2UI* ui = core.GetUI();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(core.bypassDuringCreation);
    EXPECT_FALSE(ui->GetShowBypass());
    const A2Array<C2UI::SHandlerContainer*>& containers = ui->GetHandlerContainers();
    std::vector<uint32_t> ids;
    for (const C2UI::SHandlerContainer* container : containers)
        ids.push_back(container->handler->GetWindowId());
    // The ids stand in container order, not sorted: the core's own window, then the console with
    // id 2, then the message box with id 1.
    EXPECT_EQ(ids, (std::vector<uint32_t>{40, 2, 1}));
    // The cast gives null both for a missing window and for one of another type, so one check
    // covers the two.
    EXPECT_NE(dynamic_cast<C2MsgBoxWindow*>(core.FindWindow(1)), nullptr);
    EXPECT_NE(dynamic_cast<C2ConsoleWindow*>(core.FindWindow(2)), nullptr);
    EXPECT_EQ(ui->GetPopupImages().GetCount(), 9);
    EXPECT_TRUE(core.FindWindow(40)->IsVisible());
    EXPECT_EQ(core.calls, (std::vector<std::string>{"windows", "icons 0"}));
}
} // namespace
