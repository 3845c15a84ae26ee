#pragma once
// One model file (".QZM") read or written: the main mesh group, the groups
// attached to its bones, the box and settings, the attached effects (as handles
// of effects registered with the effect manager) and an optional physics
// object. Its users take what they need; whatever is left is deleted with the
// object. A storing object writes the file when it is destroyed.
// C2ModelFile reads and writes the product form; C2EngineModelFile the engine
// forms, whose physics block comes before the box.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"

#include <cstdint>

class C2Archive;
class C2BillboardRenderer;
class C2MeshGroup;
class C2PhysicsObjectBase;

// Archive versions of the model file body.
namespace ModelFileVersion
{
constexpr uint32_t kEnginePhysics = 4; // the engine form's physics block, before the box
constexpr uint32_t kModelKind = 25;
constexpr uint32_t kFileValueAndFlag = 59;
constexpr uint32_t kEffects = 225;
constexpr uint32_t kPhysics = 495;
} // namespace ModelFileVersion

class C2ModelFile
{
public:
    static constexpr const char16_t* kProductFormText = u"Zad Kelmoth Model Format";
    static constexpr const char16_t* kEngineFormText = u"Sorelith 2 Model Format";
    static constexpr const char16_t* kEngineProjectText = u"Sorelith 2 Model Project";

    // With load, opens and reads the file at once, streamed, its folder the
    // thread's working directory meanwhile; a file that is missing, of another
    // form, cut or corrupt leaves the object empty (no main group). Without
    // load, the object is filled through the Set operations and the destructor
    // writes it.
    C2ModelFile(const C2String& fileName, bool load);
    ~C2ModelFile();
    C2ModelFile(const C2ModelFile&) = delete;
    C2ModelFile& operator=(const C2ModelFile&) = delete;

    // Reads or writes the body through the archive, by its direction; false for a
    // read that failed (the object is then empty and the effects it registered removed).
    bool Serialize();

    void TakeMeshGroup(C2MeshGroup*& out);
    // The first group of the lowest bone index, removed from the map; (-1, null) once it is empty.
    void TakeAttachedMeshGroup(int& boneIndex, C2MeshGroup*& out);
    void TakePhysicsObject(C2PhysicsObjectBase*& out);

    // Fill a storing object; pointers are kept, not copied, and stay the caller's.
    void SetMeshGroup(C2MeshGroup* group) { m_pMeshGroup = group; }
    void AddAttachedMeshGroup(int boneIndex, C2MeshGroup* group);
    void SetPhysicsObject(C2PhysicsObjectBase* object);
    void SetBoxCenter(const float* center);
    void SetBoxSize(const float* size);
    void SetBoxParam(float value) { m_fBoxParam = value; }
    void SetDistanceCullFlag(bool value) { m_bDistanceCullFlag = value ? 1 : 0; }
    void SetAlwaysVisible(bool value) { m_bAlwaysVisible = value ? 1 : 0; }
    void SetFileValue(float value) { m_fFileValue = value; }
    void SetFileFlag(uint8_t value) { m_bFileFlag = value; }
    void SetModelKind(int32_t kind) { m_nModelKind = kind; }
    void SetEffectHandles(const A2Map<int, A2Array<uint32_t>>& handles) { m_EffectHandles = handles; }

    // Whether the destructor's write reached the disk (storing objects, after destruction through Write).
    bool Write();

    C2MeshGroup* m_pMeshGroup = nullptr;
    A2Map<int, A2Array<C2MeshGroup*>> m_AttachedMeshGroups;
    float m_vBoxCenter[3] = {0.0f, 0.0f, 0.0f};
    float m_vBoxSize[3] = {0.0f, 0.0f, 0.0f};
    float m_fBoxParam = 0.0f;
    uint8_t m_bDistanceCullFlag = 0;
    uint8_t m_bAlwaysVisible = 0;
    float m_fFileValue = 0.0f;
    uint8_t m_bFileFlag = 0;
    A2Map<int, A2Array<uint32_t>> m_EffectHandles;
    int32_t m_nModelKind = 0;
    C2PhysicsObjectBase* m_pPhysicsObject = nullptr;
    C2Archive* m_pArchive = nullptr;
    C2String m_sFolder;
    C2String m_sFileName;

protected:
    enum class EForm : uint8_t
    {
        Product,
        Engine,
    };
    C2ModelFile(const C2String& fileName, bool load, EForm form);

private:
    void Open();
    bool Load();
    void Store();
    bool LoadMeshGroup(C2MeshGroup*& out);
    bool LoadPhysics();
    void StorePhysics();
    bool LoadEffects();
    void StoreEffects();
    // Deletes what was read and removes the effects it registered.
    void DiscardLoaded();

    EForm m_eForm = EForm::Product;
    bool m_bWritten = false;
};

class C2EngineModelFile : public C2ModelFile
{
public:
    C2EngineModelFile(const C2String& fileName, bool load);
    ~C2EngineModelFile();

    void SetBillboardRenderer(C2BillboardRenderer* renderer);
    C2BillboardRenderer* TakeBillboardRenderer();

private:
    C2BillboardRenderer* m_pBillboardRenderer = nullptr; // owned; not stored in the file
};
