// The development command that rewrites the unit serial number stored in a case's raw data file.

#include <cstdint>
#include <cstdio>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "common/programname.h"
#include "common/wholenumbers.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/typednumber.h"
#include "instrument/kyrdaq.h"

namespace {

// Offset of the unit serial number in the raw data file's header.
constexpr long kSerialOffset = 20;

std::int32_t ReadStoredSerial(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    unsigned char bytes[4] = {};
    const bool read = std::fseek(file, kSerialOffset, SEEK_SET) == 0 && std::fread(bytes, 1, 4, file) == 4;
    std::fclose(file);
    if (!read)
        return 0;
    return static_cast<std::int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                     (static_cast<std::uint32_t>(bytes[3]) << 24));
}

/// Writes the serial number in place; false when the file cannot be opened or does not hold the
/// header word (a shorter file is left as it is).
bool WriteStoredSerial(const std::string& path, std::int32_t serial) {
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (file == nullptr)
        return false;
    const auto v = static_cast<std::uint32_t>(serial);
    const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    bool ok = std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) >= kSerialOffset + 4 &&
              std::fseek(file, kSerialOffset, SEEK_SET) == 0 && std::fwrite(bytes, 1, 4, file) == 4;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace

void KyrDaq::ReplaceAcquisitionSerial() {
    if (!g_DeveloperTree)
        return;
    CxDialog form;
    form.m_formFilePath =
        common::FindFactoryFile("DAQ_FILE_SERIAL.DFE").value_or(GetFactoryDataDir() + "DAQ_FILE_SERIAL.DFE");
    form.m_programName = GetProgramName();
    form.m_owner = this;
    if (!form.LoadForm())
        return;
    if (CxEditBox* name = form.EditBox(0))
        name->SetText(GetFileNamePart(sFileAQ));
    if (CxEditBox* serial = form.EditBox(1))
        serial->SetText(common::CFormat("%d", ReadStoredSerial(sFileAQ)));
    form.ExpectNumber(1, "Serial number");
    if (form.DoModal() != 1)
        return;
    const int n = common::TruncatedWholeNumber(forms::EditNumber(form, 1));
    if (n >= 1 && n <= 1000 && WriteStoredSerial(sFileAQ, n))
        KyrMessageBox("Serial Number Replaced");
    else
        KyrMessageBox("Error!");
}
