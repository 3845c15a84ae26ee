#include "cameras/CCameraCinematic.h"

#include "cameras/CameraWorld.h"
#include "render/device/RenderCoreCommands.h"

CCameraCinematic::CCameraCinematic()
{
    StopCinematic();
}

CCameraCinematic::CCameraCinematic(const CCameraBase& other) : CCameraBase(other)
{
    StopCinematic();
}

CCameraCinematic::~CCameraCinematic()
{
    StopCinematic();
}

void CCameraCinematic::SetFinished(bool finished)
{
    if (finished == m_bFinished)
        return;
    m_bFinished = finished;
    if (finished)
        StopCinematic();
}

void CCameraCinematic::StopCinematic()
{
    PostCameraRenderCommand(new CCTID_RC_DeletePostProcess());
    // Without a path the graphics thread stops playing.
    PostCameraRenderCommand(new CCTID_RC_CinematicCameraData());
}
