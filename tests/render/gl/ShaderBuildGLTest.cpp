// The shader build at device load on the OpenGL back-end: with the effect
// sources and no build beside them, the device's first load compiles every
// program on the driver, which refuses none, and writes the checked-in build.
#include "foundation/BaseDirectory.h"
#include "platform/DebugOutput.h"
#include "render/device/d3d/CDevice.h"
#include "tests/foundation/TempFolder.h"
#include "GameSourceDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
std::string g_buildLines;
void CollectBuildLine(const char* text)
{
    // The driver's refusals and the build's own lines; the driver's other notes are not the build's.
    const std::string line(text);
    if (line.rfind("Shader build: ", 0) == 0 || line.find("does not compile") != std::string::npos)
        g_buildLines += line;
}

std::vector<std::string> FilesUnder(const fs::path& root)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string BytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
} // namespace

TEST(ShaderBuildGLTest, TheFirstLoadCompilesEveryProgramOnTheDriverAndWritesTheCheckedInBuild)
{
    TempFolder folder;
    const fs::path data = fs::path(GAME_SOURCE_DIR) / "data";
    fs::copy(data / "Shaders", folder.Root() / "Shaders", fs::copy_options::recursive);
    const C2String saved = GetBaseDirectory();
    GetBaseDirectory() = folder.GamePath(u"");
    g_buildLines.clear();
    const platform::DebugOutputSink sink = platform::SetDebugOutputSink(CollectBuildLine);
    platform::ChooseDeviceBackend(platform::D3D9BackendKind::OpenGL);
    // The load compiles nothing more: only the build asks the driver.
    CDevice::SetShadersMadeOnFirstUse(true);
    auto device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, C2Size(8, 8),
                                            true, false);
    const bool opened = device->GetD3D() != nullptr &&
                        device->GetD3D()->GetBackendKind() == platform::D3D9BackendKind::OpenGL;
    device.reset();
    CDevice::SetShadersMadeOnFirstUse(false);
    platform::ChooseDeviceBackend(platform::D3D9BackendKind::Recording);
    platform::SetDebugOutputSink(sink);
    GetBaseDirectory() = saved;
    ASSERT_TRUE(opened) << "no OpenGL 4.5 core context";

    EXPECT_EQ(g_buildLines, "");
    const fs::path built = folder.Root() / "CgShaders" / "DX9", checkedIn = data / "CgShaders" / "DX9";
    const std::vector<std::string> expected = FilesUnder(checkedIn);
    ASSERT_EQ(FilesUnder(built), expected);
    for (const std::string& file : expected)
        ASSERT_EQ(BytesOf(built / file), BytesOf(checkedIn / file)) << "first differing file: " << file;
}
