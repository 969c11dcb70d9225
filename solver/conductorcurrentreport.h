#pragma once

#include <functional>
#include <string>
#include <vector>

#include "geometry/point3d.h"

class CxDialog;
class GroundSolution;
struct ViewTransform;
namespace platform {
class Dc;
}

/// The maximum conductor current report, one for the whole program: per ground group the largest
/// through current of a segment, the largest earth current per foot of conductor (with the segments
/// that carry them) and the total earth current; and the two markers of the selected report row that
/// the editor draws.
struct ConductorCurrentReport {
    std::vector<double> dMaxThroughCurrent;       ///< amperes
    std::vector<int> iMaxThroughSegment;          ///< index in the segment table, -1 none
    std::vector<double> dMaxEarthCurrentPerFoot;  ///< amperes per foot
    std::vector<int> iMaxEarthSegment;
    std::vector<double> dTotalEarthCurrent;  ///< amperes
    Point3D ptMarker1;                       ///< centre of the group's maximum-through-current segment
    Point3D ptMarker2;                       ///< centre of its maximum-earth-current segment
    int bMarkers = 0;
};

extern ConductorCurrentReport g_ConductorCurrentReport;
/// For tests: the report empty and without markers, as at start-up.
void ResetConductorCurrentReport();

/// Fills the report from the solution: 1, or 0 after "Solution not available" without a solution or
/// the refusal of ground model A.
int ComputeMaxConductorCurrents(const GroundSolution* solution);
/// The modal report form of the filled report; `repaintMarkers` asks the views to draw the markers
/// of the row selected. The markers go when the form closes.
void ShowMaxConductorCurrentForm(const GroundSolution& solution, const std::function<void()>& repaintMarkers);
/// Fills the report form's table: one row per group, an empty row and the TOTAL row.
void FillMaxConductorCurrentTable(CxDialog& form, const GroundSolution& solution);
/// The report table's row selection: markers on the two segments of a group's row, none otherwise;
/// `repaintMarkers` is asked to draw them.
void OnMaxConductorCurrentRow(CxDialog* form, const GroundSolution& solution,
                              const std::function<void()>& repaintMarkers);
/// Draws the two markers of the selected row ("Conductor" red, "Earth" green) when there are any.
void DrawConductorCurrentLegend(platform::Dc& dc, const ViewTransform& view);
/// One line of the image-method diagnostics: mode 0 starts at the first line, k > 0 moves k down.
void DrawDiagnosticLine(platform::Dc& dc, const std::string& text, int mode);
