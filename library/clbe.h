#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "library/towerrecord.h"

class CxDialog;

/// Most conductors a tower holds.
inline constexpr int MAX_TWR_COND = 32;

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

    // ---- Conductor picker (library/clbepicker.cpp) ----

    /// The conductor picker form: flag 0 edits sCondType and sCondSize, any other value the
    /// alternate pair. Returns 1 when the user chose a size with OK (the pair then holds the type
    /// and size), else 0 with the pair unchanged.
    int SelectConductor(int flag);
    /// Fills vSizeNames and the picker's size table (table 1) from the data file of the type
    /// selected in table 0; both stay empty when no type is selected or its file cannot be read.
    void FillConductorSizeTable(CxDialog& form);
    /// Upper-cases sCondType and sorts the records of its data file by g_ConductorSortMode,
    /// keeping the header lines; the file is replaced only when it was read whole.
    void SortConductorFile();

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
    std::vector<std::unique_ptr<TowerRecord>> vTowerCache;  // sorted by name
};

/// The data library of the program.
extern CLbe g_Lbe;

/// The key of the picker's next sort of a conductor data file: 0 by size name, 1 by area.
extern int g_ConductorSortMode;

/// The library's unit flag, 1 (feet and inches in the library forms) for the whole run: the
/// application default g_LibraryUnitFlag under the name the library's forms use.
extern int& g_LibraryEnglishUnits;
