#pragma once
// A chapter-2 cutscene in which a squad marches in formation to a dummy
// behind a camera path: the window and a fade to black (state 2), the fade
// back with the path while the squad's living members march (3), a fade to
// black (4), and the window hidden with the gameplay camera again (5), when
// the script finishes. The realm master paces it; what starts it, the skip
// and the messages it takes are each scene's own.
#include "scripts/framework/CScriptBase.h"

#include <cstdint>

class CSquadMarchCutscene : public CScriptBase
{
public:
    struct SScene
    {
        const char16_t* cameraPath;
        const char16_t* squad;
        const char16_t* dummy;
    };

    explicit CSquadMarchCutscene(const SScene& scene);

    bool Update() override;
    int32_t GetSide() override { return 0; }
    void LoadState(const C2ScriptData& data) override;
    bool SaveState(C2ScriptData& data) override;

    void SetState(int32_t state);
    int32_t GetState() const { return m_nState; }

protected:
    static constexpr int32_t kPathState = 3;
    static constexpr int32_t kLastState = 5;

    int32_t m_nState = 0;

private:
    SScene m_scene;
};
