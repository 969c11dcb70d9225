#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/towerrecord.h"

class CxDialog;
namespace platform {
class Dc;
}

/// Most conductors a tower holds; also the number of cable positions of a cable configuration.
inline constexpr int MAX_TWR_COND = 32;
/// The cable configuration file of the data folder.
inline constexpr char kCableGeometryFile[] = "CABLE.GEO";
/// The extension of the cable data files, one per cable type.
inline constexpr char kCableDataExtension[] = ".cnc";

/// The data library of the installation: the library folder (installation root + "APPS/LBE/"
/// with its data folder "datalib/"), the conductor look-ups by type and size that every ground
/// element and the solver go through, the current conductor record of the library forms, and the
/// tower library with its current tower and cache.
///
/// The conductor look-ups read only `sLibraryDir`, which is fixed after Initialize, and keep
/// everything else local: they may run on any thread. Everything else runs on the UI thread.
class CLbe {
public:
    CLbe();
    ~CLbe();
    CLbe(const CLbe&) = delete;
    CLbe& operator=(const CLbe&) = delete;

    // ---- Start-up and library files ----

    /// Finds the library folder, sets the file paths, resets the conductor selection and the
    /// tower state, and merges an installation tower library into the user's. Reads no data.
    void Initialize();
    /// Sets `folder` to the library folder and returns 1 when it exists; else shows
    /// "Data Library Directory Not Found in " + the candidate, empties `folder` and returns 0.
    int FindLibraryFolder(std::string& folder);
    /// Fills `vLibraryNames` with the upper-cased base names of the data files with the extension
    /// (".con", ".cnc"), sorted; a name with blanks or other odd characters is renamed on disk with
    /// "_" in their place. Returns 1 when a file was found.
    int ListLibraryFiles(const std::string& extension);
    /// True when the data folder holds a file with the extension (".cnc"); nothing is renamed.
    bool HasLibraryFiles(const std::string& extension) const;
    /// Empties both conductor type/size pairs and points the picker at the first.
    void ResetConductorSelection();

    // ---- Conductor look-ups (any thread) ----

    /// Resistance (ohms per mile) at the frequency in Hz (DC for 0 or less), geometric mean radius
    /// (feet), diameter (inches), ampacity (amperes) and relative permeability of a conductor.
    /// 1 when found; 0 leaves the outputs unwritten (with a message when the file exists but
    /// lacks the size).
    int GetConductorData(double frequency, const std::string& type, const std::string& size,
                         double& resistance, double& gmr, double& diameter, double& ampacity,
                         double& permeability) const;
    /// The size of the type whose diameter column is nearest the given diameter (inches); the first
    /// of equals; empty when the file has no record or cannot be opened (then with a message).
    std::string FindConductorSizeByDiameter(const std::string& type, double diameter) const;
    /// 1 when the size is the first token of a line of the type's records, else 0. No message.
    int ConductorExists(const std::string& type, const std::string& size) const;
    /// Diameter (inches) and the two strand counts ("26/7") of a conductor; 1 when found. No message.
    int GetConductorStranding(const std::string& type, const std::string& size, double& diameter,
                              int& strandsA, int& strandsB) const;
    /// Path of a type's conductor data file as the messages name it.
    std::string ConductorFilePath(const std::string& type) const;
    /// The existing file of the data folder with that name, found without regard to letter case;
    /// nullopt when there is none (or no library folder).
    std::optional<std::string> FindDataFile(const std::string& name) const;
    /// Where a data file of that name is written: the existing file, else the name in the data folder.
    std::string DataFileForWriting(const std::string& name) const;
    /// Loads a form of the library folder (name without folder) with the library as owner and the
    /// program name in its footer; nullptr when it cannot be loaded (the form engine has said why).
    std::unique_ptr<CxDialog> LoadLibraryForm(const std::string& fileName);

    // ---- Conductor picker (UI thread) ----

    /// The conductor picker form: flag 0 edits sCondType and sCondSize, any other value the
    /// alternate pair. Returns 1 when the user chose a size with OK (the pair then holds the type
    /// and size), else 0 with the pair unchanged.
    int SelectConductor(int flag);

    // ---- Conductor size table, sorting and the conductor library editor (UI thread) ----

    /// Fills `vSizeNames` and table 1 of the form with the records of the type selected in table 0.
    void FillConductorSizeTable(CxDialog& form);
    /// Sorts the records of the data file of `sCondType` by g_ConductorSortMode and rewrites it.
    void SortConductorFile();
    /// The conductor library form; 0 when it cannot be loaded, else 1 when it is closed.
    int EditConductorLibrary();
    /// Lists the conductor data files into table 0, selecting `sCondType`; 0 when there is none.
    int FillConductorTypeTable(CxDialog& form);
    /// The new type form and a new, empty data file; 1 when a file was created.
    int AddConductorType(CxDialog& libraryForm);
    /// Deletes the data file of a type; 1 when it was deleted.
    int DeleteConductorFile(const std::string& type);
    /// Loads the record `sCondSize` of `sCondType` into the current conductor record; 1 when found.
    int LoadConductorRecord();
    /// The record form on the current conductor record; 1 on OK (the record then holds the entries).
    int EditConductorRecord();
    /// Rewrites the data file of `sCondType` with the current record saved (mode 1) or the record
    /// `sCondSize` removed (mode 0). A failure leaves the file as it was.
    int WriteConductorRecord(int mode);
    /// Diameter (inches) of the part of the cross-section that the conducting area does not fill.
    double CoreDiameter() const;

    // ---- Cable library (UI thread) ----

    void ResetCableState();
    /// Opens the cable configuration file; a message and null when it cannot be opened.
    std::FILE* OpenCableGeometryFile();
    /// Fills `vLibraryNames` with the configuration names, sorted. 1 on success.
    int ReadCableConfigurationNames();
    /// Loads the configuration named `sCableConfigName`; 0 without a message when absent.
    int LoadCableConfiguration();
    /// Reads one configuration body from the line after its NAME line.
    int ReadCableConfigurationData(std::FILE* file);
    /// Reads the record `sCableName` of the type `sCableType` (two-line form), its materials and the
    /// values derived from it.
    int ReadCableData();
    /// The same for the keyword form of the cable data file.
    int GetCableDataByName();
    /// Reads one keyword-form record; 1 when its END was read, 0 at the end of the file.
    int ReadCableRecord(std::FILE* file);
    /// Looks up `sInsulationMaterial` and `sJacketMaterial` in their material files.
    int ReadInsulationData();
    int ReadJacketData();
    /// Sorts the records of the type `sCableType` by g_CableSortMode and rewrites its file.
    void SortCableFile();
    /// The cable configuration picker; 1 on OK.
    int SelectCableConfiguration();
    /// The cable picker; 1 on OK with a type and a cable chosen (the cable is then read).
    int SelectCable();
    /// Selection handler of the configuration list: loads the picked configuration.
    int OnCableConfigurationPicked(CxDialog& form);
    /// Fills `vSizeNames` and table 1 with the records of the type selected in table 0.
    void FillCableSizeTable(CxDialog& form, const std::string& extension);
    /// Draws the cross-section of the requested configuration into the box rectangle (pixels).
    void DrawCableConfiguration(platform::Dc& dc, int left, int top, int right, int bottom);

    // ---- Tower library ----

    /// The default tower: structure 2, four conductors of circuit 1, no outline, no names.
    void SetDefaultTower();
    /// Reads one record body from the line after its NAME line into the current tower; circuit 0
    /// keeps every conductor, another only that circuit's. 1 on success. A POLY line without a
    /// coordinate pair is skipped with one message naming `sTowerName`.
    int ReadTowerData(std::FILE* file, int circuit);
    /// Appends the current tower as a record (CR LF line ends). Returns 1.
    int WriteTowerData(std::FILE* file);
    /// Start-up: installs or merges the installation tower library. 1 on success.
    int MergeTowerLibraries();
    /// Merges the installation library into the user's; the installation file is deleted only on
    /// success. 1 on success.
    int MergeTowerFile();
    /// Appends the towers of the open installation file whose names the user's library lacks.
    /// The user's library is rewritten through a temporary, so a failure leaves it as it was.
    int AppendNewTowers(std::FILE* installation, int& added);
    /// Fills `vSizeNames` with the tower names of the library, upper-cased and sorted. 1 on success.
    int LoadTowerNames();
    /// Opens the tower library for reading; a message and null when it cannot be opened.
    std::FILE* OpenTowerLibrary();
    /// Derives each conductor's sub-conductors and spacing from the bundle table, and the class counts.
    void UpdateConductorBundles();
    /// Reads the tower named `sTowerName` from the library. 0 without a message when absent.
    int ReadTowerByName(int circuit);
    /// Makes the tower named `sTowerName` current, from the cache when it holds it.
    int LoadTower(int circuit);
    /// Makes the tower named `sTowerName` current unless it already is.
    int SelectCurrentTower();
    /// Index of the cached tower named `sTowerName`, -1 when not cached.
    int FindCachedTower() const;
    /// Caches a copy of the current tower; the cache stays sorted by name.
    TowerRecord& CacheCurrentTower();
    /// Makes a cached tower current, keeping only the conductors of the circuit (0: all).
    void RestoreTowerFromCache(const TowerRecord& record, int circuit);
    void ClearTowerCache();
    int TowerCacheSize() const { return static_cast<int>(vTowerCache.size()); }

    // ---- Tower library forms and drawing (UI thread) ----

    /// The tower picker with its filters; 1 on OK with `sTowerName` naming the tower shown last.
    int SelectTower();
    /// The tower library form (list, show, edit, delete). 1 when it was shown, 0 when it cannot be loaded.
    int ShowTowerLibrary();
    /// The tower editor on the current tower; true on OK (`sTowerName` then holds the entered name).
    bool EditTower();
    /// Fills `vSizeNames` with the names of the towers that pass the picker's filters.
    int FilterTowerNames(CxDialog& form);
    /// Table 0 lists `vSizeNames`, selecting `sTowerName` (emptied when absent); true when not empty.
    bool FillTowerNameTable(CxDialog& form);
    /// Makes the tower selected in table 0 current.
    void ShowSelectedTower(CxDialog& form);
    /// The editor on the selected tower, then the save and the refreshed list; 0 when cancelled or
    /// when the save failed.
    int EditSelectedTower(CxDialog& form);
    /// Asks, then deletes the current tower from the library and refreshes the list.
    int DeleteSelectedTower(CxDialog& form);
    /// Rewrites the tower library with the current tower saved (mode 1) or removed (mode 0). A
    /// failure leaves the library as it was. 1 on success.
    int SaveTowerLibrary(int mode);
    void FillConductorTable(CxDialog& form);
    void FillBundleTable(CxDialog& form);
    void ApplyConductorTable(CxDialog& form);
    void ApplyBundleTable(CxDialog& form);
    /// Editor buttons: a copy of the selected conductor below it (a new one at the end without a
    /// selection), and the removal of the selected conductor.
    void InsertTowerConductor(CxDialog& form);
    void DeleteTowerConductor(CxDialog& form);
    /// Draws the current tower (`sTowerName`) with labels, dimensions and title into the box (pixels).
    void DrawTower(platform::Dc& dc, int left, int top, int right, int bottom);
    /// The same drawing without labels, dimensions and title.
    void DrawTowerPlain(platform::Dc& dc, int left, int top, int right, int bottom);

    // ---- Library folder and files ----
    std::string sLibraryDir;
    std::string sTowerLibraryFile;
    std::string sInstTowerLibraryFile;
    std::string sTempFile;

    // ---- Picker state ----
    std::string* pCurType = nullptr;
    std::string* pCurSize = nullptr;
    std::vector<std::string> vLibraryNames;
    std::vector<std::string> vSizeNames;

    // ---- Current conductor record ----
    std::string sCondType;
    std::string sCondSize;
    std::string sCondStrands;
    double dCondDcResistance = 0.0;
    double dCondResistance = 0.0;
    double dCondAreaKcm = 0.0;
    double dCondInductiveReactance = 0.0;
    double dCondCapacitiveReactance = 0.0;
    double dCondAmpacity = 0.0;
    double dCondDiameter = 0.0;
    double dCondAlStrandDiameter = 0.0;
    double dCondSteelStrandDiameter = 0.0;
    double dCondUltimateStrength = 0.0;
    double dCableWeight = 0.0;
    double dCondReserved1 = 0.0;
    double dCondReserved2 = 0.0;
    double dCondReserved3 = 0.0;
    double dCondReserved4 = 0.0;
    std::string sAltCondType;
    std::string sAltCondSize;

    // ---- Cable state: the chosen cable and the loaded configuration ----
    std::string sCableConfigLoaded;
    std::string sCableType;
    std::string sCableName;
    double dCondConductivity = 0.0;  // phase conductor, S/m
    std::string sShieldMaterial;
    double dShieldInnerDiam = 0.0;  // inches
    double dShieldOuterDiam = 0.0;  // inches, derived
    double dShieldArea = 0.0;       // kcmil
    double dShieldConductivity = 0.0;
    double dShieldResistance = 0.0;  // ohms per mile, derived
    std::string sInsulationMaterial;
    double dInsulationParameter = 0.0;
    std::string sJacketMaterial;
    double dJacketOuterDiam = 0.0;  // inches: the cable's outer diameter
    double dJacketParameters[2] = {0.0, 0.0};
    std::string sCableConfigName;
    std::string sCableConfigTitle;
    int nConfigCables = 0;
    double dConfigCableX[MAX_TWR_COND] = {};  // feet; y upward, ground surface at y = 0
    double dConfigCableY[MAX_TWR_COND] = {};
    double dConduitX = 0.0;  // feet
    double dConduitY = 0.0;
    double dConduitRadius = 0.0;  // inches; a conduit exists when radius and wall are above 0
    double dConduitWall = 0.0;

    // ---- Current tower ----
    std::string sTowerName;
    std::string sTowerTitle;
    std::string sLoadedTower;
    int iTowerStructure = 0;
    std::vector<TowerConductor> vTowerConductors;  // at most MAX_TWR_COND
    std::vector<int> vTowerCircuits;               // distinct circuits in order of first appearance
    std::vector<TowerBundle> vTowerBundles;        // one per circuit
    int iTowerPhases = 0;
    int iTowerNeutrals = 0;
    int iTowerGrounds = 0;
    int iTowerNeutralsAndGrounds = 0;
    int iTowerCP = 0;
    int iTowerBP = 0;
    std::vector<TowerPoint> vTowerOutline;  // at most 64 points
    std::vector<int> vTowerPolylineEnds;    // points stored after each polyline, closed by 0

private:
    struct TowerExtents;
    TowerExtents ComputeTowerExtents() const;
    void DrawTowerPicture(platform::Dc& dc, int left, int top, int right, int bottom, bool annotated);
    void DrawTowerOutline(platform::Dc& dc, const TowerExtents& extents, double scale, double offsetX,
                          double offsetY);
    void DrawTowerConductor(platform::Dc& dc, const TowerConductor& conductor, double scale, double offsetX,
                            double offsetY, double textUnit, bool annotated);
    /// Loads a tower form with its title, its name table's selection callback and its drawing.
    std::unique_ptr<CxDialog> LoadTowerForm(const std::string& fileName);
    /// Reloads the name list, refills table 0, shows the selected tower and repaints the form.
    void RefreshTowerList(CxDialog& form);

    std::vector<std::unique_ptr<TowerRecord>> vTowerCache;  // sorted by name
};

/// The data library of the program.
extern CLbe g_Lbe;

/// Key of the next conductor file sort: 0 by name, 1 by area. Set by the sort buttons only.
extern int g_ConductorSortMode;
/// Key of the next cable file sort: 0 by name, 1 by conductor diameter. Set by the sort buttons only.
extern int g_CableSortMode;

/// Filters of the tower picker, kept between openings: structure (0 any, 1 to 5), phases (0 any,
/// 1 to 3, 4 four or more), neutrals or grounds (0 any, 1 none, 2 one, 3 two), sub-conductors of
/// the first bundle (0 any, 1, 2, 3 three or more), and which class the third filter counts
/// (0 neutrals, 1 grounds; back to 0 whenever the picker opens).
struct TowerFilters {
    int iStructure = 0;
    int iPhases = 0;
    int iNeutralsOrGrounds = 0;
    int iSubConductors = 0;
    int iGroundClass = 0;
};
extern TowerFilters g_TowerFilters;

/// Puts the sort keys and the tower filters back to their start-up values.
void ResetLibraryFormState();

// Callbacks of the conductor forms, shared by the picker and the library editor (form, owner).
/// Table 0 of conductor types changed its selection: the size table follows.
void OnConductorTypeSelected(CxDialog* form, void* owner);
/// Sort the selected type's file by name or by area and refill the size table.
void OnSortConductorsByName(CxDialog* form, void* owner);
void OnSortConductorsByArea(CxDialog* form, void* owner);

/// The library's unit flag, 1 (feet and inches in the library forms) for the whole run: the
/// application default g_LibraryUnitFlag under the name the library's forms use.
extern int& g_LibraryEnglishUnits;
