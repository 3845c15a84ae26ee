#pragma once
// A registry of definitions read from the text files of one folder, each kept
// under the hash of its lower-cased name. The folder's listing (disk first,
// then its package) gives the reading order, so of two files whose names hash
// alike the one listed later wins.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/C2String.h"
#include "foundation/FileListing.h"
#include "foundation/PathUtils.h"

#include <cstdint>

template <class T> class CStaticHashedObjectMap
{
public:
    explicit CStaticHashedObjectMap(const C2String& folder_) : folder(folder_) {}
    CStaticHashedObjectMap(const CStaticHashedObjectMap&) = delete;
    CStaticHashedObjectMap& operator=(const CStaticHashedObjectMap&) = delete;
    virtual ~CStaticHashedObjectMap() { objects.DeleteAll(); }

    virtual void Remove(uint32_t key) { objects.DeleteAndErase(key); }
    virtual void OnLoaded() {}
    virtual void DeleteAll() { objects.DeleteAll(); }
    // A new object from one file's key/value map, or null.
    virtual T* ReadObject(const A2Map<C2String, C2String>& map, const C2String& name) = 0;
    virtual void WriteObject(A2Array<C2String>& lines, const T& object) = 0;

    void Load()
    {
        if (folder.GetLength() == 0)
            return;
        A2Array<C2String> names;
        ListFiles(folder, u"*.cfg", names, C2String(), true);
        for (const C2String& fileName : names)
        {
            A2Map<C2String, C2String> map;
            if (!LoadKeyValueFile(folder + u"\\" + fileName, map))
                continue;
            C2String name = fileName;
            StripExtension(name);
            T* object = ReadObject(map, name);
            if (object == nullptr)
                continue;
            // Each object type provides HashedObjectKey(object): the key it is kept under.
            const uint32_t key = HashedObjectKey(*object);
            // The later file takes the key's place; the earlier object is freed.
            if (objects.Contains(key))
                Remove(key);
            objects.Set(key, object);
        }
        OnLoaded();
    }

    T* Find(uint32_t key) const { return objects.FindValue(key); }

    C2String folder;
    A2Map<uint32_t, T*> objects;
};
