// The element record of the ground-system, case ground and composite library files.

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/ansitext.h"
#include "common/cformat.h"
#include "common/filenumbers.h"
#include "common/keywordrecords.h"
#include "common/messagebox.h"
#include "common/pathnames.h"
#include "common/textfile.h"
#include "common/tokenizer.h"
#include "elements/electrode.h"
#include "elements/groundlayer.h"

namespace {

constexpr int kRecordTokens = 64;
/// "NAME" and the one separator after it.
constexpr std::size_t kNameValueStart = 5;
/// Layer number of the plot frames, which belong to no ground layer.
constexpr int kNoLayer = -1;

/// The value of a one-field keyword line: what follows the keyword (the line's first token),
/// without the separators before it and the blanks and control bytes after it. Blanks inside the
/// value stay, so that a conductor "COPPER CLAD" reads back whole.
std::string ValueAfterKeyword(std::string_view line, std::string_view keyword) {
    // The separators of the line tokenizer: blanks, commas and every byte below 0x20 taken as a
    // signed value (so bytes from 0x80 on too).
    auto isSeparator = [](char c) { return c == ' ' || c == ',' || static_cast<signed char>(c) < 0x20; };
    // Around the value only blanks, commas and control bytes go: bytes from 0x80 on are letters.
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    std::size_t start = 0;
    while (start < line.size() && isSeparator(line[start]))
        ++start;
    std::string_view rest = line.substr(std::min(line.size(), start + keyword.size()));
    while (!rest.empty() && (isBlank(rest.front()) || rest.front() == ','))
        rest.remove_prefix(1);
    while (!rest.empty() && isBlank(rest.back()))
        rest.remove_suffix(1);
    return std::string(rest);
}

/// A text written on one record line: a line end inside it would split the record (and could
/// forge keyword lines), so carriage returns and line feeds go out as blanks.
std::string OneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

/// A PARAMETERS value as the record carries it: "%.5f", but in six significant digits for a value
/// that "%.5f" would write as a few digits or none (1e-308 read back as 0, or a stored 0.000004 as
/// 0.00000), so that it reads back as itself. Readers of either form read both.
std::string ParameterText(double value) {
    constexpr double kSmallestFixed = 1e-3;
    if (value != 0.0 && std::fabs(value) < kSmallestFixed)
        return common::CFormat(" %.5e\n", value);
    return common::CFormat(" %.5f\n", value);
}

/// A line that holds no word: blanks, commas and control bytes only.
bool IsBlank(const std::string& line) {
    std::string tokens[1];
    return TokenizeLine(line, tokens, 1) == 0;
}

/// A value line of PARAMETERS: anything but a line whose first word starts with a capital letter,
/// which is a keyword line (END, or what follows a record that was cut). Other text is a malformed
/// number and reads 0.
bool IsValueLine(const std::string& line) {
    std::string tokens[1];
    return TokenizeLine(line, tokens, 1) == 0 || tokens[0][0] < 'A' || tokens[0][0] > 'Z';
}

}  // namespace

int Electrode::WriteData(common::TextFile& file) {
    GeometryToParameters();
    BlanksToDashes(sGroup);
    std::string text = "ELECTRODE " + OneLine(sCode) + "\n";
    text += "NAME " + OneLine(sName) + "\n";
    text += "GROUP " + OneLine(sGroup) + "\n";
    text += "SDA_GROUP " + OneLine(sSdaGroup) + "\n";
    text += common::CFormat("GND_LAYER %d\n", iGndLayer);
    text += common::CFormat("SELECT_GROUP %d\n", iSelectGroup);
    text += "COND_NAME " + OneLine(sCondName) + "\n";
    text += "COND_SIZE " + OneLine(sCondSize) + "\n";
    text += common::CFormat("GROUND_LEVEL %.3f\n", dGroundLevel);
    text += common::CFormat("LSA_TYPE %d\n", iLsaType);
    text += common::CFormat("STRIKING_FACTOR %.5f\n", dStrikingFactor);
    if (iHighlight != 0)
        text += common::CFormat("HIGHLIGHT %d\n", iHighlight);
    if (!vAuxData.empty()) {
        text += "AUX_DATA";
        for (const std::string& aux : vAuxData)
            text += ' ' + OneLine(aux);
        text += "\n";
    }
    text += common::CFormat("PARAMETERS %d\n", static_cast<int>(vParameters.size()));
    for (double value : vParameters)
        text += ParameterText(value);
    AppendRecordLines(text);
    text += "END\n";
    file.WriteString(text);
    return 1;
}

int Electrode::ReadData(common::TextFile& file) {
    std::vector<RecordNote> notes;
    return ReadData(file, notes);
}

int Electrode::ReadData(common::TextFile& file, std::vector<RecordNote>& notes) {
    std::string tokens[kRecordTokens];
    std::vector<double> values;
    std::string line;
    // Lines of the record read so far, 1 for the first after the "ELECTRODE" line.
    int lineNumber = 0;
    auto readLine = [&](std::string& text) {
        if (!file.ReadLine(text))
            return false;
        ++lineNumber;
        return true;
    };
    auto note = [&](int at, std::string text) { notes.push_back({at, std::move(text)}); };
    // Numbers the record holds, with a note for each that is not taken as written.
    auto number = [&](auto read, const std::string& text, const std::string& what, int at) {
        const auto value = read(text);
        if (!value.Exact())
            note(at, common::NumberFaultText(what, common::TrimWhite(text), value.fault,
                                             common::ShownNumber(value.value)));
        return value.value;
    };
    auto real = [&](const std::string& text, const std::string& what, int at) {
        return number(common::ReadFileReal, text, what, at);
    };
    auto whole = [&](const std::string& text, const std::string& what, int at) {
        return number(common::ReadFileInt, text, what, at);
    };
    // A one-value keyword line with words after its value.
    auto oneValue = [&](int count, const std::string& keyword, int at) {
        if (count <= 2)
            return;
        std::string rest;
        for (int i = 2; i < count; ++i)
            rest += (rest.empty() ? "\"" : " \"") + tokens[i] + "\"";
        note(at, common::CFormat("%s holds %d values where it takes 1: %s %s not taken", keyword.c_str(),
                                 count - 1, rest.c_str(), count == 3 ? "is" : "are"));
    };
    bool complete = true;
    // A keyword line met among the value lines is taken as the next line of the record.
    bool pending = false;
    while (pending || readLine(line)) {
        pending = false;
        const int at = lineNumber;
        const int count = TokenizeLine(line, tokens, kRecordTokens);
        if (count == 0)
            continue;
        const std::string keyword = tokens[0];
        const std::string second = count > 1 ? tokens[1] : std::string();
        const std::string value = keyword + " value";
        if (keyword == "NAME") {
            sName = line.size() > kNameValueStart ? line.substr(kNameValueStart) : std::string();
        } else if (keyword == "GROUP") {
            if (count > 1)
                sGroup = second;
            oneValue(count, keyword, at);
        } else if (keyword == "SDA_GROUP") {
            if (count > 1)
                sSdaGroup = ValueAfterKeyword(line, keyword);
        } else if (keyword == "GND_LAYER") {
            const int layer = count > 1 ? whole(second, value, at) : 0;
            iGndLayer = layer >= kNoLayer && layer < kGroundLayerCount ? layer : 0;
            if (iGndLayer != layer)
                note(at, common::CFormat("GND_LAYER %d is not a layer from 0 to %d; layer 0 taken", layer,
                                         kGroundLayerCount - 1));
            oneValue(count, keyword, at);
        } else if (keyword == "SELECT_GROUP") {
            iSelectGroup = count > 1 ? whole(second, value, at) : 0;
            oneValue(count, keyword, at);
        } else if (keyword == "LSA_TYPE") {
            iLsaType = count > 1 ? whole(second, value, at) : 0;
            oneValue(count, keyword, at);
        } else if (keyword == "HIGHLIGHT") {
            iHighlight = count > 1 ? whole(second, value, at) : 0;
            oneValue(count, keyword, at);
        } else if (keyword == "COND_NAME") {
            sCondName = ValueAfterKeyword(line, keyword);
        } else if (keyword == "COND_SIZE") {
            sCondSize = ValueAfterKeyword(line, keyword);
        } else if (keyword == "GROUND_LEVEL") {
            dGroundLevel = count > 1 ? real(second, value, at) : 0.0;
            oneValue(count, keyword, at);
        } else if (keyword == "STRIKING_FACTOR") {
            dStrikingFactor = count > 1 ? real(second, value, at) : 0.0;
            oneValue(count, keyword, at);
        } else if (keyword == "AUX_DATA") {
            vAuxData.assign(tokens + 1, tokens + count);
        } else if (keyword == "PARAMETERS") {
            // Three or more numbers after the keyword are the values themselves; with fewer, the
            // first is the count of value lines that follow ("PARAMETERS 1.5 2.5" reads one line).
            if (count >= 4) {
                for (int i = 1; i < count; ++i)
                    values.push_back(real(tokens[i], common::CFormat("PARAMETERS value %d", i), at));
                continue;
            }
            const int announced = std::max(0, count > 1 ? whole(second, "PARAMETERS count", at) : 0);
            if (count == 3)
                note(at, "PARAMETERS holds a count and one number: \"" + tokens[2] + "\" is not taken");
            const std::size_t first = values.size();
            const std::size_t firstNote = notes.size();
            // The value lines end at a keyword line: a record cut short, or cut by the end of the
            // file, holds fewer values than it announces and describes no element (read on, it
            // would take the next record's lines as its values).
            std::string valueLine;
            for (int i = 0; i < announced;) {
                if (!readLine(valueLine)) {
                    complete = false;
                    break;
                }
                if (!IsValueLine(valueLine)) {
                    complete = false;
                    line = std::move(valueLine);
                    pending = true;
                    break;
                }
                // A blank line among the values holds none: read as 0 it would shift the
                // values after it and push the last out of the record.
                if (IsBlank(valueLine))
                    continue;
                ++i;
                values.push_back(real(valueLine, common::CFormat("PARAMETERS value %d", i), lineNumber));
            }
            // Number lines after the announced ones are values of the record too: dropped, they
            // would leave the shape to the class defaults.
            while (complete && readLine(valueLine)) {
                if (IsBlank(valueLine))
                    continue;
                if (!IsValueLine(valueLine) ||
                    common::ReadFileReal(valueLine).fault == common::NumberFault::NotANumber) {
                    line = std::move(valueLine);
                    pending = true;
                    break;
                }
                const int n = static_cast<int>(values.size() - first) + 1;
                values.push_back(real(valueLine, common::CFormat("PARAMETERS value %d", n), lineNumber));
            }
            const int held = static_cast<int>(values.size() - first);
            // Told before the notes of the values, in the order of the lines.
            if (complete && held > announced)
                notes.insert(
                    notes.begin() + static_cast<std::ptrdiff_t>(firstNote),
                    {at, common::CFormat("PARAMETERS announces %d values and %d follow; all %d taken",
                                         announced, held, held)});
        } else if (keyword == "END") {
            break;
        } else {
            ReadRecordLine(keyword, ValueAfterKeyword(line, keyword));
        }
    }
    if (!complete)
        return 0;
    const int defaultCount = static_cast<int>(vParameters.size());
    if (TakesRecordLength() && !values.empty()) {
        // The record's own values give its length: defaults after them would belong to another
        // shape (an unturned mat of few meshes took a default spacing for its angle).
        vParameters = std::move(values);
    } else {
        if (values.size() > vParameters.size())
            vParameters.resize(values.size(), 0.0);
        std::copy(values.begin(), values.end(), vParameters.begin());
    }
    nParameters = static_cast<int>(vParameters.size());
    if (!HasConsistentParameters(defaultCount))
        return 0;
    ParametersToGeometry();
    return 1;
}

void Electrode::AppendRecordLines(std::string&) {}

void Electrode::ReadRecordLine(const std::string&, const std::string&) {}

std::optional<std::vector<std::string>> Electrode::ReadOldRecordHead(common::TextFile& file, int count) {
    const std::string endOfFile =
        common::CFormat("Unexpected end of file while reading file %s", file.GetFileName().c_str());
    std::string name;
    if (!file.ReadLine(name)) {
        KyrMessageBox(endOfFile);
        return std::nullopt;
    }
    std::vector<std::string> tokens(static_cast<std::size_t>(count));
    if (!ReadTokenLines(file, tokens.data(), count, count)) {
        KyrMessageBox(endOfFile);
        return std::nullopt;
    }
    if (common::AnsiToUpper(tokens[0]) != sCode) {
        KyrMessageBox("Invalid alphanumeric code in ReadOldData: " + tokens[0] + ". Expected: " + sCode);
        return std::nullopt;
    }
    sName = common::TrimWhite(name);
    sGroup = tokens[1];
    sCondName = tokens[2];
    sCondSize = tokens[3];
    return tokens;
}

int Electrode::ReadOldData(common::TextFile& file) {
    const int n = static_cast<int>(vParameters.size());
    const auto tokens = ReadOldRecordHead(file, 4 + n);
    if (!tokens)
        return 0;
    for (int i = 0; i < n; ++i)
        vParameters[static_cast<std::size_t>(i)] =
            common::ReadFileReal((*tokens)[static_cast<std::size_t>(4 + i)]).value;
    nParameters = n;
    // The layout holds the class's default count of values, but counts among them (vertices,
    // spacings) come from the file and may announce more than it holds.
    if (!HasConsistentParameters(n))
        return 0;
    ParametersToGeometry();
    return 1;
}

int Electrode::ReadNameDataBlock(common::TextFile& file, std::vector<std::string>& texts, int maximum) {
    sName.clear();
    texts.clear();
    std::string tokens[kRecordTokens];
    std::string line;
    while (file.ReadLine(line)) {
        const int count = TokenizeLine(line, tokens, kRecordTokens);
        if (count == 0)
            continue;
        if (tokens[0] == "NAME") {
            sName = line.size() > kNameValueStart ? line.substr(kNameValueStart) : std::string();
        } else if (tokens[0] == "DATA") {
            for (int i = 1; i < count; ++i) {
                if (static_cast<int>(texts.size()) >= maximum)
                    return static_cast<int>(texts.size());
                texts.push_back(tokens[i]);
            }
            if (static_cast<int>(texts.size()) >= maximum)
                return static_cast<int>(texts.size());
        } else if (tokens[0] == "END") {
            break;
        }
    }
    return static_cast<int>(texts.size());
}
