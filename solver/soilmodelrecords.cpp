// Access to the complex-image records: layer look-up, and the read access of the forms and reports.

#include <algorithm>
#include <cmath>

#include "solver/soilmodel.h"

namespace {

/// The record of (source, observation) whatever its state, or null when the indices are out of range.
const ComplexImageRecord* RecordAt(const std::vector<ComplexImageRecord>& records, int layers, int source,
                                   int observation) {
    // The bounds are tested before the index is formed, so an index out of range cannot land in
    // another pair's record: with 3 layers, (0, 4) would otherwise reach slot 4, which belongs to
    // (1, 1).
    if (source < 0 || observation < 0 || source >= layers || observation >= layers)
        return nullptr;
    // Records lie row by row, one row per source layer: with 3 layers, source 1 and observation 2
    // give 1 * 3 + 2 = 5.
    const std::size_t index = static_cast<std::size_t>(source) * layers + observation;
    // The list may hold fewer than layers² records, for instance while it is empty, so valid layer
    // indices alone do not make the slot readable.
    return index < records.size() ? &records[index] : nullptr;
}

bool ValidComponent(int component) {
    return component >= 0 && component < ComplexImageRecord::kMaxComponents;
}

}  // namespace

// Counts the interfaces at or above z, which must be in ascending order. A depth exactly on an
// interface belongs to the layer below it: with interfaces at 2 and 5, z = 1.9 gives 0, z = 2
// gives 1 and z = 7 gives 2. Without interfaces the answer is 0.
int SoilModel::LayerIndexOfDepth(double z) const {
    int layer = 0;
    while (layer < static_cast<int>(vInterfaceDepths.size()) &&
           vInterfaceDepths[static_cast<std::size_t>(layer)] <= z)
        ++layer;
    return layer;
}

// The strict look-up: null unless the whole list fits the present layer count and the record
// itself is filled in. The diagnostic getters below go through RecordAt instead and so also answer
// from records that this one refuses.
const ComplexImageRecord* SoilModel::ImageRecord(int source, int observation) const {
    // The records belong to the current layers only when there are n² of them (one for uniform soil).
    const std::size_t n = static_cast<std::size_t>(std::max(nSoilLayers, 0));
    // After a change of layer count the old records would be read with the wrong row length: 4
    // records under 3 layers fail here because 9 are needed.
    if (vComplexImages.size() != n * n)
        return nullptr;
    const ComplexImageRecord* record = RecordAt(vComplexImages, nSoilLayers, source, observation);
    // A source conductivity of zero or less marks a record that is not set up.
    return record != nullptr && record->dSrcConductivity > 0.0 ? record : nullptr;
}

// A result of 0.0 stands both for a missing record and for an error of zero; the caller cannot
// tell them apart.
double SoilModel::GetImageRecordValue(int source, int observation) const {
    const ComplexImageRecord* record = RecordAt(vComplexImages, nSoilLayers, source, observation);
    return record != nullptr ? record->dBcError : 0.0;
}

double SoilModel::GetImageRecordComponent(int source, int observation, int component) const {
    const ComplexImageRecord* record = RecordAt(vComplexImages, nSoilLayers, source, observation);
    return record != nullptr && ValidComponent(component) ? record->dFitError[component] : 0.0;
}

// Copies the evenly spaced samples of one component, sample i belonging to i * step. Without a
// record or with a bad component, both outputs keep their former contents; with an empty sample
// list they are overwritten and the result is still 0.
int SoilModel::GetImageRecordTerms(int source, int observation, int component, std::vector<double>& samples,
                                   double& step) const {
    const ComplexImageRecord* record = RecordAt(vComplexImages, nSoilLayers, source, observation);
    if (record == nullptr || !ValidComponent(component))
        return 0;
    samples = record->vSamples[component];
    step = record->dSampleStep[component];
    return samples.empty() ? 0 : 1;
}

int SoilModel::GetImageRecordSamples(int source, int observation, int component, std::vector<double>& lambdas,
                                     std::vector<double>& values) const {
    // Cleared before the checks, so a result of 0 leaves both lists empty.
    lambdas.clear();
    values.clear();
    const ComplexImageRecord* record = RecordAt(vComplexImages, nSoilLayers, source, observation);
    if (record == nullptr || !ValidComponent(component))
        return 0;
    std::vector<std::pair<double, double>> samples;
    const auto c = static_cast<std::size_t>(component);
    for (std::size_t i = 0; i < record->vSamples[c].size(); ++i)
        samples.emplace_back(static_cast<double>(i) * record->dSampleStep[c], record->vSamples[c][i]);
    // Each level starts again at zero with its own step, and that step is shared by all
    // components, unlike the step of the base samples.
    for (std::size_t level = 0; level < record->vLevelSamples[c].size(); ++level)
        for (std::size_t i = 0; i < record->vLevelSamples[c][level].size(); ++i)
            samples.emplace_back(static_cast<double>(i) * record->dLevelSteps[level],
                                 record->vLevelSamples[c][level][i]);
    // Levels overlap, so the same λ can occur more than once. The stable order keeps the base
    // sample ahead of the level samples: with steps 0.5 and 0.25, λ = 0.5 appears twice, base
    // value first.
    std::stable_sort(samples.begin(), samples.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [lambda, value] : samples) {
        lambdas.push_back(lambda);
        values.push_back(value);
    }
    return samples.empty() ? 0 : 1;
}

int SoilModel::GetImageRecordIndices(int source, int observation, int component, int& pivotsY,
                                     int& pivotsZ) const {
    const ComplexImageRecord* record = RecordAt(vComplexImages, nSoilLayers, source, observation);
    if (record == nullptr || !ValidComponent(component))
        return 0;
    pivotsY = record->nTinyPivotsY[component];
    pivotsZ = record->nTinyPivotsZ[component];
    return 1;
}

// Scans every stored record whatever its state. The comparison is strict, so the first of equal
// errors is reported, and with no error above zero the result is 0.0 at (0, 0, 0).
double SoilModel::MaxImageFitError(int& source, int& observation, int& component) const {
    source = observation = component = 0;
    double largest = 0.0;
    // At least 1, because n divides the record index below.
    const int n = std::max(nSoilLayers, 1);
    for (std::size_t r = 0; r < vComplexImages.size(); ++r)
        for (int c = 0; c < ComplexImageRecord::kMaxComponents; ++c)
            if (vComplexImages[r].dFitError[c] > largest) {
                largest = vComplexImages[r].dFitError[c];
                // Undoes the row-by-row index: with n = 3, record 5 is source 1, observation 2.
                source = static_cast<int>(r) / n;
                observation = static_cast<int>(r) % n;
                component = c;
            }
    return largest;
}

// On success only `terms` is written, on failure only `text`, so the caller must look at the
// result before using either.
int SoilModel::DescribeImageRecord(int source, int observation, int component, std::vector<ImageTerm>& terms,
                                   std::string& text) const {
    if (source < 0 || source >= nSoilLayers) {
        text = "Invalid Source Layer";
        return 0;
    }
    if (observation < 0 || observation >= nSoilLayers) {
        text = "Invalid Observation Layer";
        return 0;
    }
    const ComplexImageRecord* record = ImageRecord(source, observation);
    if (record == nullptr) {
        text = "Invalid Source/Observation Selection";
        return 0;
    }
    // The start list has one entry more than there are components. An empty list gives -1, which
    // rejects every component.
    const int fitted = static_cast<int>(record->vComponentStart.size()) - 1;
    if (component < 0 || component >= fitted) {
        text = "Invalid Function Number";
        return 0;
    }
    if (!record->sFitMessage.empty()) {
        text = record->sFitMessage;
        return 0;
    }
    const auto begin = record->vTerms.begin();
    // Component c owns the terms from its start up to, but not including, the next start: with
    // starts 0, 4, 9, component 1 gets terms 4 to 8.
    terms.assign(begin + record->vComponentStart[static_cast<std::size_t>(component)],
                 begin + record->vComponentStart[static_cast<std::size_t>(component) + 1]);
    return 1;
}
