/*
 * Makes OpenGL 4.5 core contexts and keeps track of which one is current on a thread.
 * GLContext::Create picks one of two classes, one over an SDL window and one over EGL without a
 * window, and calls its Open. Open enters the context into a list kept per thread once it is
 * current. The destructors leave that list first and then make the newest remaining context
 * current. A context must therefore end on the thread that opened it.
 */
#include "platform/GLContext.h"

#include "platform/VideoSystem.h"
#include "platform/Window.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <vector>

namespace platform
{
namespace
{
// Needs a current context. epoxy_gl_version gives major times 10 plus minor, so 4.5 is 45; a
// compatibility profile of the same version is refused.
bool IsCore45()
{
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    return epoxy_gl_version() >= 45 && (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
}

// Headless context. It owns its EGL context and, where the driver needs one, a 1 x 1 pbuffer,
// while the display is shared and stays open.
class EglContext final : public GLContext
{
public:
    // Also cleans up after an Open that failed halfway, so each handle is tested before it is
    // destroyed.
    ~EglContext() override
    {
        GLContext* next = LeaveLiveList();
        if (m_display == EGL_NO_DISPLAY)
            return;
        // EGL only marks a context for deletion while it is current; releasing it first lets the
        // destroy calls below take effect.
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_context != EGL_NO_CONTEXT)
            eglDestroyContext(m_display, m_context);
        if (m_surface != EGL_NO_SURFACE)
            eglDestroySurface(m_display, m_surface);
        // With another context left, the thread's EGL state is still needed: eglReleaseThread
        // would leave that context not current.
        if (next != nullptr)
        {
            next->MakeCurrent();
            return;
        }
        // The display stays initialised for the next device: terminating it unloads the driver, which
        // then cannot free what it keeps for the process (and would be loaded again for the next context).
        eglReleaseThread();
    }

    void MakeCurrent() override
    {
        if (m_context != EGL_NO_CONTEXT)
            eglMakeCurrent(m_display, m_surface, m_surface, m_context);
    }

    bool Open(std::string* error)
    {
        // The surfaceless platform needs no display server; the default display is the fallback.
        if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless") &&
            epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base"))
        {
            m_display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            // A display that does not initialise is forgotten, so that the fallback below gets its
            // turn.
            if (m_display != EGL_NO_DISPLAY && !eglInitialize(m_display, nullptr, nullptr))
                m_display = EGL_NO_DISPLAY;
        }
        if (m_display == EGL_NO_DISPLAY)
        {
            m_display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
            if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr))
                return Fail(error, "no EGL display");
        }
        // EGL starts each thread with OpenGL ES as its API; without this call the context made
        // below would not be desktop OpenGL.
        if (!eglBindAPI(EGL_OPENGL_API))
            return Fail(error, "EGL has no desktop OpenGL");
        const bool surfaceless = epoxy_has_egl_extension(m_display, "EGL_KHR_surfaceless_context");
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                           EGL_NONE};
        EGLConfig config = nullptr;
        EGLint configs = 0;
        // eglChooseConfig also succeeds when nothing matches, so the count has to be tested as
        // well.
        if (!eglChooseConfig(m_display, configAttributes, &config, 1, &configs) || configs == 0)
        {
            // Going on without a configuration works only if no surface is needed, because the
            // pbuffer below is made from one.
            if (!surfaceless || !epoxy_has_egl_extension(m_display, "EGL_KHR_no_config_context"))
                return Fail(error, "no EGL configuration for OpenGL");
            config = EGL_NO_CONFIG_KHR;
        }
        // Tries with robust access first and then without, so a driver that lacks it still gets a
        // context.
        for (bool robust : {true, false})
        {
            // On the second try EGL_NONE takes the place of the robust attribute and ends the list
            // there; the entries after it are not read.
            const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                         4,
                                         EGL_CONTEXT_MINOR_VERSION,
                                         5,
                                         EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                         EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                         EGL_CONTEXT_OPENGL_DEBUG,
                                         EGL_TRUE,
                                         robust ? EGL_CONTEXT_OPENGL_ROBUST_ACCESS : EGL_NONE,
                                         EGL_TRUE,
                                         EGL_NONE};
            m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, attributes);
            if (m_context != EGL_NO_CONTEXT)
            {
                m_robust = robust;
                break;
            }
        }
        if (m_context == EGL_NO_CONTEXT)
            return Fail(error, "EGL made no OpenGL 4.5 core context");
        if (!surfaceless)
        {
            const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
            m_surface = eglCreatePbufferSurface(m_display, config, pbuffer);
            if (m_surface == EGL_NO_SURFACE)
                return Fail(error, "EGL made no pbuffer");
        }
        if (!eglMakeCurrent(m_display, m_surface, m_surface, m_context))
            return Fail(error, "the EGL context cannot be made current");
        // Entered before the version check: if that fails, the destructor takes the context off
        // the list and gives the older one its place back.
        EnterLiveList();
        if (!IsCore45())
            return Fail(error, "the EGL context is not OpenGL 4.5 core");
        return true;
    }

    bool HasWindow() const override { return false; }
    void GetDrawableSize(int& width, int& height) const override { width = height = 0; }
    void Swap(int) override {}

private:
    static bool Fail(std::string* error, const char* reason)
    {
        if (error)
            *error = reason;
        return false;
    }
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
    EGLSurface m_surface = EGL_NO_SURFACE;
};

// Context on an SDL window it does not own; the window has to outlive it, since the destructor
// still passes it to SDL.
class SdlContext final : public GLContext
{
public:
    explicit SdlContext(SDL_Window* window) : m_window(window) {}
    ~SdlContext() override
    {
        GLContext* next = LeaveLiveList();
        if (m_context)
        {
            SDL_GL_MakeCurrent(m_window, nullptr);
            SDL_GL_DeleteContext(m_context);
        }
        if (next != nullptr)
            next->MakeCurrent();
    }

    void MakeCurrent() override
    {
        if (m_context)
            SDL_GL_MakeCurrent(m_window, m_context);
    }

    bool Open(std::string* error)
    {
        // SDL reads these attributes when it creates the context, so they are set again for each
        // try.
        for (bool robust : {true, false})
        {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS,
                                SDL_GL_CONTEXT_DEBUG_FLAG | (robust ? SDL_GL_CONTEXT_ROBUST_ACCESS_FLAG : 0));
            m_context = SDL_GL_CreateContext(m_window);
            if (m_context)
            {
                m_robust = robust;
                break;
            }
        }
        if (!m_context)
        {
            if (error)
                *error = std::string("SDL made no OpenGL 4.5 core context: ") + SDL_GetError();
            return false;
        }
        const bool current = SDL_GL_MakeCurrent(m_window, m_context) == 0;
        // A context that never became current stays off the list, so it cannot be picked as the
        // one to return to.
        if (current)
            EnterLiveList();
        if (!current || !IsCore45())
        {
            if (error)
                *error = "the window's context is not OpenGL 4.5 core";
            return false;
        }
        return true;
    }

    bool HasWindow() const override { return true; }
    void GetDrawableSize(int& width, int& height) const override
    {
        SDL_GL_GetDrawableSize(m_window, &width, &height);
    }
    void Swap(int interval) override
    {
        // The interval is sent to SDL only when it changes. The start value of -1 differs from the
        // 0 and 1 that Present passes, so the first swap sets it.
        if (interval != m_interval)
        {
            SDL_GL_SetSwapInterval(interval);
            m_interval = interval;
        }
        SDL_GL_SwapWindow(m_window);
    }

private:
    SDL_Window* m_window;
    SDL_GLContext m_context = nullptr;
    int m_interval = -1;
};
} // namespace

namespace
{
// The newest live context of each thread; each context links to the one
// before it. A plain pointer, not a container: a thread's container ends
// with its other thread locals (and the main thread's before the
// statics), while a context held by a static or by a thread local made
// before the first context still ends after that and must leave the list.
thread_local constinit GLContext* t_newestContext = nullptr;
} // namespace

// Puts the context on top of the thread's list; a second call changes nothing, so its place is
// kept.
void GLContext::EnterLiveList()
{
    if (m_live)
        return;
    m_older = t_newestContext;
    m_newer = nullptr;
    if (m_older != nullptr)
        m_older->m_newer = this;
    t_newestContext = this;
    m_live = true;
}

// Works from any position. With A, B and C made in that order, B leaving links A and C and returns
// C, while C leaving returns B. A context that never entered changes nothing and still gets the
// current top.
GLContext* GLContext::LeaveLiveList()
{
    if (m_live)
    {
        if (m_newer != nullptr)
            m_newer->m_older = m_older;
        else
            t_newestContext = m_older;
        if (m_older != nullptr)
            m_older->m_newer = m_newer;
        m_older = m_newer = nullptr;
        m_live = false;
    }
    return t_newestContext;
}

// The window's path needs a display and a window made with the OpenGL flag; otherwise EGL is used.
std::unique_ptr<GLContext> GLContext::Create(Window* window, std::string* error)
{
    // A desktop draws into the program's window; headless runs and tests have no window to draw into.
    if (HasDisplay() && window != nullptr && window->Sdl() != nullptr &&
        (SDL_GetWindowFlags(window->Sdl()) & SDL_WINDOW_OPENGL))
    {
        auto context = std::make_unique<SdlContext>(window->Sdl());
        if (context->Open(error))
            return context;
        // A window whose context fails gives null, not a headless context, which could never show
        // a picture in it.
        return nullptr;
    }
    auto context = std::make_unique<EglContext>();
    if (context->Open(error))
        return context;
    return nullptr;
}

size_t CompileGLSLProgramsDirectly(const std::vector<std::pair<bool, std::string>>& programs)
{
    size_t failed = 0;
    std::vector<GLuint> made;
    made.reserve(programs.size());
    for (const auto& [vertex, text] : programs)
    {
        const char* source = text.c_str();
        const GLuint program = glCreateShaderProgramv(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, 1, &source);
        GLint linked = GL_FALSE;
        // glCreateShaderProgramv returns 0 when it cannot make a program. `linked` then stays
        // false and the text counts as failed; glDeleteProgram later ignores the 0.
        if (program)
            glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE)
            ++failed;
        made.push_back(program);
    }
    // Deleted together at the end, as a shader reload releases the previous set.
    for (GLuint program : made)
        glDeleteProgram(program);
    return failed;
}

} // namespace platform
