/*
 * Builds the game's main window and turns Qt input into shared state and calls on the game. Input
 * arrives through a filter on the whole application: key presses and releases first update the key
 * table, then reach the game through the events interface, while clicks and view presses are
 * connected to it directly. The chat line's text is mirrored into the input state, which has to be
 * current before a typed character is handed on. Focus keeps returning to the chat line, so typing
 * goes on after a click. Losing activation, minimising or closing clears the held keys.
 */
#include "GameWindow.h"

#include "InputState.h"
#include "Keyboard.h"
#include "MapEditing.h"
#include "PictureButton.h"
#include "VitalBar.h"
#include "data/FixedText.h"
#include "data/GameState.h"
#include "data/Ports.h"
#include "data/ViewState.h"
#include "render/GameView.h"
#include "render/KeyColour.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTextEdit>

#include <utility>

namespace tolvar {

namespace {

constexpr int kMargin = 8;
constexpr int kViewWidth = 512;
constexpr int kViewHeight = 384;
constexpr int kChatLineHeight = 20;
constexpr int kChatBoxWidth = 513;
constexpr int kChatBoxHeight = 105;
constexpr int kButtonSize = 46;
constexpr int kWindowHeight =
    kMargin + kViewHeight + 4 + kChatLineHeight + 4 + kChatBoxHeight + kMargin;
// The sum is 8 + 384 + 4 + 20 + 4 + 105 + 8 = 533. Changing one of these heights without the
// header's constant stops the build.
static_assert(kWindowHeight == GameWindow::WINDOW_HEIGHT);

// A plain button-sized face: a fill inside a one-pixel border.
QPixmap FramedFace(QColor fill, QColor border) {
    QPixmap face(kButtonSize, kButtonSize);
    face.fill(fill);
    QPainter p(&face);
    p.setPen(border);
    // An outline drawn with a one-pixel pen covers one pixel more than the width and height given,
    // so 45 reaches the last column and row of a 46-pixel face.
    p.drawRect(0, 0, kButtonSize - 1, kButtonSize - 1);
    return face;
}

// The empty place of a hidden button: a recessed frame with nothing in it.
QPixmap EmptyFace() {
    QPixmap face = FramedFace(QColor(24, 24, 32), QColor(90, 90, 110));
    QPainter p(&face);
    p.setPen(QColor(50, 50, 64));
    // Insets the inner frame by two pixels on each side: it starts at 2 and, with a size of 41,
    // ends at 43 of 0..45.
    p.drawRect(2, 2, kButtonSize - 5, kButtonSize - 5);
    return face;
}

// A picture with its key colour (the top-left pixel) made transparent.
QPixmap KeyedPicture(const QString& file) {
    QImage image;
    // An empty name and a file that does not load both give a null pixmap, which the callers take
    // as the sign to keep the face they already have.
    if (file.isEmpty() || !image.load(file))
        return {};
    ClearKeyColour(image);
    return QPixmap::fromImage(image);
}

} // namespace

GameWindow::GameWindow(GameState& state, ViewState& view, InputState& input, KeyStateTable& keys,
                       GameWindowEvents& events, QWidget* parent)
    : QWidget(parent), state_(state), view_(view), input_(input), keys_(keys), events_(events) {
    setObjectName(QStringLiteral("frmTolvar"));
    setWindowTitle(ApplicationTitle());
    // The controls must exist before the filter is installed, because the filter compares events
    // with them and reads the chat line.
    buildControls();
    // Key preview: every key typed into this window, whichever child has the
    // focus, passes through eventFilter first.
    qApp->installEventFilter(this);
}

GameWindow::~GameWindow() {
    // The application object may already be gone when the window is destroyed; then there is
    // nothing to detach from.
    if (qApp)
        qApp->removeEventFilter(this);
}

void GameWindow::buildControls() {
    setFixedSize(WINDOW_WIDTH, kWindowHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    setPalette(pal);
    setAutoFillBackground(true);

    picScreen = new GameView(this);
    picScreen->setObjectName(QStringLiteral("picScreen"));
    picScreen->setGeometry(kMargin, kMargin, kViewWidth, kViewHeight);

    txtMyChat = new QLineEdit(this);
    txtMyChat->setObjectName(QStringLiteral("txtMyChat"));
    txtMyChat->setGeometry(kMargin, kMargin + kViewHeight + 4, kChatBoxWidth, kChatLineHeight);

    txtChat = new QTextEdit(this);
    txtChat->setObjectName(QStringLiteral("txtChat"));
    txtChat->setReadOnly(true);
    // The message colours are chosen for a dark log: the server's bright
    // white chat lines would vanish on the default white box.
    QPalette chatPal = txtChat->palette();
    chatPal.setColor(QPalette::Base, Qt::black);
    chatPal.setColor(QPalette::Text, QColor(192, 192, 192));
    txtChat->setPalette(chatPal);
    // QRect's bottom() is the last row inside the rectangle, so the chat line at 396 with height
    // 20 ends at 415. Adding 5 starts the chat box at 420, which leaves the four-pixel gap counted
    // in the window height.
    txtChat->setGeometry(kMargin, txtMyChat->geometry().bottom() + 5, kChatBoxWidth,
                         kChatBoxHeight);

    picGUI = new QLabel(this);
    picGUI->setObjectName(QStringLiteral("picGUI"));
    // The width comes to 672 - 528 - 7 = 137, which leaves seven pixels free at the right edge of
    // the window.
    picGUI->setGeometry(528, 7, WINDOW_WIDTH - 528 - 7, kViewHeight);
    picGUI->setAutoFillBackground(true);
    QPalette guiPal = picGUI->palette();
    guiPal.setColor(QPalette::Window, QColor(24, 24, 32));
    guiPal.setColor(QPalette::WindowText, QColor(192, 192, 255));
    picGUI->setPalette(guiPal);

    lblName = new QLabel(ApplicationTitle(), picGUI);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setAlignment(Qt::AlignCenter);
    // Places match the recesses of the side panel's picture.
    lblName->setGeometry(10, 10, 116, 24);

    // One row per button: where to store the pointer, its object name, its tip and the handler to
    // call. The first letter of the tip is also the button's plain face until a picture replaces
    // it.
    struct SideButton {
        PictureButton** member;
        const char* name;
        const char* tip;
        void (GameWindowEvents::*clicked)();
    };
    const SideButton buttons[] = {
        {&picInventoryButton, "picInventoryButton", "Inventory",
         &GameWindowEvents::OnInventoryClicked},
        {&picSpellsButton, "picSpellsButton", "Spells", &GameWindowEvents::OnSpellsClicked},
        {&picStatsButton, "picStatsButton", "Stats", &GameWindowEvents::OnStatsClicked},
        {&picTrainButton, "picTrainButton", "Train", &GameWindowEvents::OnTrainClicked},
        {&picTradeButton, "picTradeButton", "Trade", &GameWindowEvents::OnTradeClicked},
        {&picQuitButton, "picQuitButton", "Quit", &GameWindowEvents::OnQuitClicked},
    };
    const int left = 18;
    const int pitch = kButtonSize + 8;
    int index = 0;
    for (const SideButton& b : buttons) {
        auto* button = new PictureButton(picGUI);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(QString::fromLatin1(b.tip));
        button->setPixmap(CaptionFace(QSize(kButtonSize, kButtonSize),
                                      QString::fromLatin1(b.tip).left(1), 20, true));
        // Fills two columns row by row with a pitch of 46 + 8 = 54. Index 3, the Train button,
        // lands in column 1 and row 1, at x = 18 + 54 = 72 and y = 44 + 54 = 98.
        button->setGeometry(left + (index % 2) * pitch, 44 + (index / 2) * pitch, kButtonSize,
                            kButtonSize);
        // Copied out of the table so that the lambda can hold it by value; the table is local and
        // is gone by the time a button is clicked.
        const auto clicked = b.clicked;
        // Typing goes on in the chat line after the click (and after the
        // dialog a click may open).
        connect(button, &PictureButton::clicked, this, [this, clicked] {
            (events_.*clicked)();
            FocusChatLine();
        });
        *b.member = button;
        ++index;
    }
    // Only a map with a shop offers trading; without it an empty frame
    // keeps its place.
    picTradeEmpty = new QLabel(picGUI);
    picTradeEmpty->setObjectName(QStringLiteral("picTradeEmpty"));
    picTradeEmpty->setGeometry(picTradeButton->geometry());
    picTradeEmpty->setPixmap(EmptyFace());
    // Both share one rectangle in the panel, so the frame goes to the bottom of the stack and
    // cannot cover the button. The button starts hidden, until SetTradeButtonVisible shows it.
    picTradeEmpty->lower();
    picTradeButton->hide();

    // These arrays are read by the same index, so their order must agree, and it must also follow
    // the vital numbers: SetVitalCaption finds a bar by subtracting VITAL_HP.
    QLabel** values[] = {&lblHP, &lblMP, &lblSP};
    const char* captions[] = {"HP:", "MP:", "SP:"};
    const char* names[] = {"lblHP", "lblMP", "lblSP"};
    const QColor fills[] = {QColor(150, 30, 30), QColor(30, 60, 170), QColor(30, 130, 50)};
    for (int i = 0; i < 3; ++i) {
        const int y = 220 + i * 28;
        auto* caption = new QLabel(QString::fromLatin1(captions[i]), picGUI);
        caption->setGeometry(left + 4, y, 34, 20);
        // Behind the value label, filled to the percentage it shows.
        auto* bar = new VitalBar(fills[i], picGUI);
        // Swaps the first three letters of the label's name, so lblHP gives barHP.
        bar->setObjectName(QString::fromLatin1(names[i]).replace(0, 3, QStringLiteral("bar")));
        bar->setGeometry(left + 36, y, 64, 20);
        vitalBars_[i] = bar;
        auto* value = new QLabel(QStringLiteral("0%"), picGUI);
        value->setObjectName(QString::fromLatin1(names[i]));
        value->setGeometry(left + 40, y, 56, 20);
        *values[i] = value;
    }

    // Keeps ChatLineText in step with edits that change the text, whether typed or made by code. A
    // key that leaves the text as it was raises no signal, which is why previewKeyPress copies the
    // text again.
    connect(txtMyChat, &QLineEdit::textChanged, this,
            [this](const QString& text) { input_.ChatLineText = text; });
    connect(picScreen, &GameView::MouseMovedTo, this,
            [this](QPoint pos) { events_.OnViewMouseMoved(pos); });
    connect(picScreen, &GameView::MousePressed, this, [this](QPoint pos, Qt::MouseButton button) {
        events_.OnViewPressed(pos, button);
        FocusChatLine();
    });
}

void GameWindow::UseInterfacePictures(const QString& panelFile, const QStringList& buttonFiles) {
    const QPixmap panel = KeyedPicture(panelFile);
    if (!panel.isNull()) {
        // Without the fill, the transparent parts of the picture show the window behind the panel
        // instead of the panel's own dark colour.
        picGUI->setAutoFillBackground(false);
        picGUI->setPixmap(panel);
        picGUI->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    PictureButton* buttons[] = {picInventoryButton, picSpellsButton, picStatsButton,
                                picTrainButton,     picTradeButton,  picQuitButton};
    // Files are matched to buttons by position. A short list leaves the remaining faces alone,
    // names past the sixth are ignored, and a file that fails to load does not shift the ones
    // after it.
    for (int i = 0; i < 6 && i < buttonFiles.size(); ++i) {
        const QPixmap face = KeyedPicture(buttonFiles[i]);
        if (!face.isNull())
            buttons[i]->setPixmap(face);
    }
}

void GameWindow::UseEmptySlotPicture(const QString& file) {
    const QPixmap face = KeyedPicture(file);
    if (!face.isNull())
        picTradeEmpty->setPixmap(face);
}

void GameWindow::FocusChatLine() {
    if (txtMyChat)
        txtMyChat->setFocus(Qt::OtherFocusReason);
}

void GameWindow::SetVitalCaption(int vital, const QString& caption) {
    // A caption that yields no percentage gives a negative number; the bar then keeps its last
    // fill while the label below still takes the new text.
    if (vital >= VITAL_HP && vital <= VITAL_SP)
        if (const int percent = VitalBar::PercentOfCaption(caption); percent >= 0)
            vitalBars_[vital - VITAL_HP]->SetPercent(percent);
    switch (vital) {
    case VITAL_HP:
        lblHP->setText(caption);
        break;
    case VITAL_MP:
        lblMP->setText(caption);
        break;
    case VITAL_SP:
        lblSP->setText(caption);
        break;
    default:
        break;
    }
}

// Keeps the button and its empty frame opposite to each other, so the place in the panel is never
// doubled or left blank.
void GameWindow::SetTradeButtonVisible(bool visible) {
    picTradeButton->setVisible(visible);
    picTradeEmpty->setVisible(!visible);
}

void GameWindow::ClearChat() {
    txtChat->clear();
    txtMyChat->clear();
    // Clearing a line that is already empty emits no textChanged, so the mirrored text is emptied
    // here as well.
    input_.ChatLineText.clear();
}

bool GameWindow::isFirstReceiver(QObject* watched) const {
    // The filter is application-wide and also sees objects that are not widgets, so this test must
    // come before the cast. The window test after it leaves out keys meant for dialogs and other
    // top-level windows.
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != this)
        return false;
    // A key the focused child ignores travels on to its parents; only its
    // first delivery counts.
    QWidget* focus = focusWidget();
    return widget == (focus ? focus : this);
}

// Returning true stops the event from reaching its receiver. Just a key press can end that way
// here; releases, mouse moves and focus changes are observed and then passed on.
bool GameWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (isFirstReceiver(watched))
            return previewKeyPress(static_cast<QKeyEvent*>(event));
        break;
    case QEvent::KeyRelease:
        if (isFirstReceiver(watched))
            previewKeyRelease(static_cast<QKeyEvent*>(event));
        break;
    case QEvent::MouseMove:
        // Seen before the view reports the move.
        if (watched == picScreen)
            viewButtons_ = static_cast<QMouseEvent*>(event)->buttons();
        break;
    case QEvent::FocusIn:
        // The chat box can be scrolled, never typed into.
        if (watched == txtChat)
            FocusChatLine();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool GameWindow::previewKeyPress(QKeyEvent* event) {
    keys_.KeyPressed(event->key(), event->isAutoRepeat());
    const QString text = event->text();
    // Keys that produce no text, such as the arrows, have no character for the chat handler, but
    // may still be an undo or redo combination.
    if (text.isEmpty())
        return editorHistoryKey(event);
    const int code = text.at(0).unicode();
    // The chat line's text as it stands, whatever an earlier key that did
    // not change it left in ChatLineText.
    input_.ChatLineText = txtMyChat->text();
    // The Enter that sends a line or a command is not a pick-up as well;
    // the next press is.
    const bool sendsLine = code == 13 && !TrimBlanks(input_.ChatLineText).isEmpty();
    // Whether Enter sends a line is decided before this call, since the handler may change the
    // text. A line of blanks does not count, so that Enter stays in the key table as an ordinary
    // press.
    events_.OnChatKey(code);
    if (sendsLine)
        keys_.ConsumePress(GameKey::Enter);
    // The editor's undo comes before the chat line's own.
    if (editorHistoryKey(event))
        return true;
    return code == 27 || code == 13;
}

bool GameWindow::editorHistoryKey(const QKeyEvent* event) {
    if (!editing_ || view_.EditorMode != EDITOR_MAP)
        return false;
    const QKeyCombination combination = event->keyCombination();
    // The keypad flag is dropped and the rest must match exactly, so Ctrl+Z undoes, Ctrl+Shift+Z
    // or Ctrl+Y redoes, and Ctrl+Alt+Z does neither.
    const Qt::KeyboardModifiers mods = combination.keyboardModifiers() & ~Qt::KeypadModifier;
    const Qt::Key key = combination.key();
    if (key == Qt::Key_Z && mods == Qt::ControlModifier) {
        editing_->EditorUndo();
        return true;
    }
    if ((key == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier)) ||
        (key == Qt::Key_Y && mods == Qt::ControlModifier)) {
        editing_->EditorRedo();
        return true;
    }
    return false;
}

void GameWindow::previewKeyRelease(QKeyEvent* event) {
    keys_.KeyReleased(event->key(), event->isAutoRepeat());
    // While a key is held, auto-repeat may send releases too; stopping here makes each action run
    // once, when the key really goes up.
    if (event->isAutoRepeat())
        return;
    switch (event->key()) {
    case Qt::Key_Escape:
        events_.OnEscapeReleased();
        FocusChatLine();
        break;
    case Qt::Key_F1:
        events_.OnF1Released();
        break;
    case Qt::Key_F3:
        events_.OnF3Released();
        break;
    case Qt::Key_F4:
        events_.OnF4Released();
        break;
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_F9:
    case Qt::Key_F10:
    case Qt::Key_F11:
    case Qt::Key_F12:
        // The function key codes are consecutive, so F5 gives slot 0 and F12 gives slot 7.
        events_.OnHotbarKey(event->key() - Qt::Key_F5);
        break;
    case Qt::Key_Print:
        events_.OnScreenshotKey();
        break;
    default:
        break;
    }
}

void GameWindow::closeEvent(QCloseEvent* event) {
    // Closing the game window ends the game; the frame loop then shuts the
    // client down.
    state_.GameRunning = false;
    keys_.FocusLost();
    event->accept();
}

void GameWindow::showEvent(QShowEvent* event) {
    // Centred on the screen the first time; afterwards where the player left it.
    if (!std::exchange(placed_, true))
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            QRect frame(QPoint(), size());
            // On a screen area 500 pixels high starting at 0, centring a height of 533 puts the
            // top at -17, and the limit below brings it back to 0.
            frame.moveCenter(area.center());
            // Larger than the screen: the top-left corner stays reachable.
            move(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
        }
    QWidget::showEvent(event);
}

void GameWindow::changeEvent(QEvent* event) {
    // This event comes on gaining activation as well as on losing it, hence the second test. A key
    // released while another window is active is not reported here and would otherwise stay held
    // in the table.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        keys_.FocusLost();
    if (event->type() == QEvent::WindowStateChange) {
        view_.WindowMinimised = isMinimized();
        if (view_.WindowMinimised)
            keys_.FocusLost();
    }
    QWidget::changeEvent(event);
}

} // namespace tolvar
