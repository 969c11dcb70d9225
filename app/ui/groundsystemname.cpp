/*
 * Copies the ground model's titles, notes and title-box settings into a CaseTitle dialog and,
 * after OK, copies them back and marks the document modified.
 */
#include "app/ui/groundsystemname.h"

#include <QDialog>

#include "app/kyrdoc.h"
#include "app/ui/casetitle.h"
#include "common/cformat.h"
#include "common/typednumber.h"
#include "ground/m139data.h"

void EditGroundingSystemName(KYRDoc& document, QWidget* parent) {
    M139Data* model = document.pM139Data;
    if (model == nullptr)
        return;
    CaseTitle dialog(parent);
    dialog.caption = "Grounding System Name and Drawing Titles";
    // This title is only handed in; nothing copies it back after OK.
    dialog.studyCaseTitle = document.GetCaseTitle();
    dialog.mainTitle = model->sFrameTitle;
    dialog.noteLine1 = model->sFrameNotes[0];
    dialog.noteLine2 = model->sFrameNotes[1];
    dialog.noteLine3 = model->sFrameNotes[2];
    dialog.drawingNumber = model->sDrawingNumber;
    dialog.drawingDate = model->sDrawingDate;
    dialog.titleBoxImagePath = model->sTitleBoxImagePath;
    dialog.titleBoxImageFlag = model->iUseTitleBoxImage;
    // The size travels as its three-decimal text, so that it keeps three decimals.
    dialog.titleBoxImageNumber = common::CFormat("%.3f", model->dTitleBoxImageScale);
    if (dialog.exec() != QDialog::Accepted)
        return;
    model->sFrameTitle = dialog.mainTitle;
    model->sFrameNotes = {dialog.noteLine1, dialog.noteLine2, dialog.noteLine3};
    model->sDrawingNumber = dialog.drawingNumber;
    model->sDrawingDate = dialog.drawingDate;
    model->sTitleBoxImagePath = dialog.titleBoxImagePath;
    model->iUseTitleBoxImage = dialog.titleBoxImageFlag;
    // Text that does not read as a number keeps the model's present scale.
    model->dTitleBoxImageScale =
        common::TypedNumber(dialog.titleBoxImageNumber).value_or(model->dTitleBoxImageScale);
    // Set after each OK, whether or not a value changed.
    document.SetModifiedFlag(true);
}
