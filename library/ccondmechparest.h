#pragma once

#include <string>
#include <vector>

#include "numeric/cmatrix.h"
#include "numeric/cvector.h"

class CxDialog;

/// One measurement on a span: conductor temperature, tension at the supports and mid-span sag.
struct SagTensionRow {
    double dTemperature = 0.0;
    double dTension = 0.0;
    double dSag = 0.0;
};

/// Estimates the axial stiffness EA and the unstretched length L0 (at the reference temperature) of
/// a conductor strung over one span from measured (temperature, tension, sag) rows: the catenary
/// gives the sag, the support tension and the arc length from the horizontal tension H, and the
/// equation of state ties the arc length to L0 through thermal expansion and elastic stretch. Five
/// Gauss-Newton steps fit b = 1/EA, L0 and one H per row.
///
/// Units are the caller's: span, sag and lengths in one unit, the weight per unit of that length,
/// tensions and EA in the weight's force unit, temperatures in the expansion coefficient's unit.
class CCondMechParEst {
public:
    CCondMechParEst();
    virtual ~CCondMechParEst();

    /// The form (APPS/DORE/MPE_001.dfe); true on OK, after the edit values are read back.
    bool ShowForm();
    /// True when the installation holds the form.
    static bool FormInstalled();
    /// The fit on `vSagTensionRows`. 1 when it ran; 0 (with a message, nothing changed) when no row
    /// has a tension and a sag above 0, or when a step's pseudo-inverse failed.
    int Estimate();

    // Model functions of the horizontal tension H; +infinity when H <= 0 or k = L w / (2 H) > 500.
    /// Catenary arc length of the span: 2 H sinh(k) / w.
    double ConductorLength(double h) const;
    /// Mid-span sag: H (cosh(k) - 1) / w.
    double Sag(double h) const;
    /// Tension at the supports: H cosh(k).
    double MaxTension(double h) const;
    /// The temperature at which L0, lengthened by expansion and by elastic stretch under the mean
    /// tension, equals the arc length; b is the compliance 1/EA.
    double Temperature(double h, double b, double l0) const;
    /// Analytic dD/dH, dT/dH, dtheta/db, dtheta/dL0 and dtheta/dH into the five members; 0 (members
    /// unchanged) when H <= 0 or k > 500.
    int Derivatives(double h, double b, double l0);
    /// The same five by central differences with the relative step. Returns 1.
    int NumericDerivatives(double h, double b, double l0, double step);

    /// Open and save dialogs with reading and writing of the parameter file.
    bool OpenFile();
    int SaveFile();
    /// Reads the parameter file; false (with a message, rows unchanged) when it cannot be opened.
    bool ReadParameterFile(const std::string& path);
    /// Writes the parameter file atomically; 0 with a message when it cannot be written.
    int WriteParameterFile(const std::string& path) const;

    void FillForm(CxDialog& form);
    void ReadFormValues(CxDialog& form);
    void FillTable(CxDialog& form);
    void ReadTableRows(CxDialog& form);
    void ShowResults(CxDialog& form);

    std::string sConductorType;
    std::string sConductorSize;
    double dCondWeight = 1.0;
    double dCondThermExp = 1.6e-5;
    double dCondArea = 1.0;
    double dAxialStiffness = 1e6;
    double dRefTemperature = 25.0;
    double dSpanLength = 500.0;
    std::vector<SagTensionRow> vSagTensionRows;
    CVector vState;
    CVector vResiduals;
    CVector vWeights;
    CMatrix mJacobian;
    double dSagByTension = 0.0;             // dD/dH
    double dTensionByTension = 0.0;         // dT/dH
    double dTemperatureByCompliance = 0.0;  // dtheta/db
    double dTemperatureByLength = 0.0;      // dtheta/dL0
    double dTemperatureByTension = 0.0;     // dtheta/dH
    double dResidualNorm = 0.0;
    double dUnstretchedLength = 0.0;
};

/// Button callbacks of the form (form, owner).
void OnComputeParameters(CxDialog* form, void* owner);
void OnSaveParameterFile(CxDialog* form, void* owner);
void OnOpenParameterFile(CxDialog* form, void* owner);
