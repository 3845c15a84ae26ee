#pragma once
// An OpenGL 4.5 core context for the device's back-end, through libepoxy:
// SDL2's GL context on the program's window when video has a display, else
// EGL without any surface (a 1 x 1 pbuffer where the driver needs one).
// Robust buffer access is asked for when offered, and a debug context always.
// The context is current on the thread that made it, which alone uses it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform
{

class Window;

class GLContext
{
public:
    virtual ~GLContext() = default;
    // Null with the reason when no 4.5 core context can be made.
    static std::unique_ptr<GLContext> Create(Window* window, std::string* error);

    // True when the context draws into a window (present blits and swaps), false when headless.
    virtual bool HasWindow() const = 0;
    // The window's drawable size in pixels; 0 x 0 headless.
    virtual void GetDrawableSize(int& width, int& height) const = 0;
    // Shows the window's back buffer; `interval` 0 does not wait for the display, 1 does.
    virtual void Swap(int interval) = 0;
    // Makes this context the thread's current one again (another context of
    // the same thread, made after it, may have taken that place).
    virtual void MakeCurrent() = 0;
    bool IsRobust() const { return m_robust; }

protected:
    // A thread may hold several contexts (a second device beside the
    // first): the one made last among those still alive is current. Each
    // context enters the thread's list once it is current and leaves it as
    // it ends; the context then left on top becomes current again, where
    // before none was, and the older device's calls met no context at all.
    void EnterLiveList();
    // Leaves the list; the context now on top, or null.
    GLContext* LeaveLiveList();
    bool m_robust = false;

private:
    // The thread's live contexts, a list through the contexts themselves.
    GLContext* m_older = nullptr;
    GLContext* m_newer = nullptr;
    bool m_live = false;
};

// The baseline of shader-load measurements: with the calling thread's current
// context, makes each GLSL text a separable program of its stage (true:
// vertex, false: fragment) and checks that it linked, then deletes them all.
// The count of programs that did not link.
size_t CompileGLSLProgramsDirectly(const std::vector<std::pair<bool, std::string>>& programs);

} // namespace platform
