// The case's soil model as the solver sets it up from its ground model, and the walk over the image
// terms of a layer pair.

#include <cmath>

#include "common/messagebox.h"
#include "solver/m139slvr.h"
#include "solver/solvermodel.h"

// Passes the ground model's layers, options and controls to m_soil, shows any refusal text it
// returns, and walks the image terms of a source and observation layer pair. FirstImageTerm keeps
// the two depths, the pair's record and a position in members, and NextImageTerm reads them and
// moves the position on. A walk must therefore begin with FirstImageTerm, and one solver object
// holds a single walk at a time.
int M139Slvr::LoadSoilLayers(int showMessage) {
    static const std::vector<SoilLayer> kNone;
    std::string refusal;
    if (m_soil.LoadSoilLayers(pModel != nullptr ? pModel->GetSoilLayers() : kNone, &refusal))
        return 1;
    if (showMessage)
        KyrMessageBox(refusal);
    return 0;
}

int M139Slvr::SetupSoilModel(double depth, int showMessages, int rangeSearch, int kernelsOnly) {
    // Static, so the pointer stored in the input stays valid without a model.
    static const std::vector<SoilLayer> kNone;
    SoilModelInput input;
    input.layers = pModel != nullptr ? &pModel->GetSoilLayers() : &kNone;
    input.equations = pModel != nullptr ? pModel->GetOptions().iGroundResistanceEquations : 0;
    input.controls = pModel != nullptr ? &pModel->GetSoilControls() : nullptr;
    input.depth = depth;
    input.showMessages = showMessages;
    input.rangeSearch = rangeSearch;
    input.kernelsOnly = kernelsOnly;
    std::string refusal;
    const int built = m_soil.Setup(input, &refusal);
    // A complex-image build of the diagnostics may fail beside a usable series: its reason shows too.
    if (showMessages && !refusal.empty())
        KyrMessageBox(refusal);
    return built;
}

int M139Slvr::InitMultiLayerComplexDepthConstants(int showMessages, int finerLevels) {
    MultilayerSoilControls fallback;
    std::string refusal;
    const int built = m_soil.InitMultiLayerComplexDepthConstants(
        pModel != nullptr ? pModel->GetSoilControls() : fallback, showMessages, finerLevels, &refusal);
    if (showMessages && !refusal.empty())
        KyrMessageBox(refusal);
    return built;
}

int M139Slvr::FirstImageTerm(double zs, double zo, std::complex<double>& distance,
                             std::complex<double>& amplitude, double& conductivity) {
    const int source = m_soil.LayerIndexOfDepth(zs);
    const int observation = m_soil.LayerIndexOfDepth(zo);
    dIterSrcDepth = zs;
    dIterObsDepth = zo;
    pIterRecord = m_soil.ImageRecord(source, observation);
    iIterTerm = 0;
    // Without a record the walk is empty: distance and amplitude stay unwritten, and later
    // NextImageTerm calls also return 0.
    if (pIterRecord == nullptr) {
        conductivity = 0.0;
        return 0;
    }
    conductivity = pIterRecord->dSrcConductivity;
    // Across layers the first term is already the record's. Within one layer a direct term comes
    // first: depths 1 and 3 give distance 2, amplitude 1, and iIterTerm stays 0 for the record's
    // first term.
    if (source != observation)
        return NextImageTerm(distance, amplitude);
    distance = std::fabs(zs - zo);
    amplitude = 1.0;
    return 1;
}

int M139Slvr::NextImageTerm(std::complex<double>& distance, std::complex<double>& amplitude) {
    if (pIterRecord == nullptr || iIterTerm >= pIterRecord->vTerms.size())
        return 0;
    const ImageTerm& term = pIterRecord->vTerms[iIterTerm];
    // A type outside 1 to 4 ends the walk; the position stays put, so repeated calls keep
    // returning 0.
    if (term.iType < 1 || term.iType > 4)
        return 0;
    distance = ShiftedImageDepth(term, dIterSrcDepth, dIterObsDepth);
    amplitude = term.cAmplitude;
    ++iIterTerm;
    return 1;
}
