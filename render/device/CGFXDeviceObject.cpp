#include "render/device/CGFXDeviceObject.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
std::mutex g_listLock;
std::vector<CGFXDeviceObject*>* g_pList = nullptr;

std::vector<CGFXDeviceObject*> Snapshot()
{
    std::lock_guard<std::mutex> guard(g_listLock);
    return g_pList ? *g_pList : std::vector<CGFXDeviceObject*>{};
}
} // namespace

CGFXDeviceObject::~CGFXDeviceObject()
{
    RemoveDeviceObject(this);
}

void AddDeviceObject(CGFXDeviceObject* object)
{
    std::lock_guard<std::mutex> guard(g_listLock);
    if (!g_pList)
        g_pList = new std::vector<CGFXDeviceObject*>();
    if (std::find(g_pList->begin(), g_pList->end(), object) == g_pList->end())
        g_pList->push_back(object);
}

void RemoveDeviceObject(CGFXDeviceObject* object)
{
    std::lock_guard<std::mutex> guard(g_listLock);
    if (g_pList)
        g_pList->erase(std::remove(g_pList->begin(), g_pList->end(), object), g_pList->end());
}

void NotifyDeviceObjectsLost()
{
    for (CGFXDeviceObject* object : Snapshot())
        object->OnDeviceLost();
}

void NotifyDeviceObjectsReset()
{
    for (CGFXDeviceObject* object : Snapshot())
        object->OnDeviceReset();
}

void DestroyDeviceObjectList()
{
    std::lock_guard<std::mutex> guard(g_listLock);
    delete g_pList;
    g_pList = nullptr;
}
