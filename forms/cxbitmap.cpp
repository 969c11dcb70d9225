/*
 * Draws a form's picture item: the image file is located, loaded once and copied inside the item's
 * frame. Paint goes through EnsureImage, which asks ImagePath for the file and keeps the result in
 * m_image. m_tried records that a load was attempted, so a file that failed is not read again at
 * every repaint.
 */
#include "forms/cxbitmap.h"

#include <algorithm>
#include <filesystem>

#include "common/folders.h"
#include "common/pathnames.h"
#include "common/pathresolver.h"
#include "forms/cxdialog.h"
#include "forms/dfereader.h"
#include "forms/formdraw.h"
#include "platform/api/dc.h"
#include "platform/api/services.h"

namespace {

// An empty folder stays empty, because ImagePath takes that to mean the folder is unknown.
std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

}  // namespace

bool CxBitmap::LoadFields(forms::DfeReader& r, int) {
    // The reads follow the order of the fields in the record and stop at the first failure, so
    // they must not be rearranged.
    if (!(ReadDesignRect(r, true) && r.Word(m_frameStyle) && r.Word(m_placement) && r.Word(m_stretch) &&
          r.Text(m_fileName))) {
        return false;
    }
    return r.OptionalWord(m_location);
}

void CxBitmap::SetFileName(const std::string& path) {
    m_overrideFileName = path;
    // Without a loaded image only the name is stored. With one, the old image is dropped first, so
    // a new file that cannot be read leaves the picture empty.
    if (m_image) {
        m_image.reset();
        m_tried = false;
        const auto image = platform::GetImageCodec().Load(m_overrideFileName);
        if (image && !image->IsNull())
            m_image = *image;
        m_tried = true;
    }
}

std::string CxBitmap::ImagePath(const std::string& formFilePath, const std::string& factoryDataDir) const {
    if (!m_overrideFileName.empty())
        return m_overrideFileName;
    // A form path without folder gives no folder (GetDirectoryPart answers with the whole path).
    const std::string formFolder = GetDirectoryPart(formFilePath);
    const std::string folder = m_location != 0 ? WithSeparator(factoryDataDir)
                                               : (formFolder == formFilePath ? std::string() : formFolder);
    if (folder.empty())
        return {};
    return folder + GetFileNamePart(m_fileName);
}

bool CxBitmap::EnsureImage(const std::string& formFilePath, const std::string& factoryDataDir) {
    if (m_image)
        return true;
    if (m_tried)
        return false;
    const std::string path = ImagePath(formFilePath, factoryDataDir);
    // Returns before m_tried is set, so a later call that does know the folder can still load the
    // picture.
    if (path.empty())
        return false;
    m_tried = true;
    // Picture names come from files written on Windows: find the file in any letter case.
    std::string existing = path;
    std::error_code ec;
    const auto cut = path.find_last_of('/');
    // The directory search runs only when the exact name does not exist. If it finds nothing, the
    // original path still goes to the codec, whose failure leaves m_image empty.
    if (!std::filesystem::exists(path, ec) && cut != std::string::npos) {
        if (auto found = common::ResolvePath(path.substr(0, cut), path.substr(cut + 1)))
            existing = *found;
    }
    const auto image = platform::GetImageCodec().Load(existing);
    if (image && !image->IsNull())
        m_image = *image;
    return m_image.has_value();
}

bool CxBitmap::EnsureImage() {
    // An item without a form passes an empty path; with location 0 and no override name that
    // yields no file.
    return EnsureImage(m_form != nullptr ? m_form->m_formFilePath : std::string(), GetFactoryDataDir());
}

bool CxBitmap::Paint(platform::Dc& dc, const forms::FormTransform& t, const platform::IntRect& rect) {
    m_pixelRect = rect;
    forms::DrawFrameEdge(dc, rect, m_frameStyle);
    // The frame is already drawn at this point, so a missing picture still shows its border.
    if (!EnsureImage())
        return false;
    const platform::IntRect area = forms::Inflate(rect, -2);
    if (area.Width() <= 0 || area.Height() <= 0)
        return true;
    const platform::Image& image = *m_image;
    const int w = image.width;
    const int h = image.height;
    // Natural size at the top left, kept for placement 0 and for unknown values.
    platform::IntRect dest{area.left, area.top, area.left + w, area.top + h};
    switch (m_placement) {
        case 1: {
            const int x = (area.left + area.right - w) / 2;
            const int y = (area.top + area.bottom - h) / 2;
            dest = {x, y, x + w, y + h};
            break;
        }
        case 2:
            dest = area;
            break;
        case 3:
            dest.right = area.right;
            // Height follows the image's proportions: an area 200 wide and a 400 by 300 image give
            // 200 * 300 / 400 = 150. Multiplying first keeps the integer division accurate, and
            // max prevents a division by zero.
            dest.bottom = area.top + area.Width() * h / std::max(1, w);
            break;
        case 4:
            dest.bottom = area.bottom;
            dest.right = area.left + area.Height() * w / std::max(1, h);
            break;
        default:
            break;
    }
    // Unscaled and fitted pictures can be larger than the area, so the clip keeps them off the
    // frame and the neighbouring items.
    dc.SetClipRect(area);
    const platform::IntRect source{0, 0, w, h};
    // On this path the low four bits are not used; white, 0xFFFFFF, is the colour left out.
    if (m_stretch > 15) {
        dc.TransparentBlt(dest, image, source, 0xFFFFFF);
    } else {
        const int mode = m_stretch & 15;
        // Only 1 to 4 are cast to the enumeration; 0 and 5 to 15 fall back to ColorOnColor.
        const auto stretch = mode >= 1 && mode <= 4 ? static_cast<platform::StretchMode>(mode)
                                                    : platform::StretchMode::ColorOnColor;
        dc.StretchBlt(dest, image, source, stretch);
    }
    // Lifts the clip so that whatever is painted next on this device context is not cut to this
    // picture.
    dc.SetClipRect(std::nullopt);
    return true;
}
