#pragma once

// The electrodes of a case's ground model as the case code sees them. An element whose code has
// no element class yet is kept by the ground model as the lines of its record; the case code
// still has to find the measurement electrodes among such records, give them their reserved
// group names and lay out the default electrodes. These helpers treat real elements and kept
// records alike, so that the case code works the same before and after the classes exist.

#include <string>
#include <vector>

class M139Data;

/// One electrode of the model, in the model's list order (kept records in their places).
struct CaseElectrode {
    std::string code;  ///< the element type code, e.g. "SGR_ROD"
    std::string name;
    std::string group;
    int type = -1;                   ///< row of the element directive table, -1 for an unknown code
    bool grounding = false;          ///< a buried grounding electrode (directive category "ELE")
    std::vector<double> parameters;  ///< PARAMETERS, lengths in feet
};

std::vector<CaseElectrode> ListCaseElectrodes(const M139Data& model);

/// Renames the group of every grounding electrode for which `rename` gives a new name.
void RenameElectrodeGroups(M139Data& model, std::string (*rename)(const std::string& group));

/// Adds an element from the lines of its record (those between its "ELECTRODE" and "END" lines):
/// as an element of its class when the class exists and takes the record, otherwise kept as read.
void AddCaseElement(M139Data& model, const std::string& code, const std::vector<std::string>& lines);

/// A single ground rod (code SGR_ROD) from the surface down `depthFeet` at x, y feet, of the
/// copper-clad 3/4 conductor with a new rod's connector, on the model's current layer.
void AddProbeRod(M139Data& model, const std::string& name, const std::string& group, double xFeet,
                 double yFeet, double depthFeet);

/// A meter-position marker (code KYR_POS) at x, y feet on the model's current layer.
void AddMeterPosition(M139Data& model, double xFeet, double yFeet);

/// Keeps exactly one meter-position marker, as the ground model does for its elements; a marker
/// record kept as read counts as one, and with none a record at the origin is added.
void EnsureCaseMeterPosition(M139Data& model);

/// True when the model holds neither elements nor kept records.
bool HasNoElectrodes(const M139Data& model);

/// Deletes every element and kept record and empties the selection.
void ClearCaseElectrodes(M139Data& model);
