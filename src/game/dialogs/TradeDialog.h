#pragma once

#include "GameDialog.h"

class QListWidget;

namespace tolvar {

class Senders;
struct GameState;

// frmTrade: a shop's offers. "Deal" asks for the selected offer and leaves
// the dialog open; "Fix Item" opens the repair dialog over it.
class TradeDialog : public GameDialog {
    Q_OBJECT
public:
    TradeDialog(GameState& state, Senders& senders, const QString& backgroundFile, QWidget* parent);

    QListWidget* lstTrade = nullptr;
    PictureButton* lblDeal = nullptr;
    PictureButton* lblFixItem = nullptr;
    PictureButton* lblCancel = nullptr;

    // Lines are added to what the list holds; the first row is selected
    // when nothing is yet.
    void AddOffers(const QStringList& lines);
    void SetFixItemVisible(bool visible);

    void Deal();
    void FixItem();

private:
    GameState& state_;
    Senders& senders_;
    QString backgroundFile_;
};

} // namespace tolvar
