#pragma once

#include <optional>
#include <string>
#include <vector>

#include "elements/permissiblevoltage.h"
#include "platform/api/dc.h"
#include "platform/api/geometrytypes.h"

struct VoltageGrid;

/// How a voltage map is drawn: the contour scale and legend of a plot frame.
struct EquipotentialPlotStyle {
    int scale = 0;  ///< 0 linear, 1 logarithmic (ContourScale)
    int levelCount = 10;
    int decades = 3;
    bool labels = true;
    int textHeight = 16;  ///< pixels; no heading and no legend at 5 or less
    int penWidth = 1;
    double pixelFactor = 1.0;
    bool extraContour = false;
    double extraLevel = 300.0;
    std::string quantityTitle;  ///< "Touch Voltage", ...
    std::string subtitle;       ///< a third heading line when not empty
    bool opaqueText = false;    ///< heading and legend on kEquipotentialTextBackground
    double vperm = 0.0;         ///< the permissible voltage of the heading; below 0 the heading omits it
    bool nativeSoil = false;
    /// Heading lines written as they are, first on top, in place of the ones made of the title,
    /// subtitle and permissible voltage; `headingRaise` text heights then lie between the
    /// heading's top and the map's (0 keeps two half heights per line).
    std::vector<std::string> heading;
    double headingRaise = 0.0;
    /// A line in red below the map when not empty: a map of an older solution says it is out of
    /// date.
    std::string note;
};

/// Where the map lies on the device: the unrotated grid rectangle in pixels (left, right, top,
/// bottom; grid row 0 at the bottom), turned about its centre by the angle whose cosine and sine
/// are given, and the visible client rectangle.
struct EquipotentialPlotPlacement {
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
    double cosine = 1.0, sine = 0.0;
    platform::IntRect client;
    /// Pixels the heading and the legend are moved from their usual places.
    platform::IntPoint headingShift{0, 0}, legendShift{0, 0};
    /// The outline (device points) the contour lines stay inside, by the winding rule; empty: the
    /// grid rectangle alone bounds them. The heading, the legend and the maximum's cross are not
    /// held to it.
    std::vector<platform::IntPoint> outline;
};

/// Where the heading and the legend were drawn (empty rectangles when they were not).
struct EquipotentialPlotTexts {
    platform::IntRect heading{}, legend{};
};

/// The orange of the extra contour and of the maximum's mark.
inline constexpr platform::Color kEquipotentialMarkColor = platform::Rgb(255, 150, 0);
/// The red of the note below a map.
inline constexpr platform::Color kEquipotentialNoteColor = platform::Rgb(192, 0, 0);
/// The background of opaque headings and legends.
inline constexpr platform::Color kEquipotentialTextBackground = platform::Rgb(255, 235, 225);

/// The polygonal frame's heading: "Equi-<title> Plot <subtitle>", the enclosed area when given
/// (square metres, shown in the user's unit), and the permissible voltage, the maximum and the
/// margin between them.
std::vector<std::string> PolygonPlotHeading(const std::string& title, const std::string& subtitle,
                                            std::optional<double> area, const PermissibleVoltage& limit,
                                            double vmax);

/// Draws the grid's contour lines in the colours of the ramp, the heading, the legend of the
/// labelled levels, the optional extra contour and the maximum's cross. Nothing for an empty
/// grid; only the heading for a flat one.
EquipotentialPlotTexts DrawEquipotentialPlot(platform::Dc& dc, const VoltageGrid& grid,
                                             const EquipotentialPlotStyle& style,
                                             const EquipotentialPlotPlacement& placement);
