#pragma once

#include <memory>

#include <QDialog>

namespace Ui {
class CBitmapSize;
}

/// Asks the size of a copied picture: same as the screen, twice or four times.
class CBitmapSize final : public QDialog {
    Q_OBJECT
public:
    explicit CBitmapSize(QWidget* parent = nullptr);
    ~CBitmapSize() override;

    /// 0 same as screen, 1 twice, 2 four times; -1 until set or chosen.
    int SelectedIndex() const { return m_selected; }
    /// Checks the radio button of the index before the dialog runs.
    void SetSelectedIndex(int index);
    /// The factor of the chosen size: 1, 2 or 4 (1 without a choice).
    int Factor() const;

    void accept() override;

private:
    std::unique_ptr<Ui::CBitmapSize> m_ui;
    int m_selected = -1;
};
