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
    // when nothing is yet. A line wider than the list is shown cut with an
    // ellipsis, whole in its tool tip.
    void AddOffers(const QStringList& lines);
    // The width a row's text may take.
    int RowTextWidth() const;
    static constexpr int ROW_PADDING = 3;
    void SetFixItemVisible(bool visible);

    void Deal();
    void FixItem();

private:
    GameState& state_;
    Senders& senders_;
    QString backgroundFile_;
};

} // namespace tolvar
