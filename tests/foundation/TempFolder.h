#pragma once
// A fresh folder under the system's temporary folder for one test, removed with everything in it.
// The bodies are in TempFolder.cpp, compiled once for every test program.

#include "foundation/C2String.h"

#include <filesystem>
#include <string>
#include <vector>

class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Root() const { return m_root; }

    // The folder as a host path (its leading "/" kept, backslashes after it), followed by the relative game path.
    C2String GamePath(const char16_t* relative) const;

    void MakeFolder(const std::string& relative) const;
    void MakeFolder(const char16_t* relative) const;

    void WriteFile(const std::string& relative, const std::string& bytes) const;
    std::string ReadFile(const std::string& relative) const;
    bool Exists(const std::string& relative) const;
    std::vector<std::string> ListFiles(const std::string& relative) const;

private:
    std::filesystem::path m_root;
};

// Points the process's settings store at "registry.reg" in a test's folder and
// back at the previous file when it goes. Declare it after the folder: the
// store must stop naming the folder before the folder is removed, or the next
// write of any later test recreates it.
class ScopedRegistryFile
{
public:
    explicit ScopedRegistryFile(const TempFolder& folder);
    ~ScopedRegistryFile();
    ScopedRegistryFile(const ScopedRegistryFile&) = delete;
    ScopedRegistryFile& operator=(const ScopedRegistryFile&) = delete;

private:
    std::string m_previous;
};

// Points HOME (where the game keeps its documents) at a test's folder and
// back at what it was, or unset, when restored or destroyed.
class ScopedHome
{
public:
    ScopedHome() = default;
    ~ScopedHome() { Restore(); }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;
    void PointAt(const std::filesystem::path& home);
    void Restore();

private:
    std::string m_previous;
    bool m_hadPrevious = false;
    bool m_active = false;
};

// A file the game named by its game path, read or looked for where the game
// resolves that path on the host.
std::string ReadGameFile(const C2String& gamePath);
bool GameFileExists(const C2String& gamePath);
