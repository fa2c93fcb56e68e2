#pragma once

#include "ClientSettings.h"

#include <QDialog>
#include <QList>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;

namespace tolvar {

class Prompter;

// The one settings dialog, frmOptions: the server list, music and its
// volume, the audio driver, the display scale and whether the account name
// is remembered. It edits a copy; OK writes it to the settings, Cancel
// leaves them as they were.
//
// A server is edited in the boxes under the list: picking a row fills
// them, "Add" appends what they hold, "Change" replaces the picked row with
// it. The local server, the first row, can be used but neither changed nor
// removed; it is plain, since loopback traffic never leaves the machine.
// A new entry is secure (TLS) unless the box is cleared, and a certificate
// trusted on first use can be forgotten here.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // audioDrivers: the names the synth library offers.
    SettingsDialog(ClientSettings& settings, const QStringList& audioDrivers, Prompter& prompter,
                   QWidget* parent = nullptr);

    QListWidget* lstServers = nullptr;
    QLineEdit* txtServerName = nullptr;
    QLineEdit* txtServerHost = nullptr;
    QSpinBox* txtServerPort = nullptr;
    QCheckBox* chkSecure = nullptr;
    QPushButton* cmdForget = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdChange = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdUse = nullptr;
    // Which server log-ins go to.
    QLabel* lblCurrent = nullptr;
    QCheckBox* chkMusic = nullptr;
    QSlider* scrlVolume = nullptr;
    QLabel* lblVolume = nullptr;
    QComboBox* cmbDriver = nullptr;
    QComboBox* cmbScale = nullptr;
    // The factor this run shows, and where it came from.
    QLabel* lblScaleInUse = nullptr;
    QCheckBox* chkRememberName = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    const QList<ServerEntry>& servers() const { return servers_; }
    int currentServer() const { return current_; }

    void OnAdd();
    void OnChange();
    void OnRemove();
    void OnUse();
    // The server this run's log-ins go to (the link's address): when it is
    // not the chosen row (--server), "Log-ins go to" names it until another
    // row is used.
    void ShowServerInUse(const ServerEntry& inUse);
    // Forgets the trusted certificate of the picked server (on OK).
    void OnForget();

    // The words under the scale: a new factor needs a new start.
    inline static const QString SCALE_NOTE =
        QStringLiteral("A new scale takes effect the next time Tolvar starts.");
    inline static const QString LIST_FULL =
        QStringLiteral("The server list is full: remove a server first.");

protected:
    void accept() override;

private:
    void ShowServers();
    void OnServerPicked(int row);
    void OnHostEdited();
    bool HasTrustedCertificate(int row) const;
    // The boxes' server when it is usable; else says why and gives nothing.
    std::optional<ServerEntry> EnteredServer();

    ClientSettings& settings_;
    Prompter& prompter_;
    QList<ServerEntry> servers_;
    int current_ = 0;
    int currentAtOpen_ = 0;
    std::optional<ServerEntry> serverInUse_;
    QList<ServerEntry> forgotten_; // their certificates, on OK
};

} // namespace tolvar
