#pragma once
// The call-stack kit: walks the calling thread's stack and reports one text
// line per frame through a virtual output operation. Frames come from the C
// library's backtrace and their names from the dynamic symbol look-up, so a
// frame of the program itself whose symbol is not exported reads "(function-
// name not available)"; no source file or line is known.
#include <cstdint>
#include <string>

namespace platform
{

class StackWalker
{
public:
    // Option bits; every one set is kOptionsAll.
    enum : int32_t
    {
        RetrieveSymbol = 0x1,
        RetrieveLine = 0x2,
        RetrieveModuleInfo = 0x4,
        RetrieveFileVersion = 0x8,
        RetrieveVerbose = 0x10,
        SymBuildPath = 0x20,
        kOptionsAll = 0x3F,
    };

    enum class CallstackEntryType
    {
        firstEntry,
        nextEntry,
        lastEntry, // closes a walk; carries nothing
    };

    struct CallstackEntry
    {
        uint64_t offset = 0; // the frame's address; 0 when unknown
        std::string name;         // the symbol as stored
        std::string undName;      // undecorated
        std::string undFullName;  // undecorated with its parameters
        uint64_t offsetFromSymbol = 0;
        int32_t lineNumber = 0;
        std::string lineFileName;
        std::string moduleName;
        uint64_t baseOfImage = 0;
        std::string loadedImageName;
    };

    // The process id and handle name the walked process; only the calling process can be walked here.
    StackWalker(int32_t options, const char* symbolSearchPath, uint32_t processId, void* process);
    virtual ~StackWalker();
    StackWalker(const StackWalker&) = delete;
    StackWalker& operator=(const StackWalker&) = delete;

    // Walks the calling thread's stack: the symbol handler's start, each
    // module, each frame from this call outward, then the closing entry. False
    // when no frame could be taken.
    bool ShowCallstack();

    int32_t GetOptions() const { return m_nOptions; }
    uint32_t GetProcessId() const { return m_nProcessId; }
    void* GetProcess() const { return m_pProcess; }

    // One frame as the kit reports it: "file (line): function\n" when the source
    // is known, else "address (module): (filename not available): function\n";
    // empty for the closing entry and for address 0.
    static std::string FormatEntry(CallstackEntryType type, const CallstackEntry& entry);

protected:
    // The virtual operations in their order.
    virtual void OnSymInit(const char* searchPath, uint32_t symbolOptions, const char* userName);
    virtual void OnLoadModule(const char* image, const char* module, uint64_t baseAddress, uint32_t size,
                              uint32_t result, const char* symbolType, const char* debugFile, uint64_t fileVersion);
    virtual void OnCallstackEntry(CallstackEntryType type, CallstackEntry& entry);
    virtual void OnDbgHelpErr(const char* function, uint32_t errorCode, uint64_t address);
    virtual void OnOutput(const char* text);

private:
    int32_t m_nOptions;
    std::string m_SearchPath;
    uint32_t m_nProcessId;
    void* m_pProcess;
};

} // namespace platform
