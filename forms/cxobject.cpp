/*
 * Loads an item's record from the form's word array and draws the item when it is visible and
 * loaded. Load reads the common header and leaves the rest to the kind's LoadFields; Draw makes
 * the shared tests, maps the rectangle and leaves the drawing to the kind's Paint.
 */
#include "forms/cxobject.h"

#include <utility>

#include "forms/dfereader.h"
#include "forms/formdraw.h"
#include "forms/formwindow.h"

bool CxObject::Load(std::span<const std::int16_t> words, int position) {
    // Cleared first, so that each early return leaves the item unloaded even if an earlier load
    // succeeded.
    m_loaded = 0;
    forms::DfeReader head(words, position, position);
    int length = 0;
    int kind = 0;
    int group = 0;
    int id = 0;
    int version = 0;
    if (!head.Word(length) || !head.Word(kind) || !head.Word(group) || !head.Word(id))
        return false;
    m_group = group;
    m_id = id;
    if (kind != static_cast<int>(m_kind) || !head.Word(version) || !AcceptsVersion(version))
        return false;
    // The fields go on where the header stopped, but the length counts from the record's first
    // word.
    forms::DfeReader fields(words, head.Position(), position + length);
    if (!LoadFields(fields, version) || !fields.Ok())
        return false;
    m_loaded = 1;
    return true;
}

bool CxObject::ReadDesignRect(forms::DfeReader& reader, bool order) {
    int r[4] = {};
    for (int& v : r) {
        if (!reader.Word(v))
            return false;
    }
    // Corners 40, 10, 5, 30 become 5, 10, 40, 30.
    if (order) {
        if (r[0] > r[2])
            std::swap(r[0], r[2]);
        if (r[1] > r[3])
            std::swap(r[1], r[3]);
    }
    m_design = {static_cast<double>(r[0]), static_cast<double>(r[1]), static_cast<double>(r[2]),
                static_cast<double>(r[3])};
    return true;
}

bool CxObject::Draw(platform::Dc* dc, const forms::FormTransform* transform) {
    if (!m_visible)
        return true;
    if (!m_loaded || dc == nullptr || transform == nullptr)
        return false;
    return Paint(*dc, *transform, forms::MapRect(m_design, *transform));
}

void CxObject::Redraw(bool invalidate) {
    if (m_parentWindow != nullptr)
        m_parentWindow->RedrawItem(*this, invalidate);
}
