#pragma once

#include "Controls.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace tolvar {

struct GameState;
class Prompter;

// frmMapProperties: the map-wide fields of the current map, edited in
// memory; they reach the server when the editor sends the map.
class MapPropertiesDialog : public EditorDialog {
    Q_OBJECT
public:
    MapPropertiesDialog(GameState& state, Prompter& prompter, QWidget* parent = nullptr);

    // Called after "Ok" has stored the name and moral (the name caption).
    std::function<void()> PlaceMapNameCaption;

    QLineEdit* txtName = nullptr;
    QLabel* lblMap = nullptr;
    QLineEdit* txtUp = nullptr;
    QLineEdit* txtLeft = nullptr;
    QLineEdit* txtRight = nullptr;
    QLineEdit* txtDown = nullptr;
    QLineEdit* txtBootMap = nullptr;
    QLineEdit* txtBootX = nullptr;
    QLineEdit* txtBootY = nullptr;
    // cmbNpc[0..4] are the boxes 1..5.
    std::array<QComboBox*, 5> cmbNpc{};
    QComboBox* cmbMoral = nullptr;
    QComboBox* cmbShop = nullptr;
    QScrollBar* scrlMusic = nullptr;
    QLabel* lblMusic = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // "Ok": false when the dialog stays open (bad numbers, NPC gaps).
    bool Ok();

private:
    void Load();

    GameState& state_;
    Prompter& prompter_;
};

} // namespace tolvar
