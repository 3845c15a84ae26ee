#pragma once
// The base of the objects that hold device resources and must hear of a lost
// and a reset device. Only objects entered in the device-object list are told
// (CheckDeviceLost); a derived class that is not entered hears nothing.
class CGFXDeviceObject
{
public:
    CGFXDeviceObject() = default;
    CGFXDeviceObject(const CGFXDeviceObject&) = delete;
    CGFXDeviceObject& operator=(const CGFXDeviceObject&) = delete;

    virtual void OnDeviceLost() {}
    virtual void OnDeviceReset() {}
    virtual ~CGFXDeviceObject();
};

// The list of device objects told of a lost and a reset device.
void AddDeviceObject(CGFXDeviceObject* object);
void RemoveDeviceObject(CGFXDeviceObject* object);
void NotifyDeviceObjectsLost();
void NotifyDeviceObjectsReset();
// Frees the list itself (not the objects); called once at shutdown.
void DestroyDeviceObjectList();
