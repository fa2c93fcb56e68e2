#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

namespace tolvar {

// Small builders for the editors' fixed-layout windows: each control is
// placed at its design position and carries its form name as object name.
QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, int w = -1, int h = 17,
                 const char* name = nullptr);
QScrollBar* AddBar(QWidget* parent, const char* name, Qt::Orientation orientation, int x, int y,
                   int w, int h, int min, int max, int value);
QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, int x, int y,
                       int w, int h);
QLineEdit* AddTextBox(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                      int h, bool rightAligned = false);
QGroupBox* AddFrame(QWidget* parent, const char* name, const QString& caption, int x, int y, int w,
                    int h);
QRadioButton* AddOption(QWidget* parent, const char* name, const QString& caption, int x, int y,
                        int w = 81, int h = 17);
QCheckBox* AddCheck(QWidget* parent, const char* name, const QString& caption, int x, int y, int w,
                    int h);
QComboBox* AddList(QWidget* parent, const char* name, int x, int y, int w);

// Keeps the label showing the bar's value in decimal.
void ShowValueIn(QScrollBar* bar, QLabel* label);

// Sets the bar and raises its change event even when the value stays the
// same, as the editors expect when they fill their controls.
void SetBarValue(QScrollBar* bar, int value);
// The same for a value from a record: a value outside the bar's range
// widens the range, so the editor shows it and saves it back unchanged.
void ShowStoredValue(QScrollBar* bar, int value);
// Selects the row (none when it is outside the list) and raises the change
// event even when the selection stays the same.
void SelectRow(QComboBox* list, int row);
// The selected row, or `stored` when no row is selected (a stored value
// the list cannot show).
int SelectedRowOr(const QComboBox* list, int stored);

// A modal editor dialog: fixed single border, no minimise, maximise or
// close box, centred on the screen, Tahoma 9.75 pt. Escape and closing run
// the dialog's own Cancel (reject is overridden by each dialog).
class EditorDialog : public QDialog {
    Q_OBJECT
public:
    EditorDialog(const char* name, const QString& caption, int width, int height,
                 QWidget* parent = nullptr);

    // Shows the dialog modally, centred.
    int ShowModal();
};

} // namespace tolvar
