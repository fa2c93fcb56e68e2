/*
 * Creates the editors' widgets at fixed positions and fills them in a way that always raises their
 * change events. The builders hand each widget to its Qt parent, which deletes it. The editors
 * hang labels, previews and frame switching on change signals, which Qt leaves out when a value
 * stays the same, so the setters here raise them by hand in that case.
 */
#include "Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>

namespace tolvar {

namespace {
void Name(QWidget* w, const char* name) {
    if (name)
        w->setObjectName(QString::fromLatin1(name));
}
} // namespace

QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, int w, int h,
                 const char* name) {
    auto* label = new QLabel(text, parent);
    Name(label, name);
    // A negative width means fit the text, but at least 24 pixels, so a label created empty still
    // has some room.
    if (w < 0)
        w = std::max(label->sizeHint().width(), 24);
    label->setGeometry(x, y, w, h);
    return label;
}

QScrollBar* AddBar(QWidget* parent, const char* name, Qt::Orientation orientation, int x, int y,
                   int w, int h, int min, int max, int value) {
    auto* bar = new QScrollBar(orientation, parent);
    Name(bar, name);
    bar->setGeometry(x, y, w, h);
    // The range goes in before the value, since setValue clamps: a new bar ends at 99 and would
    // cut a larger value.
    bar->setRange(min, max);
    bar->setValue(value);
    bar->setPageStep(1);
    return bar;
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, int x, int y,
                       int w, int h) {
    auto* button = new QPushButton(caption, parent);
    Name(button, name);
    button->setGeometry(x, y, w, h);
    // In a QDialog, buttons are auto-default unless told otherwise, and Enter in a text box would
    // then click one of them.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* AddTextBox(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                      int h, bool rightAligned) {
    auto* box = new QLineEdit(text, parent);
    Name(box, name);
    box->setGeometry(x, y, w, h);
    if (rightAligned)
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

QGroupBox* AddFrame(QWidget* parent, const char* name, const QString& caption, int x, int y, int w,
                    int h) {
    auto* frame = new QGroupBox(caption, parent);
    Name(frame, name);
    frame->setGeometry(x, y, w, h);
    return frame;
}

QRadioButton* AddOption(QWidget* parent, const char* name, const QString& caption, int x, int y,
                        int w, int h) {
    auto* option = new QRadioButton(caption, parent);
    Name(option, name);
    option->setGeometry(x, y, w, h);
    return option;
}

QCheckBox* AddCheck(QWidget* parent, const char* name, const QString& caption, int x, int y, int w,
                    int h) {
    auto* check = new QCheckBox(caption, parent);
    Name(check, name);
    check->setGeometry(x, y, w, h);
    return check;
}

QComboBox* AddList(QWidget* parent, const char* name, int x, int y, int w) {
    auto* list = new QComboBox(parent);
    Name(list, name);
    list->setEditable(false);
    list->setGeometry(x, y, w, 22);
    return list;
}

void ShowValueIn(QScrollBar* bar, QLabel* label) {
    // Written once by hand, because the connection reports only later changes. The label is the
    // connection's context, so the connection ends with it.
    label->setText(QString::number(bar->value()));
    QObject::connect(bar, &QScrollBar::valueChanged, label,
                     [label](int value) { label->setText(QString::number(value)); });
}

void SetBarValue(QScrollBar* bar, int value) {
    const int before = bar->value();
    bar->setValue(value);
    // Also covers clamping: a 0..255 bar standing at 255 and given 300 stays at 255, and listeners
    // still hear of it.
    if (bar->value() == before)
        emit bar->valueChanged(before);
}

void ShowStoredValue(QScrollBar* bar, int value) {
    // The range must grow before the value is set, or setValue would clamp it: 3000 on a 0..2000
    // bar makes the range 0..3000. The wider range then stays for the bar's lifetime.
    if (value < bar->minimum())
        bar->setMinimum(value);
    if (value > bar->maximum())
        bar->setMaximum(value);
    SetBarValue(bar, value);
}

void SelectRow(QComboBox* list, int row) {
    if (row < 0 || row >= list->count())
        row = -1;
    if (list->currentIndex() == row)
        emit list->currentIndexChanged(row);
    else
        list->setCurrentIndex(row);
}

int SelectedRowOr(const QComboBox* list, int stored) {
    const int row = list->currentIndex();
    return row < 0 ? stored : row;
}

EditorDialog::EditorDialog(const char* name, const QString& caption, int width, int height,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setFixedSize(width, height);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(9.75);
    setFont(tahoma);
}

int EditorDialog::ShowModal() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    if (isVisible())
        hide(); // a window shown without modality must be shown again to become modal
    // Blocks until the dialog is closed or hidden and returns its result code, which callers
    // compare with their own codes.
    return exec();
}

} // namespace tolvar
