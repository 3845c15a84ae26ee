#pragma once
// The project's shaders built from data/Shaders into a temporary folder that
// is the base directory while it lives, so that a device can load them.
#include "foundation/BaseDirectory.h"
#include "render/device/shaders/ShaderBuild.h"
#include "tests/foundation/TempFolder.h"
#include "GameSourceDir.h"
#include "tests/support/HostGamePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

// A host path as a game path: its leading "/" stays, the platform layer turns the backslashes back.
// The sources' folder, "...\data\Shaders\".
inline C2String ProjectShaderSources()
{
    return HostGamePath(std::string(GAME_SOURCE_DIR) + "/data/Shaders/");
}

// Builds the project's shaders below `outputRoot` ("...\CgShaders\DX9\").
inline void BuildProjectShaders(const C2String& outputRoot)
{
    std::string errors;
    EXPECT_TRUE(BuildShaders(ProjectShaderSources(), outputRoot, &errors)) << errors;
}

// Copies the checked-in build of the project's shaders (data/CgShaders/DX9, which
// the shader build test keeps equal to a fresh build) to "CgShaders/DX9" of the
// folder: a copy takes milliseconds where a build takes seconds under the sanitizers.
inline void CopyProjectShaders(const TempFolder& folder)
{
    std::error_code ec;
    const std::filesystem::path target = folder.Root() / "CgShaders" / "DX9";
    std::filesystem::create_directories(target, ec);
    std::filesystem::copy(std::filesystem::path(GAME_SOURCE_DIR) / "data" / "CgShaders" / "DX9", target,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          ec);
    EXPECT_FALSE(ec) << "cannot copy the project's shaders: " << ec.message();
}

class ScopedShaderBase
{
public:
    ScopedShaderBase() : m_saved(GetBaseDirectory())
    {
        CopyProjectShaders(m_folder);
        GetBaseDirectory() = m_folder.GamePath(u"");
    }
    ~ScopedShaderBase() { GetBaseDirectory() = m_saved; }
    ScopedShaderBase(const ScopedShaderBase&) = delete;
    ScopedShaderBase& operator=(const ScopedShaderBase&) = delete;

    const TempFolder& Folder() const { return m_folder; }
    C2String ShaderRoot() const { return m_folder.GamePath(u"CgShaders\\DX9\\"); }

private:
    TempFolder m_folder;
    C2String m_saved;
};
