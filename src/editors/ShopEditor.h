#pragma once

#include "ContentEditorDialog.h"

class QCheckBox;
class QComboBox;
class QListWidget;

namespace tolvar {

// frmShopEditor: one shop, its sayings and its eight trade offers. "Update"
// writes the offer chosen in the list into the table at once.
class ShopEditor : public ContentEditorDialog {
    Q_OBJECT
public:
    ShopEditor(GameState& state, Senders& senders, Prompter& prompter, QWidget* parent = nullptr);

    QLineEdit* txtJoinSay = nullptr;
    QLineEdit* txtLeaveSay = nullptr;
    QCheckBox* chkFixesItems = nullptr;
    QComboBox* cmbItemGive = nullptr;
    QLineEdit* txtItemGiveValue = nullptr;
    QComboBox* cmbItemGet = nullptr;
    QLineEdit* txtItemGetValue = nullptr;
    QListWidget* lstTradeItem = nullptr;
    QPushButton* cmdUpdate = nullptr;

    // Fills the controls from Shop(EditedNumber) and lists its offers.
    void OpenShopEditor();
    void RefreshTradeList();
    // "Update": false (nothing changed) when an amount is not a 32-bit number.
    bool UpdateOffer();

protected:
    bool SaveRecord() override;
};

} // namespace tolvar
