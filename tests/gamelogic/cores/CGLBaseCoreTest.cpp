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
