// The run of an element's properties form: what Cancel restores and how OK texts are checked.

#include "common/cformat.h"
#include "elements/electrode.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/xferblock.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/itemkind.h"
#include "forms/typednumber.h"

namespace elementform {

namespace {

// The bytes the element writes of itself, used to detect a change: equal images mean that nothing
// the transfer carries differs. Writing may also touch the parameters, so the users of this keep a
// copy of them.
std::vector<std::uint8_t> TransferImage(Electrode& element) {
    XferBlock block = XferBlock::OpenWrite(static_cast<std::size_t>(element.XferSize()));
    element.XferToMem(block);
    return block.Bytes();
}

}  // namespace

/// What the user entered in a refused form: every edit box text, button caption and check mark.
struct PropertiesRun::Entries {
    std::vector<std::string> texts;
    // Captions and checks run in parallel, both indexed by button number; the texts are indexed by
    // edit box number.
    std::vector<std::string> captions;
    std::vector<int> checks;
};

PropertiesRun::PropertiesRun(Electrode& element)
    : m_element(element),
      m_parameters(element.vParameters),
      m_original(element.Clone()),
      m_image(TransferImage(element)),
      m_layer(element.iGndLayer) {}

PropertiesRun::~PropertiesRun() = default;

// Compares before restoring, so that an unchanged element is not copied over; the layer is
// compared in addition to the image. The 0 returned is what the runner passes on for a Cancel.
int PropertiesRun::Cancelled() {
    // Taking the snapshot passed the parameters through the geometry, which may round their last
    // bits: the parameters kept before that are put back in every case.
    if (m_original && (m_element.iGndLayer != m_layer || TransferImage(m_element) != m_image)) {
        m_original->CopyTo(m_element);
        // The kept parameters replace those of the copy; the count has to follow the vector, and
        // the geometry is rebuilt last, from the final values.
        m_element.vParameters = m_parameters;
        m_element.nParameters = static_cast<int>(m_parameters.size());
        m_element.ParametersToGeometry();
    } else {
        // The comparison above writes the element once more, which may round the parameters even
        // when the images are equal.
        m_element.vParameters = m_parameters;
    }
    return 0;
}

int IsNumberText(const std::string& text) {
    return forms::TypedNumber(text).has_value() ? 1 : 0;
}

// Tells the user of the refusal itself, unlike FieldsRefusal, which leaves that to its caller.
int NumberOrRefuse(CxDialog& form, int editBox, const std::string& field) {
    const std::string refusal = forms::NumberRefusal({field, {}}, EditText(form, editBox));
    if (refusal.empty())
        return 1;
    Refuse(refusal);
    return 0;
}

namespace {

std::string FieldName(const ParameterField& field, int i) {
    // Without a label the user sees box numbers counted from 1: `editBox` 4 with `i` 1 is item 5
    // and reads "box 6". A labelled field gives the same name to each of its boxes.
    return field.label ? std::string(field.label) : common::CFormat("box %d", field.editBox + i + 1);
}

}  // namespace

void ExpectNumbers(CxDialog& form, std::span<const ParameterField> fields) {
    for (const ParameterField& field : fields)
        for (int i = 0; i < field.count; ++i)
            form.ExpectNumber(field.editBox + i, FieldName(field, i));
}

// Stops at the first refusal, so the user hears of one box at a time; a box that the form does not
// have is passed over.
std::string FieldsRefusal(CxDialog& form, std::span<const ParameterField> fields) {
    for (const ParameterField& field : fields)
        for (int i = 0; i < field.count; ++i)
            if (form.EditBox(field.editBox + i))
                if (std::string refusal =
                        forms::NumberRefusal({FieldName(field, i), {}}, EditText(form, field.editBox + i));
                    !refusal.empty())
                    return refusal;
    return {};
}

int FieldsHoldNumbers(CxDialog& form, std::span<const ParameterField> fields) {
    const std::string refusal = FieldsRefusal(form, fields);
    if (refusal.empty())
        return 1;
    Refuse(refusal);
    return 0;
}

int PropertiesRun::EnteredNumbers(CxDialog& form, std::span<const ParameterField> fields) {
    if (FieldsHoldNumbers(form, fields))
        return 1;
    // The whole form is kept, not just the fields checked, because the next pass loads a new form
    // and would lose the other entries.
    m_entered = std::make_unique<Entries>();
    for (int e = 0; e < form.ItemCount(forms::ItemKind::EditBox); ++e)
        m_entered->texts.push_back(form.EditBox(e)->GetText());
    for (int b = 0; b < form.ItemCount(forms::ItemKind::Button); ++b) {
        m_entered->captions.push_back(form.Button(b)->m_caption);
        m_entered->checks.push_back(form.Button(b)->GetCheck());
    }
    return 0;
}

// Entries go back by item number, which relies on the new form having its items in the same order.
void PropertiesRun::ShowEntered(CxDialog& form) {
    if (!m_entered)
        return;
    for (std::size_t e = 0; e < m_entered->texts.size(); ++e)
        SetEditText(form, static_cast<int>(e), m_entered->texts[e]);
    for (std::size_t b = 0; b < m_entered->captions.size(); ++b) {
        if (CxButton* button = form.Button(static_cast<int>(b))) {
            button->m_caption = m_entered->captions[b];
            button->SetCheck(m_entered->checks[b]);
        }
    }
    // The entries serve a single showing; otherwise old texts would cover the values applied by a
    // later pass.
    m_entered.reset();
}

}  // namespace elementform
