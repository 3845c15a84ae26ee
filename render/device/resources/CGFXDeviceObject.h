#pragma once
// The base of every object that holds device resources which a lost device
// takes away. Objects in the default pool enter the device-object list; the
// device tells the listed objects, in list order, that it was lost and, after
// its reset, that they may re-create what they hold. Managed-pool objects stay
// out: the platform keeps them across a reset.
#include <cstddef>

class CGFXDeviceObject
{
public:
    CGFXDeviceObject() = default;
    CGFXDeviceObject(const CGFXDeviceObject&) = delete;
    CGFXDeviceObject& operator=(const CGFXDeviceObject&) = delete;
    // A subclass that registered itself unregisters itself.
    virtual ~CGFXDeviceObject() = default;

    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;

    // Appends the object unless it is listed already.
    static void Register(CGFXDeviceObject* object);
    // Removes its first entry; nothing when it is not listed.
    static void Unregister(CGFXDeviceObject* object);
    static bool IsRegistered(const CGFXDeviceObject* object);
    static size_t GetRegisteredCount();
};

// Each listed object in list order; the length is read again after every call,
// so that an object listed during the pass is told too.
void NotifyDeviceLost();
void NotifyDeviceReset();
// Frees the list itself (the objects are not touched); called once at program end.
void DestroyDeviceObjectList();
