/*
 * Finds and reads entries of per-folder package files, builds such files, and hands out pieces of
 * one shared boost block. A lookup makes the path absolute and splits it; the folder's hash picks
 * the calling thread's reader, the name's hash the entry in its index. A reader holds the data in
 * m_data or keeps its archive open, as fixed at construction. Readers list themselves in a shared
 * list, guarded by the lock that also covers the boost pieces. To build a package, AddFile appends
 * to m_data and Save writes it out with the index.
 */
#include "foundation/C2QZPK.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/CCoreSemaphore.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace
{

// The smallest entry of the index: hash, name length, an empty name's zero
// unit, offset and size.
constexpr uint64_t kMinEntryBytes = 4 + 4 + 2 + 8 + 8;

CCoreSemaphore& PackLock()
{
    static CCoreSemaphore lock;
    return lock;
}

// Every live reader of every thread, sorted by address.
A2Array<C2QZPK*>& OpenPacks()
{
    static A2Array<C2QZPK*> packs;
    return packs;
}

std::atomic<bool> g_loadIntoMemory{false};

// The pieces in use are sorted by address and do not overlap. Free space is not recorded: it is
// whatever lies between them and after the last one.
struct BoostState
{
    uint8_t* block = nullptr;
    uint32_t size = 0;
    A2Array<C2QZPK::SPakMemBoostBlock> pieces;
};

BoostState& Boost()
{
    static BoostState state;
    return state;
}

// Unlocks on every way out of a scope, exceptions included. The C2QZPK constructor and destructor
// take this guard themselves, so methods here release it before they create or delete a reader.
class PackLockGuard
{
public:
    PackLockGuard() { PackLock().Lock(); }
    ~PackLockGuard() { PackLock().Unlock(); }
    PackLockGuard(const PackLockGuard&) = delete;
    PackLockGuard& operator=(const PackLockGuard&) = delete;
};

void RemoveFromOpenPacks(C2QZPK* reader)
{
    A2Array<C2QZPK*>& packs = OpenPacks();
    const int32_t index = packs.BinarySearch(reader);
    if (index >= 0)
        packs.RemoveAt(index);
}

} // namespace

const C2String& C2QZPK::PackageSignature()
{
    static const C2String signature(u"Brastil Package");
    return signature;
}

const C2String& C2QZPK::PackageFileName()
{
    static const C2String name(u"Files.QZPK");
    return name;
}

void C2QZPK::SetLoadIntoMemory(bool on)
{
    g_loadIntoMemory.store(on);
}

bool C2QZPK::GetLoadIntoMemory()
{
    return g_loadIntoMemory.load();
}

// ---- lookups ---------------------------------------------------------------------

C2String C2QZPK::PackagePath(const C2String& path)
{
    C2String p(path);
    // A game path, even one with a leading backslash, lies below the base directory.
    if (!IsHostPath(p))
        p.Insert(0, GetBaseDirectory());
    // Slashes are turned before pairs are collapsed, so that "a//b" also ends with a single
    // backslash, as does a base directory joined to a path that starts with one.
    p.ReplaceChar(u'/', u'\\');
    p.Replace(u"\\\\", u"\\");
    return p;
}

void C2QZPK::SplitPackagePath(const C2String& path, C2String& folder, C2String& name)
{
    SplitPath(PackagePath(path), folder, name);
    // AddFile stores entries under the hash of the lower-cased name, so the name must match that.
    // The folder keeps its spelling, from which Open builds the file name.
    name.MakeLower();
}

C2QZPK* C2QZPK::FindOpenReader(uint32_t folderHash)
{
    const std::thread::id self = std::this_thread::get_id();
    for (C2QZPK* reader : OpenPacks())
        if (reader->m_ownerThread == self && reader->m_folderHash == folderHash)
            return reader;
    return nullptr;
}

C2QZPK* C2QZPK::FindOrOpenReader(const C2String& spelledFolder)
{
    C2String folder(spelledFolder);
    folder.MakeLower();
    // Must equal the hash made by the constructor, which first adds a missing trailing backslash.
    // A folder passed without one would miss its open reader and open another on each call.
    const uint32_t folderHash = HashName(folder.GetBuffer());
    {
        PackLockGuard guard;
        // A reader that lacks an entry still answers for its folder: no second one opens.
        if (C2QZPK* reader = FindOpenReader(folderHash))
            return reader;
    }
    auto* reader = new C2QZPK(spelledFolder);
    // The constructor has already listed the reader; deleting it takes it out again. The failure
    // is not remembered, so the next lookup in this folder goes to the disk again.
    if (!reader->Open())
    {
        delete reader;
        return nullptr;
    }
    return reader;
}

bool C2QZPK::LoadFile(const C2String& path, C2QZPK*& reader, uint8_t*& block, int32_t& size, bool& owned)
{
    C2String folder, name;
    SplitPackagePath(path, folder, name);
    reader = FindOrOpenReader(folder);
    // With no reader, block, size and owned keep the caller's values. When the package only lacks
    // the entry, the result is false as well, but reader is set.
    return reader != nullptr && reader->FindFile(HashName(name.GetBuffer()), block, size, owned);
}

bool C2QZPK::OpenFileStream(const C2String& path, C2QZPK*& reader, int32_t& offset, int32_t& size, bool& owned)
{
    C2String folder, name;
    SplitPackagePath(path, folder, name);
    reader = FindOrOpenReader(folder);
    return reader != nullptr && reader->FindFileOffset(HashName(name.GetBuffer()), offset, size, owned);
}

bool C2QZPK::FindOrOpenForFolder(const C2String& folderPath, C2QZPK*& reader)
{
    C2String folder = PackagePath(folderPath);
    if (folder.GetLength() == 0 || folder.GetAt(folder.GetLength() - 1) != u'\\')
        folder.AppendChar(u'\\');
    reader = FindOrOpenReader(folder);
    return reader != nullptr;
}

// Takes the readers out of the list under the lock and deletes them after its release, because
// each destructor locks again. Blocks returned with owned false end with their reader.
void C2QZPK::CloseThreadPacks()
{
    const std::thread::id self = std::this_thread::get_id();
    std::vector<C2QZPK*> mine;
    {
        PackLockGuard guard;
        A2Array<C2QZPK*>& packs = OpenPacks();
        // Going backwards, a removal shifts only elements already visited, so none is skipped.
        for (int32_t i = packs.GetCount() - 1; i >= 0; --i)
        {
            if (packs[i]->m_ownerThread == self)
            {
                mine.push_back(packs[i]);
                packs.RemoveAt(i);
            }
        }
    }
    for (C2QZPK* reader : mine)
        delete reader;
}

// ---- one reader ------------------------------------------------------------------

C2QZPK::C2QZPK(const C2String& folder)
    : m_folder(folder), m_ownerThread(std::this_thread::get_id()), m_memoryMode(GetLoadIntoMemory())
{
    if (m_folder.GetLength() == 0 || m_folder.GetAt(m_folder.GetLength() - 1) != u'\\')
        m_folder.AppendChar(u'\\');
    m_spelledFolder = m_folder;
    m_folder.MakeLower();
    m_folderHash = HashName(m_folder.GetBuffer());
    PackLockGuard guard;
    // Listed before Open has run, so a reader that fails to open must still be deleted. The
    // address order is what RemoveFromOpenPacks searches by.
    OpenPacks().InsertSorted(this);
}

C2QZPK::~C2QZPK()
{
    {
        PackLockGuard guard;
        RemoveFromOpenPacks(this);
    }
    std::free(m_data);
}

bool C2QZPK::Open()
{
    // The file is named as the caller spelled its folder: the disk matches
    // names without regard to case either way, but the spelling the data uses
    // is most often the disk's own, found at once, where the lower-cased one
    // is looked for folder by folder, on every open of a folder without a
    // package, that is for every file of it not on disk.
    const C2String fileName = m_spelledFolder + PackageFileName();
    auto archive = std::make_unique<C2Archive>();
    archive->OpenWriteStream(nullptr, true, false);
    // A package has no archive header; a file that has one is not a package.
    if (!archive->OpenRead(fileName, false) || archive->GetVersion() != 0)
        return false;
    // Sizes and offsets are cast to 32 bits below and in the lookups; refusing larger files here
    // keeps those casts exact.
    const uint64_t fileSize = archive->GetRemaining();
    if (fileSize > kMaxPackageSize)
        return false;

    C2String signature;
    archive->SerializeString(signature);
    if (archive->HasOverrun() || signature != PackageSignature())
        return false;
    uint64_t dataSize = 0;
    archive->ReadInt64(dataSize);
    if (archive->HasOverrun() || dataSize > archive->GetRemaining())
        return false;
    m_dataSize = dataSize;
    if (m_memoryMode)
    {
        ReserveData(dataSize);
        m_dataStart = 0;
        archive->Read(m_data, static_cast<uint32_t>(dataSize));
    }
    else
    {
        // Entry offsets count from the first data byte, so its file position is added on each
        // lookup: with data starting at 50, offset 100 is read at 150. In memory mode the start is
        // 0.
        m_dataStart = archive->GetPosition();
        archive->Seek(static_cast<uint32_t>(m_dataStart + dataSize));
    }
    // The index in one read: parsing it value by value from the file would
    // cost a system call per field, every frame the package is opened again.
    const uint64_t indexBytes = archive->GetRemaining();
    std::vector<uint8_t> index(static_cast<size_t>(indexBytes));
    archive->Read(index.data(), static_cast<uint32_t>(indexBytes));
    if (archive->HasOverrun())
        return false;
    C2Archive indexArchive;
    indexArchive.SetData(index.data(), static_cast<uint32_t>(indexBytes));
    indexArchive.RewindForLoad();
    if (!ReadIndex(indexArchive, fileSize))
        return false;
    if (!m_memoryMode)
        m_archive = std::move(archive); // stays open for the reader's life
    return true;
}

bool C2QZPK::ReadIndex(C2Archive& archive, uint64_t /*fileSize*/)
{
    int32_t count = -1;
    archive.ReadInt32(count);
    if (archive.HasOverrun() || !archive.CanRead(count, kMinEntryBytes))
        return false;
    // An entry without data or without a plain file name is left out, while one reaching beyond
    // the data block rejects the whole package. The range test subtracts instead of adding, so
    // large values cannot wrap: in 100 data bytes, offset 90 with size 20 fails, as only 10 are
    // left.
    for (int32_t i = 0; i < count; ++i)
    {
        uint32_t hash = 0;
        SPKFileDesc entry;
        archive.ReadInt32(hash);
        entry.name.Load(archive);
        archive.ReadInt64(entry.offset);
        archive.ReadInt64(entry.size);
        if (archive.HasOverrun())
            return false;
        // Entry names are put behind a folder by the listings.
        if (entry.size == 0 || !IsPlainFileName(entry.name))
            continue;
        // An entry must lie inside the data block.
        if (entry.offset > m_dataSize || entry.size > m_dataSize - entry.offset)
            return false;
        m_entries.Set(hash, entry);
    }
    return true;
}

bool C2QZPK::FindFile(uint32_t hash, uint8_t*& block, int32_t& size, bool& owned)
{
    block = nullptr;
    size = 0;
    owned = false;
    if (!m_entries.Contains(hash))
        return false;
    const SPKFileDesc& entry = m_entries.Get(hash);
    if (m_memoryMode)
    {
        block = m_data + m_dataStart + entry.offset;
        size = static_cast<int32_t>(entry.size);
        return true;
    }
    // Stream mode reads into a new block that passes to the caller. A reader filled by AddFile has
    // no archive, and ReadAt then copies from m_data.
    auto* copy = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(entry.size)));
    if (!copy)
        throw std::bad_alloc();
    if (!ReadAt(copy, static_cast<uint32_t>(entry.size), static_cast<uint32_t>(m_dataStart + entry.offset)))
    {
        std::free(copy);
        return false;
    }
    block = copy;
    size = static_cast<int32_t>(entry.size);
    owned = true;
    return true;
}

bool C2QZPK::FindFileByName(const char16_t* name, uint8_t*& block, int32_t& size, bool& owned)
{
    return FindFile(HashNameLower(name), block, size, owned);
}

// The offset already includes m_dataStart, so it can go to ReadAt unchanged in either mode.
// Nothing is allocated, hence owned is false on both outcomes.
bool C2QZPK::FindFileOffset(uint32_t hash, int32_t& offset, int32_t& size, bool& owned) const
{
    owned = false;
    if (!m_entries.Contains(hash))
    {
        offset = 0;
        size = 0;
        return false;
    }
    const SPKFileDesc& entry = m_entries.Get(hash);
    offset = static_cast<int32_t>(entry.offset + m_dataStart);
    size = static_cast<int32_t>(entry.size);
    return true;
}

bool C2QZPK::ReadAt(void* destination, uint32_t count, uint32_t offset)
{
    if (m_memoryMode || !m_archive)
    {
        // A reader that holds its data in memory serves the same offsets from it
        // (its data starts at 0), also for an archive attached on demand.
        if (!m_data || offset > m_dataSize || count > m_dataSize - offset)
            return false;
        std::memcpy(destination, m_data + offset, count);
        return true;
    }
    // All reads of this reader share the archive's position, so each call seeks first. An overrun
    // mark left by an earlier read would make this one look failed, so it is cleared.
    m_archive->Seek(offset);
    m_archive->ClearOverrun();
    m_archive->Read(destination, count);
    return !m_archive->HasOverrun();
}

A2Array<C2String> C2QZPK::ListFiles(const char16_t* pattern) const
{
    A2Array<C2String> names;
    for (const auto& entry : m_entries)
        if (entry.second.name.WildcardMatch(pattern))
            names.Add(entry.second.name);
    return names;
}

const C2String& C2QZPK::GetEntryName(int32_t index) const
{
    static const C2String empty;
    if (index < 0 || index >= m_entries.GetCount())
        return empty;
    auto it = m_entries.begin();
    std::advance(it, index);
    return it->second.name;
}

// ---- building a package -----------------------------------------------------------

void C2QZPK::ReserveData(uint64_t count)
{
    // Grows by at least 32,768 bytes: a capacity of 32,768 becomes 65,536 for a need of 40,000,
    // and 100,000 for a need of 100,000. The block may move, which ends earlier pointers into
    // m_data.
    const uint64_t needed = m_dataSize + count;
    if (needed < m_dataCapacity)
        return;
    const uint64_t capacity = std::max(m_dataCapacity + kReserveStep, needed);
    void* grown = std::realloc(m_data, static_cast<size_t>(capacity));
    if (!grown)
        throw std::bad_alloc();
    m_data = static_cast<uint8_t*>(grown);
    m_dataCapacity = capacity;
}

// A file that cannot be opened, exceeds the package limit or is read short is passed over without
// a report. m_dataSize moves on only after a full read, so the next file overwrites partial bytes.
void C2QZPK::AddFile(const C2String& path)
{
    platform::File file;
    if (!file.Open(path.GetBuffer()))
        return;
    const uint64_t size = file.Size();
    if (m_dataSize + size > kMaxPackageSize)
        return;
    ReserveData(size);
    if (file.Read(m_data + m_dataSize, static_cast<size_t>(size)) != size)
        return;
    SPKFileDesc entry;
    // The folder is cut off by length alone, so the path must start with it: under the 8
    // characters of "c:\data\", "C:\data\Map.dat" leaves "Map.dat".
    entry.name = path.Right(path.GetLength() - m_folder.GetLength());
    entry.name.MakeLower();
    entry.offset = m_dataSize;
    entry.size = size;
    m_dataSize += size;
    m_entries.Set(HashName(entry.name.GetBuffer()), entry);
}

// Writes the fields in the order in which Open and ReadIndex read them; a change here needs the
// same change there.
bool C2QZPK::Save()
{
    C2Archive archive;
    archive.OpenWriteStream(m_folder + PackageFileName(), false, false);
    C2String signature(PackageSignature());
    archive.SerializeString(signature);
    archive.WriteInt64(m_dataSize);
    archive.Write(m_data, static_cast<uint32_t>(m_dataSize));
    archive.WriteInt32(m_entries.GetCount());
    for (const auto& entry : m_entries)
    {
        archive.WriteInt32(entry.first);
        entry.second.name.Save(archive);
        archive.WriteInt64(entry.second.offset);
        archive.WriteInt64(entry.second.size);
    }
    return archive.SaveToFile(u"", false, false);
}

// ---- the boost block ---------------------------------------------------------------

void C2QZPK::AllocateBoostBlock()
{
    AllocateBoostBlockOfSize(kBoostBlockSize);
}

// Frees any earlier block first, so pointers handed out from it end here. If malloc fails, no
// block is left.
void C2QZPK::AllocateBoostBlockOfSize(uint32_t size)
{
    FreeBoostBlock();
    BoostState& boost = Boost();
    boost.block = static_cast<uint8_t*>(std::malloc(size));
    if (!boost.block)
        throw std::bad_alloc();
    std::memset(boost.block, kBoostFill, size);
    boost.size = size;
}

void C2QZPK::FreeBoostBlock()
{
    BoostState& boost = Boost();
    PackLockGuard guard;
    std::free(boost.block);
    boost.block = nullptr;
    boost.size = 0;
    boost.pieces.Clear();
}

// First fit: takes the first gap, in address order, that is large enough. With 100 bytes and
// pieces at 0 (30 long) and 50 (20 long), a request for 20 gets offset 30; one for 25 passes that
// gap and gets offset 70, from the 30 bytes at the end. No alignment padding is added.
uint8_t* C2QZPK::AllocateFromBoostBlock(uint32_t count)
{
    BoostState& boost = Boost();
    PackLockGuard guard;
    if (!boost.block)
        return nullptr;
    uint8_t* gapStart = boost.block;
    uint8_t* result = nullptr;
    for (const SPakMemBoostBlock& piece : boost.pieces)
    {
        if (static_cast<uint64_t>(piece.start - gapStart) >= count)
        {
            result = gapStart;
            break;
        }
        gapStart = piece.start + piece.size;
    }
    if (!result && static_cast<uint64_t>(boost.block + boost.size - gapStart) >= count)
        result = gapStart;
    if (result)
        boost.pieces.InsertSorted(SPakMemBoostBlock{result, count});
    return result;
}

// Only the exact start of a piece releases it; other pointers change nothing. Neighbouring gaps
// merge by themselves, because gaps are measured between the pieces that remain.
void C2QZPK::ReleaseBoostSpace(uint8_t* pointer)
{
    if (!pointer)
        return;
    BoostState& boost = Boost();
    PackLockGuard guard;
    for (int32_t i = 0; i < boost.pieces.GetCount(); ++i)
    {
        if (boost.pieces[i].start == pointer)
        {
            boost.pieces.RemoveAt(i);
            return;
        }
    }
}
