/*
 * Keeps one process-wide list of device objects and passes the device's lost and reset notices to
 * them in list order. The list is created by the first Register and freed by
 * DestroyDeviceObjectList; while it does not exist, lookups find nothing and both notices do
 * nothing. The pointers are borrowed, so a listed object must be unregistered before it dies.
 */
#include "render/device/resources/CGFXDeviceObject.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
// The graphics thread is the list's only user; the lock only keeps a stray
// registration from another thread from tearing the vector.
std::mutex g_listLock;
std::vector<CGFXDeviceObject*>* g_pList = nullptr;

CGFXDeviceObject* At(size_t index)
{
    std::lock_guard<std::mutex> guard(g_listLock);
    return g_pList && index < g_pList->size() ? (*g_pList)[index] : nullptr;
}

template <class F> void ForEachListed(F&& call)
{
    // At locks only while it fetches one pointer, so the lock is free during the call.
    // OnResetDevice may re-create a resource and thereby call Register, which takes this same
    // non-recursive mutex and would deadlock if it were held here.
    for (size_t i = 0;; ++i)
    {
        CGFXDeviceObject* object = At(i);
        if (object == nullptr)
            return;
        call(object);
    }
}
} // namespace

void CGFXDeviceObject::Register(CGFXDeviceObject* object)
{
    std::lock_guard<std::mutex> guard(g_listLock);
    if (!g_pList)
        g_pList = new std::vector<CGFXDeviceObject*>();
    if (std::find(g_pList->begin(), g_pList->end(), object) == g_pList->end())
        g_pList->push_back(object);
}

void CGFXDeviceObject::Unregister(CGFXDeviceObject* object)
{
    std::lock_guard<std::mutex> guard(g_listLock);
    if (!g_pList)
        return;
    auto it = std::find(g_pList->begin(), g_pList->end(), object);
    if (it != g_pList->end())
        g_pList->erase(it);
}

bool CGFXDeviceObject::IsRegistered(const CGFXDeviceObject* object)
{
    std::lock_guard<std::mutex> guard(g_listLock);
    return g_pList && std::find(g_pList->begin(), g_pList->end(), object) != g_pList->end();
}

size_t CGFXDeviceObject::GetRegisteredCount()
{
    std::lock_guard<std::mutex> guard(g_listLock);
    return g_pList ? g_pList->size() : 0;
}

void NotifyDeviceLost()
{
    ForEachListed([](CGFXDeviceObject* object) { object->OnLostDevice(); });
}

void NotifyDeviceReset()
{
    ForEachListed([](CGFXDeviceObject* object) { object->OnResetDevice(); });
}

void DestroyDeviceObjectList()
{
    std::lock_guard<std::mutex> guard(g_listLock);
    delete g_pList;
    g_pList = nullptr;
}
