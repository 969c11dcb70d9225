#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "forms/formtransform.h"
#include "forms/itemkind.h"
#include "platform/api/geometrytypes.h"

class CxDialog;
namespace platform {
class Dc;
}
namespace forms {
class DfeReader;
class FormWindow;
}  // namespace forms

/// Callback of an item or a form: (form, owner).
using FormCallback = std::function<void(CxDialog*, void*)>;

/// Rectangle in the form's design units, as the record gives it.
struct DesignRect {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
};

/// Base of every form item. Items are made by the form reader with default fields, loaded from
/// their record, changed by owners and deleted with their form.
class CxObject {
public:
    explicit CxObject(forms::ItemKind kind) : m_kind(kind) {}
    CxObject(const CxObject&) = delete;
    CxObject& operator=(const CxObject&) = delete;
    virtual ~CxObject() = default;

    /// Reads the record at the position of the form's word array: group and id first, then, when
    /// the kind and version match, the kind's fields. Sets and returns the loaded flag.
    virtual bool Load(std::span<const std::int16_t> words, int position);
    /// Makes the item's child window; the base reports the loaded flag.
    virtual bool Create() { return m_loaded != 0; }
    /// Paints the item. False when unloaded or without device context or transform; an invisible
    /// item reports true at once. Otherwise the item's `Paint` draws it.
    virtual bool Draw(platform::Dc* dc, const forms::FormTransform* transform);
    /// Fills demonstration content for previewing a design.
    virtual void FillSample() {}
    /// When the form's window exists: invalidates the item when asked and paints it at once.
    virtual void Redraw(bool invalidate);
    /// Group option; only polygons react.
    virtual void SetOption(int /*value*/) {}

    forms::ItemKind Kind() const { return m_kind; }
    /// The control id of the item's child window: 1024 + its id (the form takes an incoming id
    /// minus 1024 as the position in the kind's list).
    int ControlId() const { return forms::kFirstControlId + m_id; }
    bool IsLoaded() const { return m_loaded != 0; }

    int m_loaded = 0;
    int m_visible = 1;
    int m_enabled = 1;
    int m_id = 0;
    int m_group = 0;
    DesignRect m_design;
    /// Where the item was last drawn, in window pixels.
    platform::IntRect m_pixelRect;
    void* m_owner = nullptr;
    forms::FormWindow* m_parentWindow = nullptr;
    CxDialog* m_form = nullptr;

protected:
    /// Reads the kind's own fields; the reader stands after the version word (r5). `version` is
    /// the version word (the vertex count of a polygon).
    virtual bool LoadFields(forms::DfeReader& /*reader*/, int /*version*/) { return false; }
    /// Draws a visible, loaded item into `rect`, its design rectangle mapped by the transform.
    virtual bool Paint(platform::Dc& /*dc*/, const forms::FormTransform& /*t*/,
                       const platform::IntRect& /*rect*/) {
        return true;
    }
    /// Whether the version word fits the kind (2 for most kinds).
    virtual bool AcceptsVersion(int version) const { return version == 2; }
    /// Reads the design rectangle r5 to r8, ordering it so that x1 <= x2 and y1 <= y2 when asked.
    bool ReadDesignRect(forms::DfeReader& reader, bool order);

private:
    forms::ItemKind m_kind;
};
