#pragma once

#include <cstddef>
#include <memory>

#include "elements/electrode.h"
#include "elements/elementclass.h"
#include "render/picturestate.h"
#include "solver/elementtype.h"

class CxDialog;

/// The picture (type 28, "BIT_MAP"): a site photograph or a scanned plan laid as a rectangle in
/// one plane of the editor, under the drawing. It is moved and resized by its handles (keeping
/// the image's proportions), turned, cropped, scaled so that a marked reference segment C-D gets
/// its true length, tinted or faded, and shown through a transparent colour. The picture file is
/// the element's NAME (UTF-8). It has no conductor, no segments, no DXF and no 3-D drawing.
///
/// Its points are planar (u, v) of the plane of its view type (1 plan: x, y; 2 side X-Z: x, z;
/// 3 side Y-Z: y, z), held in the x and y members. PARAMETERS (lengths in feet): see Param.
class GRD_GE28 final : public ElementClass<GRD_GE28> {
public:
    static constexpr int kType = ElementType::kPicture;
    struct Param {
        enum : std::size_t {
            kAU,
            kAV,
            kBU,
            kBV,
            kKeepAspect,
            kCU,
            kCV,
            kDU,
            kDV,
            kReferenceLength,
            kRotation,  ///< degrees
            kEffectLevel,
            kEffectContrast,
            kEffect,  ///< 0 none, 1 red, 2 green, 3 blue tint, 4 fade to white
            kWhiteKey,
            kStretchMode,  ///< 0 colour on colour, 1 halftone, 2 black on white, 3 white on black
            kAspectRatio,
            kCropOn,
            kCropLeft,  ///< percent of the width
            kCropRight,
            kCropTop,  ///< percent of the height
            kCropBottom,
            kSmooth,
            kTransparentCorners,
            kViewType,
            kCount
        };
    };
    /// The handles (the current handle is `iDragMode`).
    enum Handle {
        kWhole = 0,
        kReferenceC = 1,
        kReferenceD = 2,
        kCropLeftEdge = 3,
        kCropRightEdge = 4,
        kCropBottomEdge = 5,
        kCropTopEdge = 6,
        kCornerA = 7,      ///< (uA, vA)
        kCornerAUBV = 8,   ///< (uA, vB)
        kCornerB = 9,      ///< (uB, vB)
        kCornerBUAV = 10,  ///< (uB, vA)
    };
    /// Below this width plus height on the screen only the corners and the inside are grabbed.
    static constexpr int kSmallPicturePixels = 64;

    explicit GRD_GE28(ElementHost* host);
    ~GRD_GE28() override;

    /// Also finds a picture that moved with its case: when no file is at NAME, the file of that
    /// name beside the case's files becomes NAME.
    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// All points at the cursor's (u, v) in the view's plane (the picture takes that plane); the
    /// drag that follows draws corner A out.
    void PlaceAt(double x, double y, double z, int viewMode) override;
    void BeginDrag(ElementEditState& edit, double x, double y, double z) override;
    int DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
               int keyFlags) override;
    void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ) override;
    int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) override;
    void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) override;
    void GetExtent(Point3D& minimum, Point3D& maximum) const override;
    /// Only in the view of the picture's plane: the picture, or a grey rectangle when it cannot
    /// be shown; when selected its corners, reference segment and crop box.
    void Draw2D(platform::Dc& dc, const ViewTransform& view) override;
    /// The modeless properties form; 0 while it is open already or when it cannot be loaded.
    int Properties() override;
    /// A and B scaled about (cx, cy); C and D stay.
    void Scale(double cx, double cy, double cz, double fx, double fy, double fz) override;

    /// Makes the reference segment C-D as long as the wanted reference length ("Invalid reference
    /// segment length" when either is not positive). Returns 1 when it scaled.
    int ScaleToReference();
    /// The image state's settings from the element.
    picture::PictureSettings Settings() const;
    /// The image state (tests and the form read its information and histogram).
    picture::PictureImage& Image() { return m_image; }
    /// The open properties form, or null.
    CxDialog* Form() const { return pForm; }
    /// Forgets the form (it closed).
    void ForgetForm() { pForm = nullptr; }
    /// Copies the open form's values into PARAMETERS and decodes them.
    void ApplyForm();
    /// Shows the crop percentages and the measured reference length in the open form.
    void ShowDragValuesInForm();
    /// Shows the loaded file's information and the colour histogram in the open form.
    void ShowImageInformation();

    Point3D ptA, ptB, ptC, ptD;  ///< planar (u, v) in x and y, metres
    int bKeepAspect = 1;
    int iEffect = 0;
    int bWhiteKey = 0;
    int iStretchMode = 1;
    int bCrop = 0;
    int bSmooth = 0;
    int bTransparentCorners = 0;
    int iViewType = 1;
    double dReferenceLength = 0.0;  ///< wanted length of C-D, metres
    double dRotation = 0.0;         ///< radians
    double dEffectLevel = 50.0;
    double dEffectContrast = 80.0;
    double dAspectRatio = 0.0;
    /// Crop edges as fractions measured from the left or bottom side of the rectangle.
    double dCropLeft = 0.0;
    double dCropRight = 1.0;
    double dCropBottom = 0.0;
    double dCropTop = 1.0;
    double dMeasuredLength = 0.0;  ///< C-D as last measured, metres

private:
    /// (u, v) of a cursor in the picture's plane.
    void PlanarCursor(double x, double y, double z, double& u, double& v) const;
    /// Moves the corners to the screen box the image state fitted, in the view's plane.
    void SetCornersFromBox(const picture::ScreenBox& box, const ViewTransform& view);
    /// C and D carried from the old rectangle (first corner, size) into the present one.
    void CarryReferencePoints(double ua, double va, double wa, double ha);
    void ClampReferencePoints();

    picture::PictureImage m_image;
    CxDialog* pForm = nullptr;
    /// The image state's load count the form last showed.
    unsigned m_shownLoads = 0;
};
