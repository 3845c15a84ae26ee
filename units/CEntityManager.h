#pragma once
// The battle's registry of every game object, one id-keyed map per kind. The
// unit tree that fills the maps is not built yet, so the registry holds the
// unit properties it was made with and clears to nothing.
class CSoldierPropertiesMap;

class CEntityManager
{
public:
    explicit CEntityManager(CSoldierPropertiesMap* soldierProperties);
    CEntityManager(const CEntityManager&) = delete;
    CEntityManager& operator=(const CEntityManager&) = delete;
    virtual ~CEntityManager();

    // Deletes every object of every map and empties them.
    void Clear();

    CSoldierPropertiesMap* GetSoldierProperties() const { return m_pSoldierProperties; }

private:
    CSoldierPropertiesMap* m_pSoldierProperties;
};
