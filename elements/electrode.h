#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geometry/point3d.h"
#include "platform/api/dc.h"
#include "platform/api/geometrytypes.h"
#include "solver/solverelement.h"

class CCondSeg;
class ElementHost;
class SegmentTable;
class M139Slvr;
class XferBlock;
struct ConductorListItem;
struct EditorViewState;
struct ElementEditState;
struct GlDrawContext;
struct GroundLayer;
struct LsaShieldItem;
struct MaterialItem;
struct ViewTransform;

namespace common {
class TextFile;
}

/// What an element record's reader could not take as written: the line of the record (1 for the
/// first line after the "ELECTRODE" line) and what it says of it.
struct RecordNote {
    int line = 0;
    std::string text;
};

/// The abstract ground element: every object of the ground model (buried conductors and mats,
/// rods and posts, aerial conductors, civil solids, references, annotations and plot frames)
/// derives from it. It holds the data all of them share and the operations through which the
/// editor, the 3-D view, the solver, the files and the clipboard treat elements alike.
///
/// Shapes are stored twice: `vParameters` in feet (conductor diameters in inches), as the files
/// carry them, and the classes' own geometry in metres (z up, burial depths negative). A class
/// keeps the two in step through GeometryToParameters and ParametersToGeometry.
///
/// Elements come from the factory (elements/elementfactory.h), which passes the host, the ground
/// model that will own the element. Every class constructor calls its own SetDefaults last.
/// Everything runs on the user-interface thread.
class Electrode : public SolverElement {
public:
    ~Electrode() override;
    Electrode(const Electrode&) = delete;
    Electrode& operator=(const Electrode&) = delete;

    // ---- Identity, geometry and editing ----

    /// A new element of the same class on the same host with this one's data (CopyTo); the base
    /// gives null.
    virtual std::unique_ptr<Electrode> Clone();
    /// Decodes `vParameters` (feet) into the class's geometry (metres).
    void ParametersToGeometry() override = 0;
    /// Encodes the geometry back into `vParameters`.
    void GeometryToParameters() override = 0;
    /// Type, directive texts, group, layer, conductor and parameter defaults, then
    /// ParametersToGeometry (the protocol is spelt out in ApplyDirectiveDefaults).
    virtual void SetDefaults() = 0;
    /// Puts the reference point at a cursor point: view 1 (top) and 4 set x and y, 2 x and z,
    /// 3 y and z.
    virtual void PlaceAt(double x, double y, double z, int viewMode) = 0;
    /// Largest coordinate, metres, of the model's extent: in x, y and z, and of the ground level.
    static constexpr double kCoordinateLimit = 50000.0;
    /// 1 when `check` is 0, else 1 only when the extent lies within +-kCoordinateLimit in x and y.
    virtual int IsInsideLimits(const ViewTransform* view, int check);
    /// Why an element made from outside values (a file's record, a transfer image, an import)
    /// cannot join the model, or an empty text: its extent or ground level reaching beyond
    /// +-kCoordinateLimit in x, y or z (or not a number), or a value its class refuses
    /// (ClassValueFault). The text completes "the element ...", e.g. "reaches x = 1e+07 m, beyond
    /// the model's +-50000 m".
    std::string RangeFault();
    virtual void InsertVertex();
    /// 0 no current vertex, -1 only two vertices left, 1 removable (removed when `doIt`).
    virtual int RemoveVertex(int doIt);
    virtual void AppendVertex(double x, double y, double z);
    /// Stores in `edit` the offsets between the grab point and the parts its `iDragMode` moves.
    virtual void BeginDrag(ElementEditState& edit, double x, double y, double z);
    /// Moves the part `edit` names, snapping by the view's snaps, and records in `edit` which
    /// points moved; `keyFlags` 4 Shift, 8 Control. 1 when a point snapped.
    virtual int DragTo(ElementEditState& edit, const EditorViewState& state, double x, double y, double z,
                       int keyFlags);
    /// Rounds the points the drag moved to the grid steps when g_Snapping is on and nothing snapped.
    virtual void EndDrag(const ElementEditState& edit, double stepX, double stepY, double stepZ);
    /// 1 when the screen point hits the element; fills `edit` with what a drag from there moves and
    /// where the pick lies. The element itself does not change.
    virtual int HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit);
    /// Makes a pick the element's current one: `iDragMode` (the current vertex that forms and the
    /// vertex commands use) and, in the classes that keep one, the pick point for trimming and the
    /// pick marks.
    virtual void AcceptPick(const ElementEditState& edit);
    void SetSelected(int mark) override;
    /// Bounding rectangle in pixels, for repainting; the base leaves `rect` unchanged.
    virtual void GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge);
    /// 3-D bounding box in metres; the base leaves both points unchanged.
    virtual void GetExtent(Point3D& minimum, Point3D& maximum) const;
    /// Copies the shared data and parameters into `target`, which then rebuilds its geometry and
    /// conductor radius. Type, code, class label, highlight, selection and page stay the target's.
    virtual void CopyTo(Electrode& target);
    /// Sets the conductor radius from the data library (conductor classes).
    virtual void UpdateConductorRadius();

    // ---- Distances and intersections (+infinity: no answer) ----

    /// Distance from the point to the element (to its end points only with `endsOnly`).
    virtual double DistanceToPoint(const Point3D& point, Point3D& nearest, int endsOnly);
    virtual double DistanceToSegment(const Point3D& a, const Point3D& b, Point3D& nearest);
    virtual double SolidDistanceToSegment(const Point3D& a, const Point3D& b, Point3D& onSolid,
                                          Point3D& onSegment);
    virtual double IntersectSegment(const Point3D& a, const Point3D& b, Point3D& point);
    virtual double IntersectElement(Electrode& other, Point3D& point);
    virtual double GetInterfaceValue();
    virtual void ApplyCommonValueA(double value);
    virtual double GetCommonValueA();
    /// Copies the vertex or outline list; 0 for classes without one.
    virtual int GetVertices(std::vector<Point3D>& points, int flag);
    virtual void RefreshAfterCommonEdit(int flag);
    virtual int CombinePolygons(std::vector<Electrode*>& elements);
    /// Splits the element at a polygon outline; the pieces go to `pieces`.
    virtual int SplitAtIntersections(int side, const std::vector<Point3D>& polygon, double zMinimum,
                                     double zMaximum, double gap,
                                     std::vector<std::unique_ptr<Electrode>>& pieces);
    /// The piece cut out around the picked point, or null.
    virtual std::unique_ptr<Electrode> TrimAtPick(int& counter);
    virtual int ExtendEndsToCrossings();
    /// Appends where segment a-b crosses the element, both in their interiors.
    virtual int IntersectLineX(const Point3D& a, const Point3D& b, std::vector<Point3D>& points);
    /// Appends where an end of segment a-b meets the element.
    virtual int IntersectLineY(const Point3D& a, const Point3D& b, std::vector<Point3D>& points);

    // ---- Drawing ----

    virtual void Draw2D(platform::Dc& dc, const ViewTransform& view);
    virtual void Draw3D(GlDrawContext& context);
    /// True when Draw3D draws nothing but the renderer's cylinders and spheres (no state, matrix
    /// or other primitive), so that the 3-D view may batch it with its neighbours.
    virtual bool DrawsRoundSolidsOnly() const { return false; }
    /// Second 3-D pass for surfaces (solids, post arrays, G.E.M. classes).
    virtual void Draw3DSurface(GlDrawContext& context);
    virtual void Draw2DSolid(platform::Dc& dc, const ViewTransform& view);

    // ---- Records and transfer images ----

    /// Reads keyword lines after the "ELECTRODE" line up to and including "END" (or the end of the
    /// file). Lenient: unknown lines are skipped, malformed numbers read as 0 or as the number they
    /// begin with, each with a note in `notes`; number lines after the values a PARAMETERS count
    /// announces are values too. Returns 1, or 0 when
    /// the record holds fewer value lines than PARAMETERS announces (a keyword line or the end of
    /// the file comes first) or the parameters read cannot belong to the class
    /// (HasConsistentParameters).
    virtual int ReadData(common::TextFile& file, std::vector<RecordNote>& notes);
    /// ReadData without its notes: values not taken as written go untold.
    int ReadData(common::TextFile& file);
    /// True for the classes whose parameter layout follows counts among its values (vertex lists,
    /// mesh spacings): a record's values are then all its parameters, without the class defaults
    /// after them, which would belong to another shape. The base is a fixed layout, whose record
    /// may leave its last values to the defaults.
    virtual bool TakesRecordLength() const { return false; }
    /// Reads the older layout from the record's name line; 0 after its message at the end of the
    /// file or for a code other than the element's, and 0 (without one) when the parameters read
    /// cannot belong to the class.
    virtual int ReadOldData(common::TextFile& file);
    /// Writes the record from "ELECTRODE" to "END"; returns 1.
    virtual int WriteData(common::TextFile& file);
    /// The element report line, also handed to the debug writer.
    std::string FormatReportLine() const override;
    /// Fills bill-of-materials rows; the base empties the list and returns 0.
    virtual int GetMaterials(std::vector<MaterialItem>& items);
    virtual int GetConductorList(std::vector<ConductorListItem>& items);
    /// Writes the element's DXF entities into the exporter's open file; the base writes nothing.
    virtual int WriteDXF(common::TextFile& file);
    /// Reads one image from the block's position; 0 after its message when the block ends inside
    /// the image or the image cannot belong to the class (the element is then partly filled and
    /// the caller discards it).
    virtual int XferFromMem(XferBlock& block);
    /// Writes the image at the block's position; 0 after its message when it does not fit.
    virtual int XferToMem(XferBlock& block);
    /// Bytes XferToMem writes; brings the parameters up to date first.
    virtual int XferSize();
    /// "%s, Cond: %s, Size: %s, Group: %s" with name, conductor type and size, group.
    virtual void GetDescription(std::string& text);
    /// Opens the properties form; 1 when the element changed. The base says it has none.
    virtual int Properties();
    virtual int ShowPlotValueAt(platform::IntPoint point, const ViewTransform& view);

    // ---- Dimensions and common values (+infinity or an empty text: does not apply) ----

    virtual void SetDepth(double depth);
    double GetDepth() const override;
    double GetConductorDiameter() const override;
    virtual void SetLength(double length);
    virtual double GetLength();
    virtual double GetGemResistivity();
    virtual double GetDiameterOrWidth();
    virtual void GetCommonString(std::string& text, int index);
    virtual void ApplyCommonString(const std::string& text, int index);
    virtual void GetCommonKeyword(std::string& text);
    virtual void ApplyCommonKeyword(const std::string& text);
    /// A value of 0 or less switches the ground enhancement material off.
    virtual void SetGemResistivity(double resistivity);
    virtual void SetDiameterOrWidth(double value);
    virtual void SetCorners(const Point3D& first, const Point3D& second);
    virtual void SetColor(platform::Color colour);
    /// The 3-D colour by conductor material (see the definition).
    virtual platform::Color GetColor();
    virtual void SetPercentParameter(double value);
    virtual double GetPercentParameter();
    virtual void ApplyCommonOption(int value);
    virtual int GetCommonOption();

    // ---- Visibility, layers and model membership ----

    /// 1 when the view shows the element: its page, its model mode and the layer's visibility.
    virtual int IsVisible(const EditorViewState& state, int viewMode, int ignored);
    /// 1 when the view may edit the element: its model mode, its page and the layer's flags.
    virtual int IsEditable(const EditorViewState& state, int viewMode, int ignored);
    /// 1 when the layer is 0 to 255 and hidden or locked.
    virtual int IsLayerLocked();
    /// 1 when the layer is 0 to 255 and switched off for the analyses.
    virtual int IsLayerInactive();
    /// 1 for the plan views 1 and 4.
    virtual int IsPlanView(int viewMode);
    /// The layer's active flag (1 for a number outside 0 to 255).
    virtual int GetLayerActiveFlag();
    virtual int IsMostlyVertical();
    /// By a view's model mode: 1 the grounding flag, 2 the structural flag, else 1.
    virtual int IsActiveInMode(int modelMode);
    virtual int HasSolidModel();
    virtual int GetPointList(std::vector<Point3D>& points);
    virtual double GetCommonValueB();
    virtual void ApplyCommonValueB(double value);
    virtual double GetCommonValueC();
    virtual void ApplyCommonValueC(double value);
    virtual double GetVolume();
    virtual int ReduceDetail(double tolerance);
    virtual int GetCylinderMode();
    void SetEquivalentRadius(double radius) override;
    virtual int HasManyPosts();

    // ---- Transformations ----

    virtual void Scale(double cx, double cy, double cz, double fx, double fy, double fz);
    /// Rotates about the vertical axis through the centre; radians.
    virtual void Rotate(double cx, double cy, double cz, double angle);
    /// Mode 1 mirrors x about x = `x`, mode 2 y about y = `y`.
    virtual void Transform(double x, double y, double z, int mode);
    virtual void AlignToAxis();
    virtual void JoinEndsToCrossConductors(const std::vector<Electrode*>& candidates);
    virtual void ResetSurfaceModel();
    /// True when ResetSurfaceModel would change the element (a solid turned out of its upright).
    virtual bool HasSurfaceRotation() const { return false; }
    /// Without a list: 1 when the element can be exploded. With one: appends the single elements
    /// it is made of and returns 1, or returns 0 with the list unchanged when one of them cannot be
    /// made.
    virtual int Explode(std::vector<std::unique_ptr<Electrode>>* pieces);
    virtual int ConvertShortLineToCircle();
    int UpdateEquivalentDiameter() override;

    // ---- Solver ----

    /// Validates the element for the solver's data check; the base clears `remove` and returns 1.
    int Check(int& remove) override;
    /// Adds the element's segments; the base adds nothing and returns 1.
    int Segment(SegmentTable& segments, int group, int elementIndex) override;
    virtual int IsCivilSolid();
    virtual int ReleaseEndPointRotation(double value);
    virtual int SetNonuniformTorsion(double value);
    /// Appends the lightning shielding items of an element whose `iLsaType` is 2; returns the count.
    virtual int GetLsaGeometry(std::vector<std::unique_ptr<LsaShieldItem>>& items);

    // ---- Fields the solver reads and writes through its element interface ----

    int GetSelected() const override { return iSelected; }
    void SetHighlight(int highlight) override { iHighlight = highlight; }
    int GetHighlight() const override { return iHighlight; }
    void SetListIndex(int index) override { iListIndex = index; }
    int GetListIndex() const override { return iListIndex; }
    void SetEquivStatus(int status) override { iEquivStatus = status; }
    int GetEquivStatus() const override { return iEquivStatus; }
    int GetTypeCode() const override { return iType; }
    int GetLayer() const override { return iGndLayer; }
    int GetGroundingFlag() const override { return bGroundingModel; }
    std::string GetName() const override { return sName; }
    std::string GetGroup() const override { return sGroup; }
    std::string GetConductorName() const override { return sCondName; }
    std::string GetConductorSize() const override { return sCondSize; }
    /// The node interface element answers its position; the base (0, 0, 0).
    Point3D GetNodePosition() const override;
    /// The node interface element answers its bus name; the base an empty text.
    std::string GetBusName() const override;

    /// Marks a plot scale's colour legend for computing again; only the plot scale has one.
    virtual void InvalidateLegend();
    /// 1 when `vParameters` holds every value ParametersToGeometry decodes, checked after a record
    /// or an image was read; `defaultCount` is the parameter count of the class defaults. The base
    /// asks for at least that many; classes whose layout depends on counts inside the array (a
    /// vertex count, mesh line counts) replace it.
    virtual int HasConsistentParameters(int defaultCount);

    // ---- Common services (not virtual) ----

    /// Resistance (ohm per metre), diameter (metres) and relative permeability of the element's
    /// conductor at the system frequency; 0 after a message when the library lacks it.
    int GetConductorParameters(double& resistance, double& diameter, double& permeability);
    /// The analysis frequency in Hz of the conductor look-ups: the solver's, 60 without a solver.
    double GetSystemFrequency() const;
    /// Radius in metres of the element's conductor from the data library, 0.01 when not found.
    double ConductorRadiusFromLibrary() const;
    /// Appends a new segment of this element to `segments` and completes its geometry and
    /// resistance; returns 1.
    int AddSegment(SegmentTable& segments, int group, int placement, const Point3D& a, const Point3D& b,
                   double diameter, double resPerMetre, double permeability, int elementIndex);
    /// The element's conductor as its segments carry it.
    struct SegmentConductor {
        double resistance = 0.0;    ///< ohm per metre
        double diameter = 0.0;      ///< metres
        double permeability = 0.0;  ///< relative
    };
    /// What every Segment starts with: the conductor of GetConductorParameters, empty after its
    /// message when the library lacks it (the element then adds nothing and answers 0).
    std::optional<SegmentConductor> ConductorForSegments();
    /// False, with the solver's warning, when `count` more segments would take the table beyond
    /// the most a segmentation may make (M139Slvr::kMostSegments): a class checks before it lays
    /// segments in proportion to its counts.
    bool SegmentsFit(const SegmentTable& segments, double count);
    /// AddSegment with the conductor's values, placement 1 (buried).
    int AddSegment(SegmentTable& segments, int group, const Point3D& a, const Point3D& b,
                   const SegmentConductor& conductor, int elementIndex);
    /// A post array's segment: selector 0 joins the solver's segment list, 1 its contributing
    /// segments (with its index appended to both lists), others the segment list as an
    /// "Equivalent" conductor. Null without a solver.
    CCondSeg* AddPostArraySegment(int group, int placement, const Point3D& a, const Point3D& b,
                                  double diameter, double resPerMetre, double permeability, int elementIndex,
                                  int selector, std::vector<int>& indicesA, std::vector<int>& indicesB);
    /// Appends `index` to the segment's equivalenced list when it names a contributing segment.
    void LinkEquivalentSegment(CCondSeg* segment, int index);
    /// The solver segmenting on this thread (a private one may segment the element), else the
    /// case's solver: segments and check reports go to it.
    M139Slvr* SegmentingSolver() const;
    /// The view's snaps for a dragged point `p` whose anchor is `anchor`; 1 when it snapped to a
    /// point (grid rounding must then be skipped).
    int SnapDragPoint(const EditorViewState& state, Point3D& p, const Point3D& anchor);
    /// Moves the point to the nearest element point when the view's line or vertex snap finds one;
    /// 1 then.
    int SnapToConductor(const EditorViewState& state, Point3D& p);
    /// 2-D colour: highlight colour, else red when selected, else the layer's colour.
    platform::Color GetDrawColor() const;
    /// The 2-D pen of the element's layer (its line type) in the draw colour.
    platform::Pen LayerPen(const ViewTransform& view) const;
    /// The DXF layer group of the element: "8\n" and the layer's DXF name, "\n". Returns 1.
    int WriteDxfLayer(std::string& text) const;
    /// Asks every plot scale of the ground model to compute its legend again.
    void InvalidateEquiScales();
    /// Resets `target` to its defaults and gives it this element's non-empty names and its layer,
    /// select group, striking factor and ground level (for substitutions).
    void CopyAttributesTo(Electrode& target);
    /// Reads a NAME / DATA block up to "END": the name, and the DATA tokens into `texts` (at most
    /// `maximum`). Returns the number of texts stored.
    int ReadNameDataBlock(common::TextFile& file, std::vector<std::string>& texts, int maximum);
    /// The data check's look-up of the element's conductor (frequency 0): 1 with its diameter in
    /// inches; else 0, and type "/" size joins the solver's missing conductors unless it is there
    /// already.
    int CheckConductorDiameter(double& inches);
    /// The data check of an element its conductor can make too small to model: 0 while the
    /// conductor is not in the data library (as CheckConductorDiameter); else 1, with `remove` set
    /// when tooSmall(the conductor's diameter in inches).
    int CheckRemovalForDiameter(int& remove, const std::function<bool(double inches)>& tooSmall);
    /// Adds a fault found by the data check to the collected warnings of the solver segmenting
    /// (`text` brings its own line breaks) and marks them: the segmentation then fails.
    void ReportCheckFault(const std::string& text);
    /// Adds what the data check left out or adjusted to the notes of the solver segmenting: they
    /// are shown once with the segmentation's result and do not end it.
    void ReportCheckNote(const std::string& text);
    /// True when a conductor of `length` metres is shorter than `diameters` diameters of `inches`.
    static bool IsShorterThanDiameters(double length, double inches, double diameters);
    /// A piece of an exploded element: a new element of the type on the same host with the
    /// parameters, this element's conductor, group and layer, its geometry and conductor radius
    /// derived; null while the type has no class.
    std::unique_ptr<Electrode> MakeConductorPiece(int type, std::vector<double> parameters) const;
    /// Appends every piece of an explosion to `pieces` at once; returns 1.
    static int HandOverPieces(std::vector<std::unique_ptr<Electrode>>& made,
                              std::vector<std::unique_ptr<Electrode>>& pieces);
    /// An explosion into `count` pieces of `type`, piece k made with parameters(k)
    /// (MakeConductorPiece): 1 with all of them appended to `pieces` at once; 0, and none appended,
    /// when one cannot be made.
    int ExplodeIntoPieces(std::vector<std::unique_ptr<Electrode>>& pieces, int type, std::size_t count,
                          const std::function<std::vector<double>(std::size_t k)>& parameters) const;
    /// One bill-of-materials row of the element's conductor of `feet` length, in feet or, with
    /// metric display, in metres.
    MaterialItem ConductorLengthItem(double feet) const;
    /// The same for a conductor strung through the air: its row stays apart from the buried
    /// conductor of the same type and size ("COPPER/4/0 (aerial)").
    MaterialItem AerialLengthItem(double feet) const;
    /// The title of the element's layer as the ground model gives it.
    std::string GetLayerTitle() const;
    /// Starts a DXF entity: the drawing factor, the dimension setting (refused with "Invalid
    /// iDxfDimensions in <className>::WriteDXF()"), the layer group; `dimensionsFirst` tests the
    /// setting before the factor is asked for. 0 when any of them fails.
    int BeginDxfEntity(const char* className, bool dimensionsFirst, double& factor, std::string& layer) const;
    /// The same for an entity written alike whatever the dimension setting: factor and layer group.
    int BeginDxfEntity(double& factor, std::string& layer) const;

    // ---- Data shared by every element (the names the files and the other parts use) ----

    ElementHost* pDocument = nullptr;  ///< the ground model that owns the element; not owned
    int iSelected = 0;                 ///< selection mark; drawn red while set
    int bGroundingModel = 0;           ///< 1 for elements of the grounding model
    int bStructuralModel = 0;          ///< 1 for elements of the structural model
    int iReserved = 0;
    /// How the editor inserts the type: 1 one click, 2 two points, 3 vertex by vertex.
    int iShapeCode = 1;
    /// The current handle: what the drag after PlaceAt moves, and the current vertex of the forms
    /// and vertex commands (0 the whole element, 1 the first end, 2 the second; classes add codes).
    /// A pick sets it only through AcceptPick.
    int iDragMode = 0;
    int iSelectGroup = 0;  ///< "SELECT_GROUP"
    int iGndLayer = 0;     ///< "GND_LAYER": 0 to 255, -1 for plot frames (no layer)
    /// Page of the element: above 1 shown only on that page; for editing any value but 0 must
    /// equal the current page.
    int iPageId = 1;
    int iCategory = 0;                  ///< ElementCategory of the directive row
    int iLsaType = 0;                   ///< "LSA_TYPE": 2 gives lightning shielding items
    double dStrikingFactor = 1.0;       ///< "STRIKING_FACTOR"
    double dGroundLevel = 0.0;          ///< "GROUND_LEVEL", metres
    M139Slvr* pM139Slvr = nullptr;      ///< the case's solver, from the host at construction; not owned
    int nParameters = 0;                ///< size of vParameters
    int iHighlight = 0;                 ///< "HIGHLIGHT": 1 to 7 draw in that highlight colour
    std::vector<double> vParameters;    ///< "PARAMETERS": shape values, lengths in feet
    std::vector<std::string> vAuxData;  ///< "AUX_DATA": carried unchanged
    std::string sCode;                  ///< directive code, e.g. "HOR_CON"
    std::string sName;                  ///< "NAME"; the directive description by default
    std::string sGroup;                 ///< "GROUP": connection group (node) name
    std::string sSdaGroup;              ///< "SDA_GROUP": structural analysis group
    std::string sCondName;              ///< "COND_NAME": conductor type of the data library
    std::string sCondSize;              ///< "COND_SIZE"
    std::string sClassLabel;            ///< directive class label, e.g. "GRD_GE02"
    int iType = 0;                      ///< type number 0 to 43
    int iPickPriority = 0;              ///< the highest wins when one click hits several elements
    int iListIndex = 0;                 ///< position in the element list when it was added
    int iEquivStatus = 0;               ///< status of the equivalent-radius search; 4 when it failed

protected:
    /// The class's own refusals of outside values, checked before its extent: counts beyond its
    /// limits, codes outside their list, sizes it cannot be built with. A text as RangeFault
    /// gives, or empty; the base refuses nothing.
    virtual std::string ClassValueFault();
    /// The refusal of a size (a diameter, width or height) in metres that is not positive, or
    /// wider than the model's whole extent; empty when it fits. `what` names it ("diameter").
    static std::string SizeFault(const char* what, double metres);
    /// As SizeFault, for a size that may also be 0 (a width of no filling).
    static std::string SpanFault(const char* what, double metres);
    /// The refusal of a latitude beyond +-pi/2 or a longitude beyond +-2 pi (radians); empty when
    /// both are on the globe. The GPS mapping takes element positions from them.
    static std::string GeographicFault(double latitude, double longitude);
    /// Lines a class adds to its record before "END" (each ending in "\n"); the base adds none.
    virtual void AppendRecordLines(std::string& text);
    /// The head of a record in the older layout: the name line, then `count` tokens (code, group,
    /// conductor type and size, then the class's numbers); the code must be the element's. Takes
    /// the name, group and conductor; the tokens, or nothing after its message.
    std::optional<std::vector<std::string>> ReadOldRecordHead(common::TextFile& file, int count);
    /// A record line whose keyword the shared reader does not know, with the value after the
    /// keyword; the base skips it.
    virtual void ReadRecordLine(const std::string& keyword, const std::string& value);
    /// The description of a conductor element with its length (metres), in the user's units.
    std::string DescribeWithLength(double metres) const;
    /// Records the host and fetches its solver; texts and vectors empty, striking factor 1.0,
    /// shape code 1, page 1, every other member 0 or null.
    explicit Electrode(ElementHost* host);

    /// The shared part of every SetDefaults: type, shape code and pick priority; drag mode 0;
    /// group "MAIN-GND"; grounding flag 1; the host's current layer (0 without a host); class
    /// label, code, name and category from the type's directive row; the default conductor when
    /// `conductor` is set. The class then sets its parameters and calls ParametersToGeometry.
    void ApplyDirectiveDefaults(int type, int shapeCode, int pickPriority, bool conductor);
    /// The same for an element without a conductor: no group, "N/A" as conductor type and size,
    /// and outside the grounding model unless `grounded`.
    void ApplyNonConductorDefaults(int type, int shapeCode, int pickPriority, bool grounded = false);
    /// Replaces the parameters (nParameters follows).
    void SetParameters(std::vector<double> values);
    /// A new element of the type for a substitution, with this element's attributes and the
    /// parameters; null while the type has no class.
    std::unique_ptr<Electrode> Substitute(int type, std::vector<double> parameters);

private:
    /// The record of the element's layer, null for a number outside 0 to 255 or without a host.
    const GroundLayer* Layer() const;
};
