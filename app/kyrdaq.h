#pragma once

#include <cstdint>
#include <string>

#include "app/caseviewattributes.h"

class KYRDoc;
class KyrAnal;
class M139Data;
class M139Slvr;

// Stand-in until the acquisition object of the instrument folder lands. It keeps what the
// document, the case view and the start-up use of it: the case's names and files, its title and
// date, the view records, the unit model from the serial number, and a case parameter file that
// holds only the identifier line, TITLE and DATE. It measures nothing.

/// The acquisition object of one case.
class KyrDaq {
public:
    KYRDoc* pDoc = nullptr;
    KyrAnal* pAnal = nullptr;
    M139Data* pM139Data = nullptr;
    M139Slvr* pSlvr = nullptr;

    std::string sCaseName;
    std::string sCaseBasePath;
    std::string sCaseExt;
    std::string TITLE;
    /// Seconds since 1970 (local time as the unit's clock gives it).
    std::int64_t DATE = 0;
    std::string sFileDT;
    std::string sFileAQ;
    std::string sFileCQ;
    std::string sFileCL;
    std::string sFileFC;
    std::string sFilePK;
    std::string sFileNMF;
    std::string sFileGround;
    int bNewCase = 0;
    int bStoredCase = 0;

    CaseViewAttributes vCaseViewAttributes[kMaxCaseViews];
    int viewCount = 0;

    /// Sets iCaseKyrUnitID from g_CaseSerialNumber (1-35 model 2001, 36-50 model 3001, 51-96
    /// model 4001); any other serial shows "Invalid Serial Number" and leaves the model. 1 or 0.
    int InitKyrDaq();
    /// The unit file names of g_CaseSerialNumber in the factory data folder.
    void BuildCalibrationFileNames();
    /// Every case file name from the path of the case and iKyrFunction's letter.
    void BuildCaseFileNames(const std::string& path);
    /// iKyrFunction from the third character of sCaseExt; -1 when it names no function.
    void SetFunctionFromExtension();
    /// 0 when the name may be used; 1 when it is reserved or the user keeps an existing case.
    int CheckCaseFileName();
    /// Opens the case of `path`: names, function and the parameter file's TITLE and DATE.
    int OpenCase(const std::string& path);
    /// A new, unsaved case of the current function, named after the first free "CaseNN" of the
    /// study-case folder. Stand-in for the new-case forms.
    int NewCase();
    /// Writes the case parameter file (identifier, TITLE, DATE, END) atomically; 1 or 0 with a
    /// message.
    int WriteFileDT(const std::string& path);
    /// The case ground file comes with the ground model: nothing is written yet.
    int WriteGroundModelFile(const std::string& path);
    /// The raw data files come with the measurement: nothing is rewritten yet.
    int WriteAcquisitionHeader(const std::string& path, int truncate);
    /// The probe line comes with the ground model: nothing is placed yet.
    void CreateProbeLineElectrodes(double spacingFeet);
};
