/*
 * Builds the menu screens in code on one shared frame: a title, a half-transparent panel for the
 * content and a row of clickable labels at the bottom. Each screen's constructor fills the frame
 * through the add helpers or panel_ directly, and the order of those calls is the order on the
 * screen; finishLayout has to come after the last label. The OnLoad overrides put the input boxes
 * back to their starting texts. The screens carry out no action themselves: their widgets are open
 * to MenuFlow, which connects the clicks and reads the boxes.
 */
#include "MenuScreens.h"

#include "AssetPaths.h"
#include "ClickLabel.h"
#include "data/FixedText.h"
#include "data/Limits.h"
#include "data/Ports.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolvar {

namespace {

// Room at the top of each screen for the title drawn on the background picture.
constexpr int TOP_MARGIN = 86;

// Makes a label that lets the picture behind it show through. The parent owns it; the object name
// is set only when one is given.
QLabel* MakeLabel(const QString& text, QWidget* parent, const QString& objectName = {}) {
    auto* label = new QLabel(text, parent);
    label->setAttribute(Qt::WA_TranslucentBackground);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

} // namespace

// Sets up two nested columns: body_ holds the title, the panel and later the action row, while
// panel_ takes the screen's own content. Widgets are children of the window and are deleted with
// it.
MenuWindow::MenuWindow(const QString& objectName, const QString& title, const QString& dataDir,
                       QWidget* parent)
    : ShellWindow(QSize(WIDTH, HEIGHT), FindDataFile(dataDir, MENU_PICTURE), parent) {
    setObjectName(objectName);
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(40, TOP_MARGIN, 40, 16);
    lblTitle = MakeLabel(title, this, QStringLiteral("lblTitle"));
    QFont f = lblTitle->font();
    // Sized relative to the default font, so a 9 point default gives a 13 point title.
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    lblTitle->setFont(f);
    lblTitle->setAlignment(Qt::AlignHCenter);
    body_->addWidget(lblTitle);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panel"));
    // Makes the plain widget paint the background its style sheet gives it.
    panel->setAttribute(Qt::WA_StyledBackground);
    // The #panel selector keeps the dark fill to the panel itself, so the labels inside inherit no
    // box of their own. An alpha of 170 out of 255 covers about two thirds of the picture, enough
    // for the light text to stand out.
    panel->setStyleSheet(
        QStringLiteral("#panel { background-color: rgba(16, 16, 28, 170); border-radius: 6px; }"
                       "#panel QLabel, #panel QRadioButton { color: rgb(235, 235, 245); }"));
    panel_ = new QVBoxLayout(panel);
    panel_->setContentsMargins(12, 6, 12, 6);
    panel_->setSpacing(4);
    body_->addWidget(panel);
}

// Wraps long text within the panel's width instead of widening the screen.
QLabel* MenuWindow::addHint(const QString& text) {
    QLabel* hint = MakeLabel(text, this, QStringLiteral("lblHint"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignHCenter);
    panel_->addWidget(hint);
    return hint;
}

// The input rule is shown on the screen because CheckCredentials turns short input away without a
// message.
QLabel* MenuWindow::addNeeds(const QString& text) {
    QLabel* needs = MakeLabel(text, this, QStringLiteral("lblNeeds"));
    needs->setAlignment(Qt::AlignHCenter);
    QFont f = needs->font();
    f.setItalic(true);
    needs->setFont(f);
    panel_->addWidget(needs);
    return needs;
}

QLineEdit* MenuWindow::addTextBox(const QString& caption, const QString& objectName,
                                  bool password) {
    // All boxes of a screen share one form, made at the first call. The form sits where that call
    // came, so a hint added before it stands above all the boxes and a line added after it stands
    // below them.
    if (!form_) {
        form_ = new QFormLayout;
        form_->setLabelAlignment(Qt::AlignRight);
        form_->setVerticalSpacing(4);
        panel_->addLayout(form_);
    }
    auto* box = new QLineEdit(this);
    box->setObjectName(objectName);
    // Passwords get the same length limit as names.
    box->setMaxLength(NAME_LENGTH);
    if (password) {
        box->setEchoMode(QLineEdit::Password);
        // 42 is the character code of "*", so the typed password shows as asterisks whatever the
        // platform's own mask is.
        box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    form_->addRow(MakeLabel(caption, this), box);
    // A reference to the member pointer, so the assignment below sets nameBox_ or passwordBox_
    // itself. Only the first box of each kind is kept: on the new account screen the "Retype" box
    // leaves passwordBox_ on "Password".
    QLineEdit*& first = password ? passwordBox_ : nameBox_;
    if (!first)
        first = box;
    return box;
}

void MenuWindow::showEvent(QShowEvent* event) {
    ShellWindow::showEvent(event);
    // Puts the cursor where typing is needed next: in the name box if it is blank, otherwise in
    // the password box, as with a remembered name. Screens without both boxes keep the usual
    // focus.
    if (nameBox_ && passwordBox_)
        (TrimBlanks(nameBox_->text()).isEmpty() ? nameBox_ : passwordBox_)->setFocus();
}

ClickLabel* MenuWindow::addAction(const QString& text, const QString& objectName) {
    // The first action also creates the row. The stretch in body_ pushes it to the bottom edge,
    // and the stretch at its left end pairs with the one finishLayout adds on the right to centre
    // the labels.
    if (!actions_) {
        body_->addStretch(1);
        actions_ = new QHBoxLayout;
        actions_->setSpacing(18);
        actions_->addStretch(1);
        body_->addLayout(actions_);
    }
    auto* label = new ClickLabel(text, this);
    label->setObjectName(objectName);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    actions_->addWidget(label);
    return label;
}

// Call it once, after the last addAction. A label added later would land to the right of the
// closing stretch, and a second call would add another stretch and push the row off centre.
void MenuWindow::finishLayout() {
    if (actions_)
        actions_->addStretch(1);
    // A screen that put nothing into the panel, such as the main menu, would otherwise show an
    // empty dark strip.
    if (panel_->isEmpty())
        panel_->parentWidget()->hide();
}

MainMenuWindow::MainMenuWindow(const QString& dataDir, QWidget* parent)
    : MenuWindow(QStringLiteral("frmMainMenu"), QStringLiteral("Main Menu"), dataDir, parent) {
    lblLogin = addAction(QStringLiteral("Login"), QStringLiteral("lblLogin"));
    lblNewAccount = addAction(QStringLiteral("New Account"), QStringLiteral("lblNewAccount"));
    lblDeleteAccount =
        addAction(QStringLiteral("Delete Account"), QStringLiteral("lblDeleteAccount"));
    lblCredits = addAction(QStringLiteral("Credits"), QStringLiteral("lblCredits"));
    lblOptions = addAction(QStringLiteral("Options"), QStringLiteral("lblOptions"));
    lblExit = addAction(QStringLiteral("Exit"), QStringLiteral("lblExit"));
    finishLayout();
    // Six labels in one row: the screen has no panel, so the row may use
    // nearly the whole width.
    const QMargins m = body_->contentsMargins();
    // Side margins shrink from 40 to 12, which gives the row 56 pixels more; top and bottom stay
    // as the base class set them.
    body_->setContentsMargins(12, m.top(), 12, m.bottom());
    actions_->setSpacing(12);
}

void MainMenuWindow::OnLoad() {
    MenuWindow::OnLoad();
    // The hook is optional and runs after the base class has done its own loading.
    if (onLoad)
        onLoad();
}

LoginWindow::LoginWindow(const QString& dataDir, QWidget* parent)
    : MenuWindow(QStringLiteral("frmLogin"), QStringLiteral("Login"), dataDir, parent) {
    addHint(QStringLiteral("Enter a account name and password.  "));
    txtName = addTextBox(QStringLiteral("Name : "), QStringLiteral("txtName"), false);
    txtPassword = addTextBox(QStringLiteral("Password : "), QStringLiteral("txtPassword"), true);
    lblNeeds = addNeeds(QStringLiteral("Name and password: at least 2 characters each."));
    lblConnect = addAction(QStringLiteral("Connect"), QStringLiteral("lblConnect"));
    lblCancel = addAction(QStringLiteral("Cancel"), QStringLiteral("lblCancel"));
    finishLayout();
}

// The password box always starts empty: a password is never kept anywhere.
void LoginWindow::OnLoad() {
    MenuWindow::OnLoad();
    // Without a rememberedName hook the name box starts empty as well. The hook is asked at each
    // load, so a name stored since the last time appears.
    txtName->setText(rememberedName ? rememberedName() : QString());
    txtPassword->clear();
}

NewAccountWindow::NewAccountWindow(const QString& dataDir, QWidget* parent)
    : MenuWindow(QStringLiteral("frmNewAccount"), QStringLiteral("New Account"), dataDir, parent) {
    addHint(QStringLiteral("Enter a account name and password.  You can name yourself whatever "
                           "you want, we have no restrictions on names."));
    txtName = addTextBox(QStringLiteral("Name"), QStringLiteral("txtName"), false);
    txtPassword = addTextBox(QStringLiteral("Password"), QStringLiteral("txtPassword"), true);
    // Masked like the first password box; OnNewAccountConnect compares the two before anything is
    // sent.
    txtRetype = addTextBox(QStringLiteral("Retype"), QStringLiteral("txtRetype"), true);
    lblNeeds = addNeeds(QStringLiteral("Name and password: at least 2 characters each."));
    lblConnect = addAction(QStringLiteral("Connect"), QStringLiteral("lblConnect"));
    lblCancel = addAction(QStringLiteral("Cancel"), QStringLiteral("lblCancel"));
    finishLayout();
}

// The boxes are emptied on loading, not on hiding, because RunMenuAction reads them after it has
// hidden the window.
void NewAccountWindow::OnLoad() {
    MenuWindow::OnLoad();
    txtName->clear();
    txtPassword->clear();
    txtRetype->clear();
}

DeleteAccountWindow::DeleteAccountWindow(const QString& dataDir, QWidget* parent)
    : MenuWindow(QStringLiteral("frmDeleteAccount"), QStringLiteral("Delete Account"), dataDir,
                 parent) {
    addHint(QStringLiteral("Enter a account name and password of the account you wish to delete."));
    txtName = addTextBox(QStringLiteral("Name: "), QStringLiteral("txtName"), false);
    txtPassword = addTextBox(QStringLiteral("Password: "), QStringLiteral("txtPassword"), true);
    lblNeeds = addNeeds(QStringLiteral("Name and password: at least 2 characters each."));
    lblConfirm = addAction(QStringLiteral("Confirm Deletion"), QStringLiteral("lblConfirm"));
    lblCancel = addAction(QStringLiteral("Cancel"), QStringLiteral("lblCancel"));
    finishLayout();
}

void DeleteAccountWindow::OnLoad() {
    MenuWindow::OnLoad();
    // The name is cleared too, so the account to delete has to be typed anew at each load.
    txtName->clear();
    txtPassword->clear();
}

CreditsWindow::CreditsWindow(const QString& dataDir, const CreditsText& credits, QWidget* parent)
    : MenuWindow(QStringLiteral("frmCredits"), QStringLiteral("Credits"), dataDir, parent) {
    // Adds one centred line to the panel. The text can be selected with the mouse, so the website
    // address can be copied.
    auto add = [this](const QString& text, const QString& name) {
        QLabel* l = MakeLabel(text, this, name);
        l->setAlignment(Qt::AlignHCenter);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        panel_->addWidget(l);
        return l;
    };
    // The credits are copied into the labels here, once; the reference is not kept after
    // construction.
    lblWebsite = add(QStringLiteral("Website: ") + credits.Website, QStringLiteral("lblWebsite"));
    lblVersion =
        add(QStringLiteral("Version: ") + ApplicationTitle(), QStringLiteral("lblVersion"));
    lblOwner = add(QStringLiteral("Owner: ") + credits.Owner, QStringLiteral("lblOwner"));
    lblDeveloper =
        add(QStringLiteral("Developer: ") + credits.Developer, QStringLiteral("lblDeveloper"));
    lblOriginalDeveloper =
        add(QStringLiteral("Original Engine Developer: ") + credits.OriginalEngineDeveloper,
            QStringLiteral("lblOriginalDeveloper"));
    lblCancel = addAction(QStringLiteral("Cancel"), QStringLiteral("lblCancel"));
    finishLayout();
}

CharsWindow::CharsWindow(const QString& dataDir, QWidget* parent)
    : MenuWindow(QStringLiteral("frmChars"), QStringLiteral("Characters"), dataDir, parent) {
    lstChars = new QListWidget(this);
    lstChars->setObjectName(QStringLiteral("lstChars"));
    // Room for three lines plus 12 pixels for the frame: with a font 16 pixels high that is 3 * 16
    // + 12 = 60. A longer list scrolls.
    lstChars->setFixedHeight(3 * lstChars->fontMetrics().height() + 12);
    panel_->addWidget(lstChars);
    lblUseCharacter = addAction(QStringLiteral("Use Character"), QStringLiteral("lblUseCharacter"));
    lblNewCharacter = addAction(QStringLiteral("New Character"), QStringLiteral("lblNewCharacter"));
    lblDeleteCharacter =
        addAction(QStringLiteral("Delete Character"), QStringLiteral("lblDeleteCharacter"));
    lblCancel = addAction(QStringLiteral("Cancel"), QStringLiteral("lblCancel"));
    finishLayout();
}

NewCharWindow::NewCharWindow(const QString& dataDir, QWidget* parent)
    : MenuWindow(QStringLiteral("frmNewChar"), QStringLiteral("New Character"), dataDir, parent) {
    // Four columns, used as two pairs of caption and value. The name box is made here and not
    // through addTextBox, so nameBox_ stays null and showEvent leaves the focus alone on this
    // screen.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(1);
    panel_->addLayout(grid);

    grid->addWidget(MakeLabel(QStringLiteral("Name"), this), 0, 0, Qt::AlignRight);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(NAME_LENGTH);
    // Spans the three columns to the right of the caption, as the class box below does.
    grid->addWidget(txtName, 0, 1, 1, 3);

    grid->addWidget(MakeLabel(QStringLiteral("Class"), this), 1, 0, Qt::AlignRight);
    cmbClass = new QComboBox(this);
    cmbClass->setObjectName(QStringLiteral("cmbClass"));
    grid->addWidget(cmbClass, 1, 1, 1, 3);

    lblSex = MakeLabel(QStringLiteral("Sex"), this, QStringLiteral("lblSex"));
    // The buttons carry no text of their own; separate labels beside them do. Sharing one parent
    // makes the two exclude each other.
    optMale = new QRadioButton(this);
    optMale->setObjectName(QStringLiteral("optMale"));
    optFemale = new QRadioButton(this);
    optFemale->setObjectName(QStringLiteral("optFemale"));
    // RunMenuAction sends 0 only while this button is checked, so the starting choice must be set
    // here.
    optMale->setChecked(true);
    lblMale = MakeLabel(QStringLiteral("Male"), this, QStringLiteral("lblMale"));
    lblFemale = MakeLabel(QStringLiteral("Female"), this, QStringLiteral("lblFemale"));
    auto* sexRow = new QHBoxLayout;
    sexRow->setSpacing(14);
    sexRow->addWidget(lblSex);
    sexRow->addWidget(optMale);
    sexRow->addWidget(lblMale);
    sexRow->addWidget(optFemale);
    sexRow->addWidget(lblFemale);
    sexRow->addStretch(1);
    grid->addLayout(sexRow, 2, 1, 1, 3);
    // The choice is fixed to male; the captions stay as they always were.
    lblSex->hide();
    // A hidden button keeps its checked state, so RunMenuAction can still read optMale and sends
    // 0.
    optMale->hide();
    optFemale->hide();

    // Places a caption and, one column to its right, a number that starts at 0. For HP, row 3 and
    // column 0 put the caption at (3, 0) and the number at (3, 1). The returned label is the one
    // OnClassPicked fills.
    auto value = [this, grid](const QString& caption, const QString& name, int row, int col) {
        grid->addWidget(MakeLabel(caption, this), row, col, Qt::AlignRight);
        QLabel* l = MakeLabel(QStringLiteral("0"), this, name);
        grid->addWidget(l, row, col + 1);
        return l;
    };
    lblHP = value(QStringLiteral("HP"), QStringLiteral("lblHP"), 3, 0);
    lblMP = value(QStringLiteral("MP"), QStringLiteral("lblMP"), 4, 0);
    lblSP = value(QStringLiteral("SP"), QStringLiteral("lblSP"), 5, 0);
    // The second pair of columns starts at 2, beside HP, MP and SP; its fourth value, Magic, takes
    // row 6 alone.
    lblStrength = value(QStringLiteral("Strength"), QStringLiteral("lblStrength"), 3, 2);
    lblDefense = value(QStringLiteral("Defense"), QStringLiteral("lblDefense"), 4, 2);
    lblSpeed = value(QStringLiteral("Speed"), QStringLiteral("lblSpeed"), 5, 2);
    lblMagic = value(QStringLiteral("Magic"), QStringLiteral("lblMagic"), 6, 2);

    lblNeeds = addNeeds(QStringLiteral("Name: at least 2 characters."));
    // ShowNewCharacterClasses enables or disables this label, depending on whether the server
    // offers a class.
    lblAddChar = addAction(QStringLiteral("Add Char"), QStringLiteral("lblAddChar"));
    lblCancel = addAction(QStringLiteral("Cancel"), QStringLiteral("lblCancel"));
    finishLayout();
}

} // namespace tolvar
