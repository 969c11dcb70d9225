// The element transfer image of the clipboard block.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/messagebox.h"
#include "elements/electrode.h"
#include "elements/xferblock.h"

namespace {

/// The fixed part of an image: four 32-bit integers (type, layer, select group, shielding role),
/// two doubles, the zero bytes of the six texts and the two 32-bit counts.
constexpr std::size_t kFixedImageBytes = 46;

const char* const kWriteOverflow = "ERROR in Electrode::XferToMem() - Buffer Overflow";
const char* const kReadOverflow = "ERROR in Electrode::XferFromMem() - Buffer Overflow";
const char* const kWrongCode = "ERROR in Electrode::XferFromMem() - Invalid Electrode Code";
const char* const kBadParameters = "ERROR in Electrode::XferFromMem() - Invalid Parameters";

}  // namespace

int Electrode::XferSize() {
    GeometryToParameters();
    std::size_t size = kFixedImageBytes + 8 * vParameters.size() + sGroup.size() + sSdaGroup.size() +
                       sCode.size() + sName.size() + sCondName.size() + sCondSize.size();
    for (const std::string& aux : vAuxData)
        size += aux.size() + 1;
    return static_cast<int>(size);
}

int Electrode::XferToMem(XferBlock& block) {
    const bool written =
        block.WriteInt(iType) && block.WriteInt(iGndLayer) && block.WriteInt(iSelectGroup) &&
        block.WriteInt(iLsaType) && block.WriteDouble(dStrikingFactor) && block.WriteDouble(dGroundLevel) &&
        block.WriteString(sGroup) && block.WriteString(sSdaGroup) && block.WriteString(sCode) &&
        block.WriteString(sName) && block.WriteString(sCondName) && block.WriteString(sCondSize) &&
        block.WriteInt(static_cast<int>(vParameters.size())) && block.WriteDoubles(vParameters) &&
        block.WriteInt(static_cast<int>(vAuxData.size())) && block.WriteStrings(vAuxData);
    if (!written) {
        KyrMessageBox(kWriteOverflow);
        return 0;
    }
    return 1;
}

int Electrode::XferFromMem(XferBlock& block) {
    // The image is read into locals and taken only whole: a damaged block leaves the element as
    // it was. Every text is bounded by the block and every count is checked against the bytes
    // left before anything is allocated for it.
    int type = 0;
    int layer = 0;
    int selectGroup = 0;
    int lsaType = 0;
    double strikingFactor = 0.0;
    double groundLevel = 0.0;
    std::string group, sdaGroup, code, name, condName, condSize;
    int parameterCount = 0;
    std::vector<double> parameters;
    int auxCount = 0;
    std::vector<std::string> aux;
    bool read = block.ReadInt(type) && block.ReadInt(layer) && block.ReadInt(selectGroup) &&
                block.ReadInt(lsaType) && block.ReadDouble(strikingFactor) && block.ReadDouble(groundLevel) &&
                block.ReadString(group) && block.ReadString(sdaGroup) && block.ReadString(code) &&
                block.ReadString(name) && block.ReadString(condName) && block.ReadString(condSize) &&
                block.ReadInt(parameterCount) && parameterCount >= 0 &&
                block.ReadDoubles(parameters, parameterCount) && block.ReadInt(auxCount) && auxCount >= 0 &&
                static_cast<std::size_t>(auxCount) <= block.Remaining();
    for (int i = 0; read && i < auxCount; ++i) {
        std::string text;
        read = block.ReadString(text);
        aux.push_back(std::move(text));
    }
    if (!read) {
        KyrMessageBox(kReadOverflow);
        return 0;
    }
    // An image that names another class than the one made for its type number would turn into a
    // record of that other code; values that are not finite numbers describe no shape.
    if (type != iType || code != sCode) {
        KyrMessageBox(kWrongCode);
        return 0;
    }
    const auto finite = [](double value) { return std::isfinite(value); };
    if (!finite(strikingFactor) || !finite(groundLevel) ||
        !std::all_of(parameters.begin(), parameters.end(), finite)) {
        KyrMessageBox(kBadParameters);
        return 0;
    }
    const int defaultCount = static_cast<int>(vParameters.size());
    std::vector<double> defaults = std::move(vParameters);
    vParameters = std::move(parameters);
    if (!HasConsistentParameters(defaultCount)) {
        vParameters = std::move(defaults);
        KyrMessageBox(kBadParameters);
        return 0;
    }
    nParameters = static_cast<int>(vParameters.size());
    iGndLayer = layer;
    iSelectGroup = selectGroup;
    iLsaType = lsaType;
    dStrikingFactor = strikingFactor;
    dGroundLevel = groundLevel;
    sGroup = std::move(group);
    sSdaGroup = std::move(sdaGroup);
    sName = std::move(name);
    sCondName = std::move(condName);
    sCondSize = std::move(condSize);
    vAuxData = std::move(aux);
    ParametersToGeometry();
    return 1;
}
