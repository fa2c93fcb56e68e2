#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QTimer;

namespace tolvar {

class CharsWindow;
class ClientSettings;
class CreditsWindow;
class DeleteAccountWindow;
class Link;
class LoginWindow;
class MainMenuWindow;
class NewAccountWindow;
class NewCharWindow;
class Prompter;
class Senders;
class SettingsDialog;
class StatusWindow;
struct GameState;

// The codes RunMenuAction takes. 3 has no member; it and any code above 7
// only show the status window and run the after-check.
enum class MenuAction : int {
    NewAccount = 0,
    DeleteAccount = 1,
    Login = 2,
    NewCharacter = 4,
    AddCharacter = 5,
    DeleteCharacter = 6,
    UseCharacter = 7,
};

// The windows the menu flow moves between.
struct MenuWindows {
    StatusWindow* status = nullptr;
    MainMenuWindow* mainMenu = nullptr;
    LoginWindow* login = nullptr;
    NewAccountWindow* newAccount = nullptr;
    DeleteAccountWindow* deleteAccount = nullptr;
    CreditsWindow* credits = nullptr;
    CharsWindow* chars = nullptr;
    NewCharWindow* newChar = nullptr;
};

// What every click on the menu screens does, and how the server's answers to
// them change the screens. Every request to the server goes through
// RunMenuAction.
class MenuFlow : public QObject {
    Q_OBJECT
public:
    MenuFlow(const MenuWindows& windows, GameState& state, Link& link, Senders& senders,
             Prompter& prompter, ClientSettings& settings, QObject* parent = nullptr);
    ~MenuFlow() override;

    // "Exit" on the main menu.
    std::function<void()> shutdownClient;
    // After "OK" in the settings dialog: music and its driver follow the
    // settings (driverChanged: the sound device is to be opened anew).
    std::function<void(bool driverChanged)> audioSettingsChanged;

    // Shows the status window, hides the screen that asked, connects when the
    // request needs it, sends one request and returns; the answer comes later
    // as packets. It yields while connecting and sending, so a cancel of the
    // status window, packets and clicks run inside it. If afterwards the
    // status window still shows and the link is down, the main menu comes
    // back with the server-down message.
    void RunMenuAction(int action);
    QString ServerDownMessage() const;

    // Screen events, one per clickable label.
    void OnMainMenuLogin();
    void OnMainMenuNewAccount();
    void OnMainMenuDeleteAccount();
    void OnMainMenuCredits();
    // Opens the settings dialog over the main menu; OK applies it, the
    // server for the next log-in included.
    void OnMainMenuOptions();
    // The settings dialog while it is open.
    SettingsDialog* OptionsDialog() const;
    void OnMainMenuExit();
    void OnLoginConnect();
    void OnLoginCancel();
    void OnNewAccountConnect();
    void OnNewAccountCancel();
    void OnDeleteAccountConfirm();
    void OnDeleteAccountCancel();
    void OnCreditsCancel();
    void OnUseCharacter();
    void OnNewCharacter();
    void OnDeleteCharacter();
    void OnCharsCancel();
    void OnClassPicked(int index);
    void OnAddChar();
    void OnNewCharCancel();
    // Esc or the close box of the status window.
    void OnStatusCancel();

    // The server's answers (the log-in handlers' hooks).
    void ShowAlert(const QString& text);
    void ShowCharacterList(const QStringList& lines);
    void ShowLoginAccepted();
    void ShowNewCharacterClasses();

    // The command-line log-in: presses "Login" and "Connect" by itself once
    // the event loop runs (the main menu must be showing by then), with the
    // name and password in the boxes.
    void StartAutoLogin(const QString& name, const QString& password);
    // Picks line n (1..3) of the first character list that arrives and
    // presses "Use Character".
    void SetAutoCharacter(int n) { autoCharacter_ = n; }

    // True from a log-in's sending until its answer, a cancel or the time-out.
    bool AwaitingLoginAnswer() const;

    // Shown when the server takes the connection but leaves the log-in
    // unanswered for the settings' time-out.
    inline static const QString LOGIN_TIMEOUT_MESSAGE =
        QStringLiteral("The server did not answer the log-in. Please try again later.");

private:
    void connectClicks();
    void afterCheck();
    void LoginAnswerOverdue();

    MenuWindows w_;
    GameState& state_;
    Link& link_;
    Senders& senders_;
    Prompter& prompter_;
    ClientSettings& settings_;
    // The account name of a log-in waiting for its character list.
    QString pendingLoginName_;
    int autoCharacter_ = 0;
    // Runs from the log-in's sending until any answer or a cancel.
    QTimer* loginAnswer_ = nullptr;
    QPointer<SettingsDialog> options_;
};

} // namespace tolvar
