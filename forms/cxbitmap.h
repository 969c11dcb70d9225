#pragma once

#include <optional>
#include <string>

#include "forms/cxobject.h"
#include "platform/api/image.h"

/// Picture (kind 2): an image file beside the form file or in the factory data folder.
class CxBitmap : public CxObject {
public:
    CxBitmap() : CxObject(forms::ItemKind::Picture) {}

    /// Sets the override file name, used unchanged; a loaded image is reloaded from it.
    void SetFileName(const std::string& path);
    /// The file the picture is read from: the override name when set, otherwise the record's
    /// name without folder in the form file's folder (location 0) or the factory data folder.
    /// Empty when neither folder is known.
    std::string ImagePath(const std::string& formFilePath, const std::string& factoryDataDir) const;
    /// Loads the image once through the image service (later calls reuse it). False when the
    /// file cannot be read; the picture then stays empty.
    bool EnsureImage(const std::string& formFilePath, const std::string& factoryDataDir);
    /// The same for the item's form and the program's factory data folder.
    bool EnsureImage();
    bool HasImage() const { return m_image.has_value(); }
    const platform::Image* GetImage() const { return m_image ? &*m_image : nullptr; }

    int m_frameStyle = 3;
    /// 0 unscaled top left, 1 unscaled centred, 2 stretched, 3 fit width, 4 fit height.
    int m_placement = 0;
    /// Bits 0-3 stretch mode; above 15 white pixels are transparent.
    int m_stretch = 0;
    std::string m_fileName;
    /// 0: the form file's folder; other values: the factory data folder.
    int m_location = 0;
    std::string m_overrideFileName;

protected:
    bool Paint(platform::Dc& dc, const forms::FormTransform& t, const platform::IntRect& rect) override;
    bool LoadFields(forms::DfeReader& reader, int version) override;

private:
    std::optional<platform::Image> m_image;
    bool m_tried = false;
};
