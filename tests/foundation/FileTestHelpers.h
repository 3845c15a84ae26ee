#pragma once
// A temporary folder for tests that touch the disk, removed with everything in
// it, seen through game paths and byte vectors.
#include "platform/FileSystem.h"
#include "tests/foundation/TempFolder.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class TestFolder : public TempFolder
{
public:
    TestFolder() : path(Root().string()) {}

    // The game path (backslashes) of a name below the folder.
    std::u16string Game(const std::string& relative) const { return platform::Utf8ToUtf16(path + "\\" + relative); }
    std::string Real(const std::string& relative) const { return path + "/" + relative; }

    void Put(const std::string& relative, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(Real(relative), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> Get(const std::string& relative) const
    {
        std::ifstream in(Real(relative), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    const std::string path;
};
