#include "app/kyrdaq.h"

#include <cctype>
#include <ctime>
#include <filesystem>

#include "common/appdefaults.h"
#include "common/appfolders.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "common/textfile.h"
#include "common/tokenizer.h"

namespace {

constexpr const char* kPoleGroundMessage =
    "The pole ground impedance function is presently under testing."
    "\r\nExpected Release Time: December 2006."
    "\r\nPlease select another KYR function.";
constexpr int kPoleGroundFunction = 10;

bool Exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

std::string FunctionLetter() {
    return iKyrFunction >= 0 && iKyrFunction < g_FunctionCount ? g_FunctionLetters[iKyrFunction] : "";
}

}  // namespace

int KyrDaq::InitKyrDaq() {
    const int serial = g_CaseSerialNumber;
    if (serial >= 1 && serial <= 35) {
        iCaseKyrUnitID = 2001;
    } else if (serial >= 36 && serial <= 50) {
        iCaseKyrUnitID = 3001;
    } else if (serial >= 51 && serial <= 96) {
        iCaseKyrUnitID = 4001;
    } else {
        KyrMessageBox("Invalid Serial Number");
        return 0;
    }
    return 1;
}

void KyrDaq::BuildCalibrationFileNames() {
    const char* folder = g_FactoryDataDir.c_str();
    const int serial = g_CaseSerialNumber;
    g_CalFileName = common::CFormat("%skyrd_%03d.cal", folder, serial);
    g_CtCalFileName = common::CFormat("%skyrd_%03d.ctc", folder, serial);
    g_DcoFileName = common::CFormat("%skyr_%03d.dco", folder, serial);
    g_VgfFileName = common::CFormat("%skyr_%03d.vgf", folder, serial);
}

void KyrDaq::BuildCaseFileNames(const std::string& path) {
    sCaseBasePath = RemoveExtension(path);
    sCaseName = GetFileNamePart(sCaseBasePath);
    const std::string letter = FunctionLetter();
    const auto& ext = g_CaseFileExtensions;
    sFileDT = sCaseBasePath + ext[0] + letter;
    sFileAQ = sCaseBasePath + ext[1] + letter;
    sFileCQ = sCaseBasePath + ext[2] + letter;
    sFileCL = sCaseBasePath + ext[3] + letter;
    sFileFC = sCaseBasePath + ext[4] + letter;
    sFilePK = sCaseBasePath + ext[5] + letter;
    sFileNMF = sCaseBasePath + ".NMF";
    sFileGround = sCaseBasePath + ".001";
}

void KyrDaq::SetFunctionFromExtension() {
    iKyrFunction = -1;
    if (sCaseExt.size() < 3)
        return;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(sCaseExt[2])));
    for (int i = 0; i < g_FunctionCount; ++i) {
        if (g_FunctionLetters[i].size() == 1 && g_FunctionLetters[i][0] == letter) {
            iKyrFunction = i;
            return;
        }
    }
}

int KyrDaq::CheckCaseFileName() {
    for (const std::string& testKit : g_TestKitFiles) {
        const std::string reserved = RemoveExtension(testKit);
        std::string a = reserved;
        std::string b = sCaseName;
        for (char& c : a)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : b)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (a == b) {
            KyrMessageBox("The file name " + reserved + " is reserved" +
                          "\r\n\r\nPlease Select a different file name");
            return 1;
        }
    }
    if (Exists(sFileDT) || Exists(sFileAQ) || Exists(sFileCL)) {
        const auto answer = KyrMessageBox("Case " + sCaseName + " already exists\r\nOverwrite ?",
                                          platform::MessageButtons::YesNo, platform::MessageIcon::Question);
        return answer == platform::MessageResult::Yes ? 0 : 1;
    }
    return 0;
}

int KyrDaq::OpenCase(const std::string& path) {
    bNewCase = 0;
    bStoredCase = 1;
    sCaseExt = GetFileExtension(path);
    SetFunctionFromExtension();
    if (iKyrFunction < 0) {
        KyrMessageBox("The file " + path + " is not a study case file.");
        return 0;
    }
    BuildCaseFileNames(path);
    BuildCalibrationFileNames();
    if (iKyrFunction == kPoleGroundFunction && g_DeveloperTree == 0) {
        KyrMessageBox(kPoleGroundMessage);
        return 0;
    }
    common::TextFile file;
    if (!file.OpenForReading(sFileDT)) {
        KyrMessageBox("Could not open file " + sFileDT);
        return 0;
    }
    std::string line;
    if (!file.ReadLine(line) || line.rfind(g_KyrDataFileId, 0) != 0) {
        KyrMessageBox("Invalid Data in file " + sFileDT + "\r\nData: " + line);
        return 0;
    }
    std::string title;
    std::int64_t date = 0;
    while (file.ReadLine(line)) {
        std::string tokens[2];
        if (TokenizeLine(line, tokens, 2) == 0)
            continue;
        if (tokens[0] == "END")
            break;
        if (tokens[0] == "TITLE")
            title = GetRestAfterKeyword(line);
        else if (tokens[0] == "DATE")
            date = common::LeadingInt(tokens[1]);
    }
    TITLE = title;
    DATE = date;
    BuildPlotQuantityNames();
    return 1;
}

int KyrDaq::NewCase() {
    bNewCase = 1;
    bStoredCase = 0;
    DATE = static_cast<std::int64_t>(std::time(nullptr));
    if (iKyrFunction < 0 || iKyrFunction >= g_FunctionCount)
        iKyrFunction = 0;
    std::string name = "Case01";
    for (int tries = 0; tries < 1000; ++tries) {
        BuildCaseFileNames(g_UserDataDir + name);
        if (!Exists(sFileDT))
            break;
        IncrementTrailingNumber(name);
    }
    TITLE.clear();
    BuildPlotQuantityNames();
    return 1;
}

int KyrDaq::WriteFileDT(const std::string& path) {
    common::AtomicFile file;
    if (!file.Open(path)) {
        KyrMessageBox("Could not write file " + path + "\r\n" + file.ErrorText());
        return 0;
    }
    file.Write(g_KyrDataFileId + "\r\n");
    std::string title = TITLE;
    for (char& c : title) {
        if (c == '\r' || c == '\n')
            c = ' ';  // one line per key
    }
    file.Write("TITLE " + title + "\r\n");
    file.Write(common::CFormat("DATE %lld\r\n", static_cast<long long>(DATE)));
    file.Write("END\r\n");
    if (!file.Commit()) {
        KyrMessageBox("Could not write file " + path + "\r\n" + file.ErrorText());
        return 0;
    }
    return 1;
}

int KyrDaq::WriteGroundModelFile(const std::string& /*path*/) {
    return 1;
}

int KyrDaq::WriteAcquisitionHeader(const std::string& /*path*/, int /*truncate*/) {
    return 1;
}

void KyrDaq::CreateProbeLineElectrodes(double /*spacingFeet*/) {}
