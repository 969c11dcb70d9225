/*
 * Compresses one bottom-up frame into a JPEG held in memory by feeding libjpeg its rows in reverse
 * order. Library errors leave through longjmp and come back as false, and the caller's vector is
 * replaced only after success.
 */
#include "view3d/jpegframe.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// The manager has to stay the first member, because OnJpegError casts libjpeg's pointer to it back
// to the whole struct.
struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1);
}

}  // namespace

bool EncodeJpegFrame(const std::uint8_t* bottomUpBgr, int width, int height, int quality,
                     std::vector<std::uint8_t>& jpeg) {
    jpeg_compress_struct info{};
    ErrorExit error{};
    info.err = jpeg_std_error(&error.manager);
    // The library's standard handler would end the process.
    error.manager.error_exit = OnJpegError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    // The defaults depend on the input colour space, so that is set before this call.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    while (info.next_scanline < info.image_height) {
        // The frame's last row is the picture's top row.
        JSAMPROW row = const_cast<JSAMPROW>(bottomUpBgr +
                                            (height - 1 - static_cast<int>(info.next_scanline)) * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing flushes the last bytes and settles buffer and size, which are read below.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    jpeg.assign(buffer, buffer + size);
    std::free(buffer);
    return true;
}
