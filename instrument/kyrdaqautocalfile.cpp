// The auto-calibration results file (".CL" + function letter, binary) and the network model list
// (".NMF", text) that names the case ground file.

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/appdefaults.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "common/programname.h"
#include "common/textfile.h"
#include "instrument/keyline.h"
#include "instrument/kyrdaq.h"

static_assert(std::endian::native == std::endian::little, "the results file is little-endian");

namespace {

template <typename T>
void Put(std::string& bytes, const T& value) {
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutMatrix(std::string& bytes, const KyrDaq::CouplingMatrix& matrix) {
    for (const auto& row : matrix)
        for (const auto& element : row)
            bytes.append(reinterpret_cast<const char*>(element.data()), element.size() * sizeof element[0]);
}

bool MatrixHasBins(const KyrDaq::CouplingMatrix& matrix, int bins) {
    for (const auto& row : matrix)
        for (const auto& element : row)
            if (static_cast<int>(element.size()) != bins)
                return false;
    return true;
}

}  // namespace

bool IsGroundFileExtension(const std::string& extension) {
    return extension.size() == 3 &&
           std::all_of(extension.begin(), extension.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int KyrDaq::WriteAutoCalFile() {
    if (!MatrixHasBins(mProbeCouplingY, nBins) || !MatrixHasBins(mProbeCouplingB, nBins)) {
        KyrMessageBox("Coupling matrices not allocated in KyrDaq::WriteAutoCalFile()");
        return 0;
    }
    std::string bytes(kAutoCalFileId, sizeof kAutoCalFileId - 1);
    Put(bytes, static_cast<std::int32_t>(g_CaseSerialNumber));
    for (const auto* values : {&CAL_FACTOR, &RV_SERIES, &RV_SHUNT})
        for (int c = 0; c < 3; ++c)
            Put(bytes, (*values)[static_cast<std::size_t>(c)]);
    Put(bytes, static_cast<std::int32_t>(nBins));
    Put(bytes, dDeltaF);
    PutMatrix(bytes, mProbeCouplingY);
    PutMatrix(bytes, mProbeCouplingB);
    if (!common::WriteFileAtomically(sFileCL, bytes)) {
        KyrMessageBox(common::CFormat("Error creating file %s", sFileCL.c_str()));
        return 0;
    }
    return 1;
}

int KyrDaq::WriteModelList(const std::string& path) {
    const char* lines[] = {
        "MAX_MAJOR_ITER 4", "DTSECS 1.000000e-004", "METER_BSIZE 1000", "METER_SKIP 0",
        "ANIM_SKIP 128",    "CONTINUOUS 1",         "TIME_DELAY 0",
    };
    std::string text = g_QexDataFileId + "\r\n" + TITLE + "\r\n";
    text += "!Date " + FormatTimeText(DATE, "%m/%d/%Y %H:%M:%S") + "\r\n";
    text += std::string("!Program Version: ") + kAppTitle + "\r\n\r\n";
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    text += "\r\nMODEL 139\r\nDEV_TITLE KYR Measured Grounding System\r\nNUMERIC_ID 1\r\n";
    text += "FILE_NAME " + GetFileNamePart(sFileGround) + " 1\r\n";
    text += "COORDINATES 0 0 0 0\r\nCIRCUITS 1\r\nINTERFACES KYRBUS_N\r\nPARAMETERS 0.000 0.000 0.000 1\r\n";
    text += "END_MODEL\r\nEND\r\n";
    if (!common::WriteFileAtomically(path, text)) {
        KyrMessageBox("Failed to create file: " + path);
        return 0;
    }
    return 1;
}

int KyrDaq::ReadModelList(const std::string& path, int showMessages) {
    common::TextFile file;
    if (!OpenIdentifiedFile(file, path, g_QexDataFileId, showMessages))
        return 0;
    std::string raw;
    std::string groundName;
    std::string groundExt;
    bool inModel = false;
    while (file.ReadLine(raw)) {
        const KeyLine line(raw);
        if (line.IsComment() || line.Count() == 0)
            continue;
        const std::string& key = line.Key();
        if (key == "MODEL") {
            if (line.Has(1) && line.Token(1) == "139")
                inModel = true;
        } else if (key == "FILE_NAME") {
            if (inModel && line.Has(1)) {
                groundName = FileNameToken(line);
                groundExt = GetFileExtension(groundName);
            }
        } else if (key == "END_MODEL") {
            inModel = false;
        } else if (key == "END") {
            break;
        }
    }
    // The ground file lies beside the case: an extension that would lead out of the case folder
    // names no ground file.
    if (groundExt.find_first_of("/\\") != std::string::npos)
        groundExt.clear();
    if (groundExt.empty()) {
        if (showMessages)
            KyrMessageBox("Ground electrode file name not found in " + path);
        return 0;
    }
    // The model is saved over the file it was read from, so a name of another file of the case (the
    // list itself, the parameter file) would be overwritten by it: only a ground file's numbered
    // extension is taken, and the case's own ground file is read in place of anything else.
    if (!IsGroundFileExtension(groundExt)) {
        sGroundExt = ".001";
        sFileGround = sCaseBasePath + sGroundExt;
        if (showMessages)
            KyrMessageBox("Ground electrode file " + groundName + " named in " + path +
                          " is not a ground file; the case's ground file " + GetFileNamePart(sFileGround) +
                          " is read instead");
        return 1;
    }
    sGroundExt = groundExt;
    sFileGround = sCaseBasePath + "." + sGroundExt;
    return 1;
}
