#include "instrument/caseelectrodes.h"

#include <cstdio>
#include <memory>

#include "common/ansitext.h"
#include "common/cformat.h"
#include "common/filehandle.h"
#include "common/textfile.h"
#include "common/tokenizer.h"
#include "elements/electrode.h"
#include "elements/elementdirectives.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge03.h"
#include "ground/m139data.h"
#include "solver/elementtype.h"

namespace {

constexpr int kMaxTokens = 64;

int TypeOfCode(const std::string& code) {
    return FindElementDirectiveByCode(common::AnsiToUpper(common::TrimWhite(code)));
}

bool IsGroundingType(int type) {
    const ElementDirective* row = FindElementDirective(type);
    return row != nullptr && row->iCategory == kCategoryElectrode;
}

/// The fields of a kept record (its lines from "ELECTRODE" to "END"), read as the element record
/// reader reads them.
CaseElectrode FromRecord(const std::vector<std::string>& lines) {
    CaseElectrode e;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string tokens[kMaxTokens];
        const int n = TokenizeLine(lines[i], tokens, kMaxTokens);
        if (n == 0)
            continue;
        if (i == 0) {
            if (tokens[0] == "ELECTRODE" && n > 1)
                e.code = tokens[1];
        } else if (tokens[0] == "NAME") {
            e.name = lines[i].size() > 5 ? lines[i].substr(5) : std::string();
        } else if (tokens[0] == "GROUP" && n > 1) {
            e.group = tokens[1];
        } else if (tokens[0] == "PARAMETERS") {
            // Three or more values on the line are the values; fewer are a count of value lines.
            if (n >= 4) {
                for (int t = 1; t < n; ++t)
                    e.parameters.push_back(common::LeadingDouble(tokens[t]));
                continue;
            }
            const int count = n > 1 ? common::LeadingInt(tokens[1]) : 0;
            for (int k = 0; k < count && i + 1 < lines.size(); ++k)
                e.parameters.push_back(common::LeadingDouble(lines[++i]));
        }
    }
    e.type = TypeOfCode(e.code);
    e.grounding = IsGroundingType(e.type);
    return e;
}

CaseElectrode FromElement(const Electrode& element) {
    CaseElectrode e;
    e.code = element.sCode;
    e.name = element.sName;
    e.group = element.sGroup;
    e.type = element.iType;
    e.grounding = element.iCategory == kCategoryElectrode;
    e.parameters = element.vParameters;
    return e;
}

/// An element of the class of `code` read from the record lines, or null when there is no class
/// or the class refuses the record.
std::unique_ptr<Electrode> ElementFromRecord(M139Data& model, const std::string& code,
                                             const std::vector<std::string>& lines) {
    std::unique_ptr<Electrode> element = CreateElementByCode(code, &model);
    if (!element)
        return nullptr;
    const common::FileHandle stream(std::tmpfile());
    if (!stream)
        return nullptr;
    {
        common::TextFile out(stream.get(), "record");
        for (const std::string& line : lines) {
            out.WriteString(line);
            out.WriteString("\n");
        }
        out.WriteString("END\n");
    }
    std::rewind(stream.get());
    common::TextFile in(stream.get(), "record");
    if (!element->ReadData(in))
        return nullptr;
    element->UpdateConductorRadius();
    return element;
}

std::vector<std::string> CommonLines(const std::string& name, const std::string& group, int layer,
                                     const std::string& condName, const std::string& condSize,
                                     const std::vector<double>& parameters) {
    std::vector<std::string> lines = {
        "NAME " + name,
        "GROUP " + group,
        "SDA_GROUP ",
        common::CFormat("GND_LAYER %d", layer),
        "SELECT_GROUP 0",
        "COND_NAME " + condName,
        "COND_SIZE " + condSize,
        "GROUND_LEVEL 0.000",
        "LSA_TYPE 0",
        "STRIKING_FACTOR 1.00000",
        common::CFormat("PARAMETERS %d", static_cast<int>(parameters.size())),
    };
    for (double p : parameters)
        lines.push_back(common::CFormat(" %.5f", p));
    return lines;
}

}  // namespace

std::vector<CaseElectrode> ListCaseElectrodes(const M139Data& model) {
    std::vector<CaseElectrode> list;
    std::size_t kept = 0;
    auto addKept = [&](int position) {
        for (; kept < model.vKeptRecords.size() && model.vKeptRecords[kept].iPosition <= position; ++kept)
            list.push_back(FromRecord(model.vKeptRecords[kept].vLines));
    };
    for (int i = 0; i < model.GetElementCount(); ++i) {
        addKept(i);
        list.push_back(FromElement(*model.Elements()[static_cast<std::size_t>(i)]));
    }
    for (; kept < model.vKeptRecords.size(); ++kept)
        list.push_back(FromRecord(model.vKeptRecords[kept].vLines));
    return list;
}

void RenameElectrodeGroups(M139Data& model, std::string (*rename)(const std::string& group)) {
    for (Electrode* element : model.Elements()) {
        if (element->iCategory != kCategoryElectrode)
            continue;
        const std::string group = rename(element->sGroup);
        if (!group.empty())
            element->sGroup = group;
    }
    for (KeptElementRecord& record : model.vKeptRecords) {
        const CaseElectrode e = FromRecord(record.vLines);
        if (!e.grounding)
            continue;
        const std::string group = rename(e.group);
        if (group.empty())
            continue;
        bool replaced = false;
        for (std::size_t i = 1; i < record.vLines.size() && !replaced; ++i) {
            std::string tokens[1];
            if (TokenizeLine(record.vLines[i], tokens, 1) == 1 && tokens[0] == "GROUP") {
                record.vLines[i] = "GROUP " + group;
                replaced = true;
            }
        }
        if (!replaced)
            record.vLines.insert(record.vLines.begin() + (record.vLines.empty() ? 0 : 1), "GROUP " + group);
    }
}

void AddCaseElement(M139Data& model, const std::string& code, const std::vector<std::string>& lines) {
    if (std::unique_ptr<Electrode> element = ElementFromRecord(model, code, lines)) {
        model.AppendElement(std::move(element));
        return;
    }
    KeptElementRecord record;
    record.iPosition = model.GetElementCount();
    record.vLines.reserve(lines.size() + 2);
    record.vLines.push_back("ELECTRODE " + code);
    record.vLines.insert(record.vLines.end(), lines.begin(), lines.end());
    record.vLines.push_back("END");
    model.vKeptRecords.push_back(std::move(record));
}

void AddProbeRod(M139Data& model, const std::string& name, const std::string& group, double xFeet,
                 double yFeet, double depthFeet) {
    AddCaseElement(model, "SGR_ROD",
                   CommonLines(name, group, model.iCurrentLayer, "COP_CLAD", "3/4",
                               {xFeet, yFeet, 0.0, depthFeet, GRD_GE03::kDefaultConnectorType}));
}

void AddMeterPosition(M139Data& model, double xFeet, double yFeet) {
    AddCaseElement(model, "KYR_POS",
                   CommonLines("KYR Position", "", model.iCurrentLayer, "N/A", "N/A", {xFeet, yFeet}));
}

void EnsureCaseMeterPosition(M139Data& model) {
    model.EnsureSingleMeterPosition();
    for (const CaseElectrode& e : ListCaseElectrodes(model))
        if (e.type == ElementType::kMeterPosition)
            return;
    AddMeterPosition(model, 0, 0);
}

bool HasNoElectrodes(const M139Data& model) {
    return model.GetElementCount() == 0 && model.vKeptRecords.empty();
}

void ClearCaseElectrodes(M139Data& model) {
    model.DeleteAllElements();
    model.vKeptRecords.clear();
    // The solver's segments point at the elements that are gone.
    model.InvalidateAnalysis();
}
