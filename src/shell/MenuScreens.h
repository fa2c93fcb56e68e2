#pragma once

#include "ShellWindow.h"

#include <functional>

class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QVBoxLayout;

namespace tolvar {

class ClickLabel;

// The menu windows the player moves through before the game. Each holds its
// controls under their form names; what a click does is wired by MenuFlow.
// All share one size and look; none has a close box.
class MenuWindow : public ShellWindow {
    Q_OBJECT
public:
    static constexpr int WIDTH = 501;
    static constexpr int HEIGHT = 301;

    // The window's title label ("Main Menu", "Login", ...).
    QLabel* lblTitle = nullptr;

protected:
    MenuWindow(const QString& objectName, const QString& title, const QString& dataDir,
               QWidget* parent);
    // Parts of the window, in the order they are laid out.
    QLabel* addHint(const QString& text);
    // A short line under the boxes saying what they need (lblNeeds): the
    // screen refuses too-short entries without a word.
    QLabel* addNeeds(const QString& text);
    QLineEdit* addTextBox(const QString& caption, const QString& objectName, bool password);
    ClickLabel* addAction(const QString& text, const QString& objectName);
    // Starts the row of clickable labels at the bottom.
    void finishLayout();
    // A screen that asks for a name and a password puts the caret in the
    // password box when the name is filled in, so that a password typed at
    // once never lands in plain text beside the name.
    void showEvent(QShowEvent* event) override;

    QVBoxLayout* body_ = nullptr;
    // The screen's own controls, on a dark panel so they read over the picture.
    QVBoxLayout* panel_ = nullptr;
    QFormLayout* form_ = nullptr;
    QHBoxLayout* actions_ = nullptr;

private:
    // The first name box and the first password box the screen has.
    QLineEdit* nameBox_ = nullptr;
    QLineEdit* passwordBox_ = nullptr;
};

class MainMenuWindow : public MenuWindow {
    Q_OBJECT
public:
    explicit MainMenuWindow(const QString& dataDir, QWidget* parent = nullptr);
    ClickLabel* lblLogin = nullptr;
    ClickLabel* lblNewAccount = nullptr;
    ClickLabel* lblDeleteAccount = nullptr;
    ClickLabel* lblCredits = nullptr;
    ClickLabel* lblOptions = nullptr;
    ClickLabel* lblExit = nullptr;
    // The rest of the load event (display, music): set by the client.
    std::function<void()> onLoad;

protected:
    void OnLoad() override;
};

class LoginWindow : public MenuWindow {
    Q_OBJECT
public:
    explicit LoginWindow(const QString& dataDir, QWidget* parent = nullptr);
    QLineEdit* txtName = nullptr;
    QLineEdit* txtPassword = nullptr;
    ClickLabel* lblConnect = nullptr;
    QLabel* lblNeeds = nullptr;
    ClickLabel* lblCancel = nullptr;
    // The name the box starts with each time the window loads.
    std::function<QString()> rememberedName;

protected:
    void OnLoad() override;
};

class NewAccountWindow : public MenuWindow {
    Q_OBJECT
public:
    explicit NewAccountWindow(const QString& dataDir, QWidget* parent = nullptr);
    QLineEdit* txtName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtRetype = nullptr;
    ClickLabel* lblConnect = nullptr;
    QLabel* lblNeeds = nullptr;
    ClickLabel* lblCancel = nullptr;

protected:
    void OnLoad() override;
};

class DeleteAccountWindow : public MenuWindow {
    Q_OBJECT
public:
    explicit DeleteAccountWindow(const QString& dataDir, QWidget* parent = nullptr);
    QLineEdit* txtName = nullptr;
    QLineEdit* txtPassword = nullptr;
    ClickLabel* lblConfirm = nullptr;
    QLabel* lblNeeds = nullptr;
    ClickLabel* lblCancel = nullptr;

protected:
    void OnLoad() override;
};

// The people and the address shown on the credits screen.
struct CreditsText {
    QString Website;
    QString Owner;
    QString Developer;
    QString OriginalEngineDeveloper;
};

class CreditsWindow : public MenuWindow {
    Q_OBJECT
public:
    CreditsWindow(const QString& dataDir, const CreditsText& credits, QWidget* parent = nullptr);
    QLabel* lblWebsite = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblOwner = nullptr;
    QLabel* lblDeveloper = nullptr;
    QLabel* lblOriginalDeveloper = nullptr;
    ClickLabel* lblCancel = nullptr;
};

class CharsWindow : public MenuWindow {
    Q_OBJECT
public:
    explicit CharsWindow(const QString& dataDir, QWidget* parent = nullptr);
    QListWidget* lstChars = nullptr;
    ClickLabel* lblUseCharacter = nullptr;
    ClickLabel* lblNewCharacter = nullptr;
    ClickLabel* lblDeleteCharacter = nullptr;
    ClickLabel* lblCancel = nullptr;
};

class NewCharWindow : public MenuWindow {
    Q_OBJECT
public:
    explicit NewCharWindow(const QString& dataDir, QWidget* parent = nullptr);
    QLineEdit* txtName = nullptr;
    QComboBox* cmbClass = nullptr;
    // The sex choice is there but hidden, with male selected.
    QLabel* lblSex = nullptr;
    QRadioButton* optMale = nullptr;
    QRadioButton* optFemale = nullptr;
    QLabel* lblMale = nullptr;
    QLabel* lblFemale = nullptr;
    QLabel* lblHP = nullptr;
    QLabel* lblMP = nullptr;
    QLabel* lblSP = nullptr;
    QLabel* lblStrength = nullptr;
    QLabel* lblDefense = nullptr;
    QLabel* lblSpeed = nullptr;
    QLabel* lblMagic = nullptr;
    ClickLabel* lblAddChar = nullptr;
    QLabel* lblNeeds = nullptr;
    ClickLabel* lblCancel = nullptr;
};

} // namespace tolvar
