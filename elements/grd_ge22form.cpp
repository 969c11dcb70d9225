// The properties form of the shield conductor: the vertex table with the lightning switch.

#include "elements/elementform.h"
#include "elements/grd_ge22.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"

int GRD_GE22::Properties() {
    VertexFormSteps steps;
    steps.show = [this](CxDialog& f) {
        if (CxButton* item = f.Button(kLightningButton))
            item->SetCheck(iLsaType ? 1 : 0);
    };
    steps.apply = [this](CxDialog& f, std::vector<double>&) {
        iLsaType = elementform::ButtonChecked(f, kLightningButton);
    };
    return RunVertexForm("GRD_GE22.DFE", steps);
}
