/*
 * Turns clicks on the menu screens into screen changes and server requests, and turns the server's
 * answers back into screens. Click handlers check the input or ask for confirmation, then hand a
 * MenuAction code to RunMenuAction, which puts the status window in place of the asking screen,
 * connects where the action calls for it and sends. The answers arrive later through the Show
 * methods, which pick the next screen. The loginAnswer_ timer limits the wait for a log-in, and
 * pendingLoginName_ carries the typed name from the sending to the character list.
 */
#include "MenuFlow.h"

#include "ClickLabel.h"
#include "ClientSettings.h"
#include "InputChecks.h"
#include "MenuScreens.h"
#include "SettingsDialog.h"
#include "StatusWindow.h"
#include "audio/Music.h"
#include "data/FixedText.h"
#include "data/GameState.h"
#include "data/Ports.h"
#include "net/Link.h"
#include "net/Senders.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

namespace tolvar {

// Keeps the window pointers and references without owning them, so they must outlive this object.
// Every pointer in windows must be set: connectClicks uses all of them unchecked.
MenuFlow::MenuFlow(const MenuWindows& windows, GameState& state, Link& link, Senders& senders,
                   Prompter& prompter, ClientSettings& settings, QObject* parent)
    : QObject(parent), w_(windows), state_(state), link_(link), senders_(senders),
      prompter_(prompter), settings_(settings), loginAnswer_(new QTimer(this)) {
    // One start gives at most one time-out; starting it again for a new log-in begins the count
    // afresh.
    loginAnswer_->setSingleShot(true);
    connect(loginAnswer_, &QTimer::timeout, this, &MenuFlow::LoginAnswerOverdue);
    connectClicks();
}

MenuFlow::~MenuFlow() = default;

void MenuFlow::connectClicks() {
    connect(w_.mainMenu->lblLogin, &ClickLabel::clicked, this, &MenuFlow::OnMainMenuLogin);
    connect(w_.mainMenu->lblNewAccount, &ClickLabel::clicked, this,
            &MenuFlow::OnMainMenuNewAccount);
    connect(w_.mainMenu->lblDeleteAccount, &ClickLabel::clicked, this,
            &MenuFlow::OnMainMenuDeleteAccount);
    connect(w_.mainMenu->lblCredits, &ClickLabel::clicked, this, &MenuFlow::OnMainMenuCredits);
    connect(w_.mainMenu->lblOptions, &ClickLabel::clicked, this, &MenuFlow::OnMainMenuOptions);
    connect(w_.mainMenu->lblExit, &ClickLabel::clicked, this, &MenuFlow::OnMainMenuExit);
    connect(w_.login->lblConnect, &ClickLabel::clicked, this, &MenuFlow::OnLoginConnect);
    connect(w_.login->lblCancel, &ClickLabel::clicked, this, &MenuFlow::OnLoginCancel);
    // Enter in the password box does the same as a click on "Connect", input check included.
    connect(w_.login->txtPassword, &QLineEdit::returnPressed, this, &MenuFlow::OnLoginConnect);
    connect(w_.newAccount->lblConnect, &ClickLabel::clicked, this, &MenuFlow::OnNewAccountConnect);
    connect(w_.newAccount->lblCancel, &ClickLabel::clicked, this, &MenuFlow::OnNewAccountCancel);
    connect(w_.deleteAccount->lblConfirm, &ClickLabel::clicked, this,
            &MenuFlow::OnDeleteAccountConfirm);
    connect(w_.deleteAccount->lblCancel, &ClickLabel::clicked, this,
            &MenuFlow::OnDeleteAccountCancel);
    connect(w_.credits->lblCancel, &ClickLabel::clicked, this, &MenuFlow::OnCreditsCancel);
    connect(w_.chars->lblUseCharacter, &ClickLabel::clicked, this, &MenuFlow::OnUseCharacter);
    connect(w_.chars->lblNewCharacter, &ClickLabel::clicked, this, &MenuFlow::OnNewCharacter);
    connect(w_.chars->lblDeleteCharacter, &ClickLabel::clicked, this, &MenuFlow::OnDeleteCharacter);
    connect(w_.chars->lblCancel, &ClickLabel::clicked, this, &MenuFlow::OnCharsCancel);
    // This signal also fires when code changes the box. Clearing it in ShowNewCharacterClasses
    // reports index -1, so OnClassPicked has to cope with that.
    connect(w_.newChar->cmbClass, &QComboBox::currentIndexChanged, this, &MenuFlow::OnClassPicked);
    connect(w_.newChar->lblAddChar, &ClickLabel::clicked, this, &MenuFlow::OnAddChar);
    connect(w_.newChar->lblCancel, &ClickLabel::clicked, this, &MenuFlow::OnNewCharCancel);
    // A plain callback, not a signal connection: this object must still exist whenever the status
    // window calls it.
    w_.status->onCancel = [this] { OnStatusCancel(); };
}

QString MenuFlow::ServerDownMessage() const {
    return QStringLiteral("Sorry, the server seems to be down.  Please try to reconnect in a few "
                          "minutes or visit ") +
           settings_.Website();
}

// Cases that break go on to afterCheck, which brings the main menu back if the link is down. Login
// and DeleteAccount return as soon as their request is sent, so for them afterCheck runs only
// after a failed connect.
void MenuFlow::RunMenuAction(int action) {
    // The status window has to be showing before anything can yield: afterCheck reads a hidden one
    // as a cancelled or already answered request.
    w_.status->ShowWindow();
    switch (action) {
    case static_cast<int>(MenuAction::NewAccount):
        w_.newAccount->HideWindow();
        if (link_.ConnectLink()) {
            w_.status->ShowStatus(QStringLiteral("Connected, sending new account information..."));
            // OnNewAccountConnect has already written the trimmed texts back into these boxes, and
            // hiding the window leaves them readable.
            senders_.SendCreateAccount(w_.newAccount->txtName->text(),
                                       w_.newAccount->txtPassword->text());
        }
        break;
    case static_cast<int>(MenuAction::DeleteAccount):
        w_.deleteAccount->HideWindow();
        if (link_.ConnectLink()) {
            w_.status->ShowStatus(
                QStringLiteral("Connected, sending account deletion request ..."));
            senders_.SendDeleteAccount(w_.deleteAccount->txtName->text(),
                                       w_.deleteAccount->txtPassword->text());
            return;
        }
        break;
    case static_cast<int>(MenuAction::Login):
        w_.login->HideWindow();
        if (link_.ConnectLink()) {
            w_.status->ShowStatus(QStringLiteral("Connected, sending login information..."));
            // The name is stored and the timer started before the sending, because SendLogin can
            // let packets in. An answer handled during it must find the name to remember and a
            // running timer to stop; a timer started afterwards would outlive its answer.
            pendingLoginName_ = TrimBlanks(w_.login->txtName->text());
            loginAnswer_->start(settings_.LoginAnswerTimeoutMs());
            senders_.SendLogin(w_.login->txtName->text(), w_.login->txtPassword->text());
            return;
        }
        break;
    case static_cast<int>(MenuAction::NewCharacter):
        // The link opened for the log-in is still there; no new connection.
        w_.chars->HideWindow();
        w_.status->ShowStatus(QStringLiteral("Connected, getting available classes..."));
        senders_.SendRequestClassList();
        break;
    case static_cast<int>(MenuAction::AddCharacter):
        w_.newChar->HideWindow();
        if (link_.ConnectLink()) {
            w_.status->ShowStatus(QStringLiteral("Connected, sending character addition data..."));
            // Sex travels as 0 for male and 1 otherwise. Box and list rows count from 0 but are
            // sent counting from 1: the first class and the second line of the list go out as
            // class 1 and character 2. The row still comes from the hidden character screen.
            senders_.SendCreateCharacter(
                w_.newChar->txtName->text(), w_.newChar->optMale->isChecked() ? 0 : 1,
                w_.newChar->cmbClass->currentIndex() + 1, w_.chars->lstChars->currentRow() + 1);
        }
        break;
    case static_cast<int>(MenuAction::DeleteCharacter):
        w_.chars->HideWindow();
        if (link_.ConnectLink()) {
            w_.status->ShowStatus(
                QStringLiteral("Connected, sending character deletion request..."));
            // The list keeps its selection while its window is hidden. Row 0 is sent as 1; with no
            // row selected, currentRow gives -1 and 0 is sent.
            senders_.SendDeleteCharacter(w_.chars->lstChars->currentRow() + 1);
        }
        break;
    case static_cast<int>(MenuAction::UseCharacter):
        w_.chars->HideWindow();
        if (link_.ConnectLink()) {
            w_.status->ShowStatus(QStringLiteral("Connected, sending char data..."));
            senders_.SendUseCharacter(w_.chars->lstChars->currentRow() + 1);
        }
        break;
    default:
        break;
    }
    afterCheck();
}

// A cancel of the status window has already hidden it and closed the link,
// so a cancelled wait ends here without a message.
void MenuFlow::afterCheck() {
    // While the link is up nothing happens here: the request is on its way and its answer chooses
    // the next screen.
    if (w_.status->isVisible() && !link_.IsLinkConnected()) {
        w_.mainMenu->ShowWindow();
        w_.status->HideWindow();
        // Without its socket module the client never reached the server.
        const QString& fault = link_.LinkFault();
        // The link's own fault text wins over the general server-down message. The main menu is
        // already back when the message appears.
        prompter_.Inform(fault.isEmpty() ? ServerDownMessage() : fault, ApplicationTitle());
    }
}

void MenuFlow::OnMainMenuLogin() {
    // The new screen is shown before the old one is hidden, so one of the two is visible
    // throughout. The other plain screen changes keep this order.
    w_.login->ShowWindow();
    w_.mainMenu->HideWindow();
}

void MenuFlow::OnMainMenuNewAccount() {
    w_.newAccount->ShowWindow();
    w_.mainMenu->HideWindow();
}

void MenuFlow::OnMainMenuDeleteAccount() {
    if (prompter_.Confirm(QStringLiteral("You are on the path for a character deletion, are you "
                                         "sure you want to go through with this?"),
                          ApplicationTitle())) {
        w_.deleteAccount->ShowWindow();
        w_.mainMenu->HideWindow();
    }
}

void MenuFlow::OnMainMenuCredits() {
    w_.credits->ShowWindow();
    w_.mainMenu->HideWindow();
}

SettingsDialog* MenuFlow::OptionsDialog() const {
    return options_;
}

void MenuFlow::OnMainMenuOptions() {
    // options_ is a QPointer and the dialog deletes itself on closing, so the pointer turns null
    // by itself. While it is set, another click only brings the open dialog forward.
    if (options_) {
        options_->raise();
        options_->activateWindow();
        return;
    }
    // Server and driver are noted before the dialog can change them. The accepted handler holds
    // copies and compares them with the settings after "OK".
    const ServerEntry server = settings_.CurrentServerEntry();
    const QString driver = settings_.AudioDriver();
    options_ = new SettingsDialog(settings_, Music::AudioDrivers(), prompter_, w_.mainMenu);
    options_->setAttribute(Qt::WA_DeleteOnClose);
    // Shows the server the link really uses, which differs from the stored entry when one was
    // given on the command line.
    options_->ShowServerInUse(ServerEntry{{}, link_.Host(), link_.Port(), link_.IsSecure()});
    connect(options_, &QDialog::accepted, this, [this, server, driver] {
        // A server given on the command line holds until another is chosen here.
        const ServerEntry chosen = settings_.CurrentServerEntry();
        // Only host, port and the secure flag count as another server. If all three are unchanged,
        // an open link stays as it is; otherwise it is closed before it gets the new values, and
        // the next request that connects uses them.
        if (chosen.Host != server.Host || chosen.Port != server.Port ||
            chosen.Secure != server.Secure) {
            link_.CloseLink();
            link_.InitLink(chosen.Host, chosen.Port, chosen.Secure);
        }
        // Called on every "OK", even if nothing changed; the argument is true only when the driver
        // differs from the one noted at opening.
        if (audioSettingsChanged)
            audioSettingsChanged(settings_.AudioDriver() != driver);
    });
    // open() returns at once, so this handler is over while the dialog still shows, and the rest
    // happens in the accepted handler.
    options_->open();
}

void MenuFlow::OnMainMenuExit() {
    if (shutdownClient)
        shutdownClient();
}

void MenuFlow::OnLoginConnect() {
    // Too short a name or password does nothing and gives no message; the hint line on the screen
    // states the minimum.
    if (CheckCredentials(w_.login->txtName->text(), w_.login->txtPassword->text()))
        RunMenuAction(static_cast<int>(MenuAction::Login));
}

void MenuFlow::OnLoginCancel() {
    w_.mainMenu->ShowWindow();
    w_.login->HideWindow();
}

void MenuFlow::OnNewAccountConnect() {
    NewAccountWindow& f = *w_.newAccount;
    // The trimmed texts go back into the boxes so that the length check, the comparison and the
    // later sending in RunMenuAction all see the same strings.
    f.txtName->setText(TrimBlanks(f.txtName->text()));
    f.txtPassword->setText(TrimBlanks(f.txtPassword->text()));
    f.txtRetype->setText(TrimBlanks(f.txtRetype->text()));
    if (!CheckCredentials(f.txtName->text(), f.txtPassword->text()))
        return;
    if (f.txtPassword->text() != f.txtRetype->text()) {
        prompter_.Inform(QStringLiteral("Your password doesn't match!"), ApplicationTitle());
        return;
    }
    if (CheckNameCharacters(f.txtName->text(), prompter_))
        RunMenuAction(static_cast<int>(MenuAction::NewAccount));
}

void MenuFlow::OnNewAccountCancel() {
    w_.mainMenu->ShowWindow();
    w_.newAccount->HideWindow();
}

void MenuFlow::OnDeleteAccountConfirm() {
    if (CheckCredentials(w_.deleteAccount->txtName->text(), w_.deleteAccount->txtPassword->text()))
        RunMenuAction(static_cast<int>(MenuAction::DeleteAccount));
}

void MenuFlow::OnDeleteAccountCancel() {
    w_.mainMenu->ShowWindow();
    w_.deleteAccount->HideWindow();
}

void MenuFlow::OnCreditsCancel() {
    w_.mainMenu->ShowWindow();
    w_.credits->HideWindow();
}

void MenuFlow::OnUseCharacter() {
    RunMenuAction(static_cast<int>(MenuAction::UseCharacter));
}

void MenuFlow::OnNewCharacter() {
    RunMenuAction(static_cast<int>(MenuAction::NewCharacter));
}

void MenuFlow::OnDeleteCharacter() {
    if (prompter_.Confirm(QStringLiteral("Are you sure you wish to delete this character?"),
                          ApplicationTitle()))
        RunMenuAction(static_cast<int>(MenuAction::DeleteCharacter));
}

void MenuFlow::OnCharsCancel() {
    // The link opened for the log-in stays up while the character list shows. Going back to the
    // log-in screen ends that session, and the next "Connect" opens a new link.
    link_.CloseLink();
    w_.login->ShowWindow();
    w_.chars->HideWindow();
}

void MenuFlow::OnClassPicked(int index) {
    // Box rows count from 0 and classes from 1, so row 2 shows class 3. An emptied box reports -1,
    // which becomes 0, below the first class number.
    if (!state_.Classes.inRange(index + 1))
        return;
    const ClassRecord& c = state_.Classes[index + 1];
    NewCharWindow& f = *w_.newChar;
    f.lblHP->setText(QString::number(c.Hp));
    f.lblMP->setText(QString::number(c.Mp));
    f.lblSP->setText(QString::number(c.Sp));
    f.lblStrength->setText(QString::number(c.Str));
    f.lblDefense->setText(QString::number(c.Def));
    f.lblSpeed->setText(QString::number(c.Speed));
    f.lblMagic->setText(QString::number(c.Magi));
}

void MenuFlow::OnAddChar() {
    NewCharWindow& f = *w_.newChar;
    f.txtName->setText(TrimBlanks(f.txtName->text()));
    // Without a class there is nothing the server could create.
    if (f.cmbClass->currentIndex() < 0)
        return;
    // A name under two characters is dropped silently; only a character outside the allowed range
    // brings a message.
    if (f.txtName->text().size() >= 2 && CheckNameCharacters(f.txtName->text(), prompter_))
        RunMenuAction(static_cast<int>(MenuAction::AddCharacter));
}

void MenuFlow::OnNewCharCancel() {
    // Unlike cancelling the character list, this leaves the link open, so the listed characters
    // can still be used.
    w_.chars->ShowWindow();
    w_.newChar->HideWindow();
}

bool MenuFlow::AwaitingLoginAnswer() const {
    return loginAnswer_->isActive();
}

void MenuFlow::LoginAnswerOverdue() {
    // Answered, cancelled or dropped meanwhile: nothing is waiting any more.
    if (!w_.status->isVisible() || !link_.IsLinkConnected())
        return;
    // Closes the link and restores the main menu before the message opens, just as a cancel by the
    // user would.
    OnStatusCancel();
    prompter_.Inform(LOGIN_TIMEOUT_MESSAGE, ApplicationTitle());
}

void MenuFlow::OnStatusCancel() {
    // Hiding the status window also serves as the cancel mark: a RunMenuAction still running
    // underneath finds it hidden in afterCheck and shows no server-down message.
    loginAnswer_->stop();
    link_.CloseLink();
    w_.status->HideWindow();
    w_.mainMenu->ShowWindow();
}

void MenuFlow::ShowAlert(const QString& text) {
    // The link is not touched here. With the status window hidden, afterCheck adds no second
    // message to this one.
    loginAnswer_->stop();
    w_.status->HideWindow();
    w_.mainMenu->ShowWindow();
    prompter_.Inform(text, ApplicationTitle());
}

void MenuFlow::ShowCharacterList(const QStringList& lines) {
    loginAnswer_->stop();
    w_.chars->ShowWindow();
    w_.status->HideWindow();
    QListWidget* list = w_.chars->lstChars;
    list->clear();
    list->addItems(lines);
    // Selects the first line so that the character actions have a row to send.
    list->setCurrentRow(0);
    // The account is known to the server now: remember its name, never the
    // password.
    if (!pendingLoginName_.isEmpty()) {
        settings_.SetLastLoginName(pendingLoginName_);
        pendingLoginName_.clear();
    }
    // autoCharacter_ counts from 1, so 2 selects row 1. A number beyond the list is ignored, and
    // the reset below makes it count for this one list only.
    if (autoCharacter_ >= 1 && autoCharacter_ <= list->count()) {
        list->setCurrentRow(autoCharacter_ - 1);
        // Pressed from the event loop, like a click, not from inside the
        // packet handler that is running now.
        QTimer::singleShot(0, this, [this] {
            // The screen may have changed before the event loop gets here; then the press is
            // dropped.
            if (w_.chars->isVisible())
                OnUseCharacter();
        });
    }
    autoCharacter_ = 0;
}

void MenuFlow::ShowLoginAccepted() {
    loginAnswer_->stop();
    w_.status->ShowWindow();
    w_.chars->HideWindow();
    w_.status->ShowStatus(QStringLiteral("Receiving game data..."));
}

void MenuFlow::ShowNewCharacterClasses() {
    NewCharWindow& f = *w_.newChar;
    f.ShowWindow();
    w_.status->HideWindow();
    f.cmbClass->clear();
    // Added in class order without gaps, because OnClassPicked and RunMenuAction take row + 1 as
    // the class number. Sorting or skipping entries would pick the wrong class.
    for (int c = 1; c <= state_.Classes.size(); ++c)
        f.cmbClass->addItem(state_.Classes[c].Name.trimmed());
    // A server that offers no class leaves nothing to pick: the values read 0
    // and "Add Char" does nothing.
    const bool any = f.cmbClass->count() > 0;
    f.lblAddChar->setEnabled(any);
    if (any) {
        f.cmbClass->setCurrentIndex(0);
        // Called directly because setCurrentIndex sends no signal when row 0 is already the
        // current one.
        OnClassPicked(0);
    } else {
        for (QLabel* l :
             {f.lblHP, f.lblMP, f.lblSP, f.lblStrength, f.lblDefense, f.lblSpeed, f.lblMagic})
            l->setText(QStringLiteral("0"));
    }
}

void MenuFlow::StartAutoLogin(const QString& name, const QString& password) {
    QTimer::singleShot(0, this, [this, name, password] {
        // If the user has already left the main menu, the automatic log-in is given up.
        if (!w_.mainMenu->isVisible())
            return;
        OnMainMenuLogin();
        // LoginWindow::OnLoad resets both boxes, so the texts are filled in only after the screen
        // has been shown.
        w_.login->txtName->setText(name);
        w_.login->txtPassword->setText(password);
        OnLoginConnect();
    });
}

} // namespace tolvar
