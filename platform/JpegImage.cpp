#include "platform/JpegImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace platform
{
namespace
{
// The library's default error handler ends the process; this one returns to the writer.
struct SJpegErrorJump
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<SJpegErrorJump*>(info->err)->jump, 1);
}

void JpegSilence(j_common_ptr, int) {}
} // namespace

std::vector<uint8_t> WriteJpegImage(const uint8_t* pixels, uint32_t width, uint32_t height, int quality)
{
    std::vector<uint8_t> file;
    if (pixels == nullptr || width == 0 || height == 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return file;
    jpeg_compress_struct info{};
    SJpegErrorJump error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = JpegSilence;
    // Owned by the library between jpeg_mem_dest and the end; freed with free().
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(error.jump) != 0)
    {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t row = static_cast<size_t>(width) * 4;
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW line = const_cast<JSAMPROW>(pixels + static_cast<size_t>(info.next_scanline) * row);
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    file.assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return file;
}

} // namespace platform
