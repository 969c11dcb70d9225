#pragma once

class KYRDoc;
class QWidget;

/// "Grounding System Name and Drawing Titles" (dialog 378) for the document's ground model: OK
/// writes the title, notes, drawing number and date and the title-box picture settings back and
/// marks the case modified; closing the dialog otherwise changes nothing.
void EditGroundingSystemName(KYRDoc& document, QWidget* parent);
