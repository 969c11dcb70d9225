/*
 * Reads a DXF file as pairs of lines, a numeric group code and its value, and offers the current
 * pair in iCode, sCode and sValue. ReadGroupPair is built on ReadRawPair, which drops comment
 * pairs, and that on ReadLine, which counts lines for the messages. Lower levels report end of
 * file silently as 0 and bad data as -1 after a message; ReadGroupPair turns both into 0, with the
 * message shown.
 */
#include "ground/dxfgroupreader.h"

#include <cctype>

#include "common/ansitext.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/textfile.h"

namespace {

/// Deepest nesting of application-defined groups followed; DXF itself uses one level.
constexpr int kMaxGroupNesting = 64;

/// An optional minus sign and one to six digits: every group code of the format fits.
bool IsGroupCode(const std::string& text) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    const std::size_t digits = text.size() - i;
    // Six digits also keep the number within int. "-5" passes; "-" and "1000000" do not.
    if (digits == 0 || digits > 6)
        return false;
    for (; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

}  // namespace

void DxfGroupReader::Attach(common::TextFile* file) {
    m_file = file;
    nLines = 0;
    sCode.clear();
    sValue.clear();
    iCode = 0;
}

int DxfGroupReader::ReadLine(std::string& line) {
    // The extra character leaves room for the line feed. A piece that is longer than kMaxDxfLine
    // without one is an overlong line.
    if (m_file == nullptr || !m_file->ReadPiece(line, kMaxDxfLine + 1))
        return 0;
    if (line.ends_with('\n'))
        line.pop_back();
    else if (static_cast<int>(line.size()) > kMaxDxfLine)
        return -1;
    ++nLines;
    line = common::TrimWhite(line);
    return 1;
}

int DxfGroupReader::ReadRawPair() {
    for (;;) {
        int got = ReadLine(sCode);
        if (got == 1)
            got = ReadLine(sValue);
        if (got == 0)
            return 0;
        if (got < 0) {
            // The overlong line was not counted, hence + 1. Below, both lines of the pair were, so
            // nLines - 1 is the line of the code.
            KyrMessageBox(common::CFormat("Line too long in DXF file, line %d", nLines + 1));
            return -1;
        }
        if (!IsGroupCode(sCode)) {
            KyrMessageBox(common::CFormat("Unrecognized Data in DXF file, line %d\r\n%s, %s", nLines - 1,
                                          sCode.c_str(), sValue.c_str()));
            return -1;
        }
        iCode = common::LeadingInt(sCode);
        if (iCode != 999)
            return 1;
    }
}

int DxfGroupReader::EndOfFile() {
    KyrMessageBox("Unexpected End of DXF File");
    return 0;
}

// Reads up to the matching "}" so that the groups inside are not taken for the entity's own, then
// puts the opening pair back as the current one. The caller sees the whole block as a single group
// 102.
int DxfGroupReader::SkipApplicationGroup() {
    const std::string opening = sCode;
    const std::string openingValue = sValue;
    int depth = 1;
    while (depth > 0) {
        const int got = ReadRawPair();
        if (got == 0)
            return EndOfFile();
        if (got < 0)
            return 0;
        if (iCode != 102)
            continue;
        if (sValue.starts_with('{')) {
            if (++depth > kMaxGroupNesting) {
                KyrMessageBox(common::CFormat("Unrecognized Data in DXF file, line %d\r\n%s, %s", nLines - 1,
                                              sCode.c_str(), sValue.c_str()));
                return 0;
            }
        } else if (sValue == "}") {
            --depth;
        }
    }
    sCode = opening;
    iCode = 102;
    sValue = openingValue;
    return 1;
}

int DxfGroupReader::ReadGroupPair() {
    const int got = ReadRawPair();
    if (got == 0)
        return EndOfFile();
    if (got < 0)
        return 0;
    if (iCode == 102 && sValue.starts_with('{'))
        return SkipApplicationGroup();
    return 1;
}
