// The core base: rebuilding the UI asks the core for its windows and then its
// icon sources; releasing unloads the core and forgets its windows.
#include "gamelogic/cores/CGLBaseCore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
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

    std::vector<std::string> calls;
};

TEST(GLBaseCore, CreateUIBuildsTheWindowsBeforeTheIconSourcesAndReleaseUnloads)
{
    CNotingCore core;
    EXPECT_EQ(core.FindWindow(5), nullptr);
    core.CreateUI();
    core.Release();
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
    core.AddWindow(again);
    EXPECT_EQ(core.FindWindow(40), again) << "a window under a taken id replaces the entry";
    EXPECT_EQ(core.FindWindow(41), second);
    core.ApplyTextsToWindows();
    EXPECT_EQ(texts, 2);
    core.Release();
    EXPECT_EQ(core.FindWindow(41), nullptr);
}
} // namespace
