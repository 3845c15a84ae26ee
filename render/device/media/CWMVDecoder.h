#pragma once
// Reads a Windows Media video frame by frame through the platform's sync
// reader and uploads each YV12 picture into three single-channel textures
// (Y, V and U planes) that the "WMV" shader technique turns into colour.
#include "foundation/C2String.h"
#include "render/device/resources/CGFXDeviceObject.h"

#include <cstdint>
#include <memory>

class CGFXTexture2D;
namespace platform
{
class IWMSyncReader;
class INSSBuffer;
} // namespace platform

class CWMVDecoder : public CGFXDeviceObject
{
public:
    CWMVDecoder();
    ~CWMVDecoder() override;

    void OnLostDevice() override {}
    // The re-created textures show the kept picture again.
    void OnResetDevice() override;

    // A game path; false (and closed) when the file does not open, holds no
    // video stream, or describes a size or rate out of bounds.
    bool Open(const C2String& fileName);
    // The same over bytes in memory that outlive the decoder's use of them (tests).
    bool OpenMemory(const uint8_t* data, size_t size);
    void Close();

    // Takes and uploads the next picture; false at the end or on an error.
    bool DecodeNextFrame();
    // Writes one YV12 picture (Y, then V, then U, rows packed) into the textures.
    void UploadFrame(const uint8_t* bytes, uint32_t count);
    // Back to the start of the file.
    void Rewind();

    bool IsOpen() const { return m_bOpen; }
    CGFXTexture2D* GetLumaTexture() const { return m_pY.get(); }
    CGFXTexture2D* GetUTexture() const { return m_pU.get(); }
    CGFXTexture2D* GetVTexture() const { return m_pV.get(); }
    uint32_t GetWidth() const { return m_nWidth; }
    uint32_t GetHeight() const { return m_nHeight; }
    float GetFrameRate() const { return m_fFrameRate; }

private:
    bool OpenReader();
    bool CreateTextures();

    bool m_bOpen = false;
    platform::IWMSyncReader* m_pReader = nullptr;
    platform::INSSBuffer* m_pSample = nullptr;
    uint16_t m_nStream = 0;
    uint32_t m_nWidth = 1;
    uint32_t m_nHeight = 1;
    float m_fFrameRate = 30.0f;
    std::unique_ptr<CGFXTexture2D> m_pY;
    std::unique_ptr<CGFXTexture2D> m_pV;
    std::unique_ptr<CGFXTexture2D> m_pU;
};
