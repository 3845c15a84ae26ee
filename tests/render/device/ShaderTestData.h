#pragma once
// The project's shaders built from data/Shaders into a temporary folder that
// is the base directory while it lives, so that a device can load them.
#include "foundation/BaseDirectory.h"
#include "render/device/shaders/ShaderBuild.h"
#include "tests/foundation/TempFolder.h"
#include "GameSourceDir.h"

#include <gtest/gtest.h>

#include <string>

// A host path as a game path: its leading "/" stays, the platform layer turns the backslashes back.
inline C2String HostGamePath(const std::string& path)
{
    C2String out;
    for (char c : path)
        out.AppendChar(c == '/' && out.GetLength() > 0 ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}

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

class ScopedShaderBase
{
public:
    ScopedShaderBase() : m_saved(GetBaseDirectory())
    {
        BuildProjectShaders(m_folder.GamePath(u"CgShaders\\DX9\\"));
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
