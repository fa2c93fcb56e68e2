#pragma once

#include "Hotbar.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

namespace tolvar {

struct GameState;

// The hotbar shown in the side panel's free place: eight cells in two rows,
// F5..F8 above F9..F12. A left click uses a cell, a right click empties it;
// the tool tip names what it holds.
class HotbarStrip : public QWidget {
    Q_OBJECT
public:
    HotbarStrip(const Hotbar& bar, const GameState& state, QWidget* parent);

    static constexpr int CELL = 28;
    static constexpr int PITCH = 30;
    static constexpr int WIDTH = 4 * PITCH - 2;
    static constexpr int HEIGHT = 2 * PITCH - 2;

    // An item's picture for its cell; unset or null: the item's initial.
    std::function<QPixmap(int itemNum)> itemPicture;

    // The cell under a point of the strip, or -1.
    static int CellAt(QPoint pos);
    static QRect CellRect(int slot);
    // "F5" .. "F12".
    static QString KeyName(int slot);
    // What a cell's tool tip says.
    QString CellText(int slot) const;

signals:
    void used(int slot);
    void cleared(int slot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    const Hotbar& bar_;
    const GameState& state_;
};

} // namespace tolvar
