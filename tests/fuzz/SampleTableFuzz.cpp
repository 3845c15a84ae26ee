// Loads one sample table of a kind and archive version taken from the first
// bytes, then blends, copies and samples it against a made table. A load
// stores back exactly the bytes it took.
#include "foundation/C2Archive.h"
#include "foundation/S2SampleTables.h"
#include "tests/fuzz/FuzzArchive.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr uint32_t kTableFuzzNewestVersion = 721;

template <class Table> void ExerciseTable(Table& loaded, const uint8_t* data, size_t size, uint32_t version, float t)
{
    C2Archive archive;
    OpenForLoad(archive, data, size, version);
    if (!loaded.Serialize(archive))
        return;
    const uint32_t taken = archive.GetPosition();
    C2Archive out;
    out.SetVersion(version);
    loaded.Serialize(out);
    const std::vector<uint8_t> stored = ArchiveBytes(out);
    if (stored.size() != taken || std::memcmp(stored.data(), data, taken) != 0)
        std::abort();

    // Blends work on the common front and never change a count.
    const uint32_t count = loaded.count;
    Table made(5);
    made.Lerp(loaded, t);
    made.AddScaled(loaded, t);
    loaded.Lerp(made, t);
    loaded.AddScaled(made, t);
    made.CopyFrom(loaded);
    loaded.CopyFrom(made);
    if (loaded.count != count || made.count != 5)
        std::abort();
    Table copy(loaded);
    if (copy.count != count || !copy.Equals(copy))
        std::abort();
    loaded.Clear();
    if constexpr (requires { loaded.Evaluate(t); })
    {
        loaded.Evaluate(t);
        loaded.Scale(t);
        loaded.ClearAll();
        loaded.Evaluate(0.5f);
    }
    if constexpr (requires { loaded.NormalizeMean(); })
    {
        copy.NormalizeMean();
        copy.Accumulate();
        copy.Differentiate();
        copy.Fill(t);
        if (copy.count != count)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // kind byte, uint16 version (reduced to 0 .. 721), float weight, then the record.
    if (size < 7 || size > 65536)
        return 0;
    const uint8_t kind = data[0] % 6;
    uint16_t rawVersion;
    std::memcpy(&rawVersion, data + 1, 2);
    const uint32_t version = rawVersion % (kTableFuzzNewestVersion + 1);
    float t;
    std::memcpy(&t, data + 3, 4);
    data += 7;
    size -= 7;
    switch (kind)
    {
    case 0: {
        S2ByteTable table;
        ExerciseTable(table, data, size, version, t);
        break;
    }
    case 1: {
        S2ColorTable table;
        ExerciseTable(table, data, size, version, t);
        break;
    }
    case 2: {
        S2FloatTable table;
        ExerciseTable(table, data, size, version, t);
        break;
    }
    case 3: {
        S2Vector2Table table;
        ExerciseTable(table, data, size, version, t);
        break;
    }
    case 4: {
        S2Vector3Table table;
        ExerciseTable(table, data, size, version, t);
        break;
    }
    default: {
        S2Vector4Table table;
        ExerciseTable(table, data, size, version, t);
        break;
    }
    }
    return 0;
}
