#pragma once

#include <QWidget>

class KYRDoc;

// Stand-in until the 2-D editor view and the 3-D view land: the views of document templates 517
// and 520 show what they will hold.

/// A view of the ground model that is still to come.
class StandInView final : public QWidget {
    Q_OBJECT
public:
    /// `resource` is the template: 517 the 2-D editor, 520 the 3-D view.
    StandInView(KYRDoc& document, int resource, QWidget* parent = nullptr);
    int Resource() const { return m_resource; }
    KYRDoc& Document() const { return m_document; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KYRDoc& m_document;
    int m_resource;
};
