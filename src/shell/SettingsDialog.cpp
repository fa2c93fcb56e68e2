/*
 * Builds the options window from the stored settings and holds the user's edits until OK. The
 * server part works on servers_ and on current_, a row number into it: Add, Change, Remove and Use
 * alter these and call ShowServers, which rebuilds the list and ends in OnServerPicked to refill
 * the boxes and set the buttons. Row 0 stays the local server, because additions go to the end and
 * removal refuses that row. Certificates to forget wait in forgotten_. The music, display and name
 * controls keep their own values until accept() reads them and writes everything out.
 */
#include "SettingsDialog.h"

#include "DisplayScale.h"
#include "audio/SoundDriverSetting.h"
#include "data/Ports.h"
#include "net/Link.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tolvar {

namespace {

// Push buttons inside a QDialog are auto-default unless told otherwise, and Enter typed in a text
// box could then press one of them; these must react to a deliberate click.
QPushButton* MakeButton(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QString Describe(const ServerEntry& s) {
    const QString address = (s.Secure ? QStringLiteral("tls://") : QString()) + s.Host +
                            QLatin1Char(':') + QString::number(s.Port);
    if (s.Name.isEmpty())
        return address;
    // Both values go in with one arg() call, so a "%2" inside a server's name stays as typed.
    // Chained calls would replace it with the address.
    return QStringLiteral("%1 (%2)").arg(s.Name, address);
}

// The TLS port servers listen on unless told otherwise.
constexpr int DEFAULT_TLS_PORT = 9410;

} // namespace

// currentAtOpen_ copies current_, which works because the class declares current_ first and
// members are initialised in that order.
SettingsDialog::SettingsDialog(ClientSettings& settings, const QStringList& audioDrivers,
                               Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      settings_(settings), prompter_(prompter), servers_(settings.Servers()),
      current_(settings.CurrentServer()), currentAtOpen_(current_) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(ApplicationTitle() + QStringLiteral(" Options"));
    auto* top = new QVBoxLayout(this);
    // The window follows its contents' size hint, so it adapts when the log-in line changes
    // length, and the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    auto* serverBox = new QGroupBox(QStringLiteral("Servers"), this);
    auto* serverGrid = new QGridLayout(serverBox);
    lstServers = new QListWidget(serverBox);
    lstServers->setObjectName(QStringLiteral("lstServers"));
    lstServers->setFixedSize(260, 5 * lstServers->fontMetrics().height() + 8);
    serverGrid->addWidget(lstServers, 0, 0, 3, 1);
    cmdUse = MakeButton(QStringLiteral("Use"), QStringLiteral("cmdUse"), serverBox);
    cmdRemove = MakeButton(QStringLiteral("Remove"), QStringLiteral("cmdRemove"), serverBox);
    cmdForget =
        MakeButton(QStringLiteral("Forget certificate"), QStringLiteral("cmdForget"), serverBox);
    serverGrid->addWidget(cmdUse, 0, 1);
    serverGrid->addWidget(cmdRemove, 1, 1);
    serverGrid->addWidget(cmdForget, 2, 1, Qt::AlignTop);
    auto* entryForm = new QFormLayout;
    txtServerName = new QLineEdit(serverBox);
    txtServerName->setObjectName(QStringLiteral("txtServerName"));
    txtServerName->setMaxLength(40);
    txtServerHost = new QLineEdit(serverBox);
    txtServerHost->setObjectName(QStringLiteral("txtServerHost"));
    txtServerHost->setMaxLength(255);
    txtServerPort = new QSpinBox(serverBox);
    txtServerPort->setObjectName(QStringLiteral("txtServerPort"));
    // This range is what lets EnteredServer narrow the value to 16 bits without loss.
    txtServerPort->setRange(1, 65535);
    txtServerPort->setValue(Link::DEFAULT_PORT);
    entryForm->addRow(QStringLiteral("Name"), txtServerName);
    entryForm->addRow(QStringLiteral("Host"), txtServerHost);
    entryForm->addRow(QStringLiteral("Port"), txtServerPort);
    chkSecure = new QCheckBox(QStringLiteral("Secure connection (TLS)"), serverBox);
    chkSecure->setObjectName(QStringLiteral("chkSecure"));
    chkSecure->setChecked(true);
    entryForm->addRow(chkSecure);
    serverGrid->addLayout(entryForm, 3, 0);
    auto* entryButtons = new QVBoxLayout;
    cmdAdd = MakeButton(QStringLiteral("Add"), QStringLiteral("cmdAdd"), serverBox);
    cmdChange = MakeButton(QStringLiteral("Change"), QStringLiteral("cmdChange"), serverBox);
    entryButtons->addWidget(cmdAdd);
    entryButtons->addWidget(cmdChange);
    entryButtons->addStretch(1);
    serverGrid->addLayout(entryButtons, 3, 1);
    lblCurrent = new QLabel(serverBox);
    lblCurrent->setObjectName(QStringLiteral("lblCurrent"));
    serverGrid->addWidget(lblCurrent, 4, 0, 1, 2);
    top->addWidget(serverBox);

    auto* musicBox = new QGroupBox(QStringLiteral("Music"), this);
    auto* musicForm = new QFormLayout(musicBox);
    chkMusic = new QCheckBox(QStringLiteral("Play music"), musicBox);
    chkMusic->setObjectName(QStringLiteral("chkMusic"));
    chkMusic->setChecked(settings.MusicOn());
    musicForm->addRow(chkMusic);
    scrlVolume = new QSlider(Qt::Horizontal, musicBox);
    scrlVolume->setObjectName(QStringLiteral("scrlVolume"));
    scrlVolume->setRange(0, 100);
    scrlVolume->setPageStep(10);
    lblVolume = new QLabel(musicBox);
    lblVolume->setObjectName(QStringLiteral("lblVolume"));
    // Room for the widest text, so the slider beside it keeps its length while the digits change.
    lblVolume->setMinimumWidth(lblVolume->fontMetrics().horizontalAdvance(QStringLiteral("100 %")));
    connect(scrlVolume, &QSlider::valueChanged, lblVolume,
            [this](int v) { lblVolume->setText(QStringLiteral("%1 %").arg(v)); });
    scrlVolume->setValue(settings.MusicVolume());
    // A slider starts at 0 and signals only a change, so a stored volume of 0 would leave the
    // label blank without this line. Reading the slider instead of the setting shows the value
    // after clamping to 0..100.
    lblVolume->setText(QStringLiteral("%1 %").arg(scrlVolume->value()));
    auto* volumeRow = new QHBoxLayout;
    volumeRow->addWidget(scrlVolume, 1);
    volumeRow->addWidget(lblVolume);
    musicForm->addRow(QStringLiteral("Volume"), volumeRow);
    connect(chkMusic, &QCheckBox::toggled, scrlVolume, &QWidget::setEnabled);
    // The box got its state before the connection above was made, so the slider's first state has
    // to be set by hand.
    scrlVolume->setEnabled(chkMusic->isChecked());
    cmbDriver = new QComboBox(musicBox);
    cmbDriver->setObjectName(QStringLiteral("cmbDriver"));
    cmbDriver->addItem(QStringLiteral("Automatic"), QString());
    const QString silent = QLatin1String(SILENT_SOUND_DRIVER);
    // The row's data is the plain driver name that gets saved; the "(no sound)" note is for show.
    // The loop below skips the same name from the library, in whatever case, so that it is not
    // listed twice.
    cmbDriver->addItem(silent + QStringLiteral(" (no sound)"), silent);
    for (const QString& name : audioDrivers)
        if (name.compare(silent, Qt::CaseInsensitive) != 0)
            cmbDriver->addItem(name, name);
    // A name the library does not list is kept, not silently replaced.
    const QString driver = settings.AudioDriver();
    // MatchFixedString ignores case, so a stored name that differs only in case picks the listed
    // row, and OK then saves the listed spelling.
    int driverRow = cmbDriver->findData(driver, Qt::UserRole, Qt::MatchFixedString);
    if (driverRow < 0) {
        cmbDriver->addItem(driver, driver);
        driverRow = cmbDriver->count() - 1;
    }
    cmbDriver->setCurrentIndex(driverRow);
    musicForm->addRow(QStringLiteral("Audio driver"), cmbDriver);
    top->addWidget(musicBox);

    auto* displayBox = new QGroupBox(QStringLiteral("Display"), this);
    auto* displayForm = new QFormLayout(displayBox);
    cmbScale = new QComboBox(displayBox);
    cmbScale->setObjectName(QStringLiteral("cmbScale"));
    cmbScale->addItem(QStringLiteral("Fit the screen"), 0);
    for (int f = MIN_SCALE; f <= MAX_SCALE; ++f)
        cmbScale->addItem(QStringLiteral("%1x").arg(f), f);
    // findData gives -1 for a stored factor that is not in the list; max() turns that into row 0,
    // "Fit the screen".
    cmbScale->setCurrentIndex(std::max(0, cmbScale->findData(settings.Scale())));
    displayForm->addRow(QStringLiteral("Scale"), cmbScale);
    auto* scaleNote = new QLabel(SCALE_NOTE, displayBox);
    scaleNote->setObjectName(QStringLiteral("lblScaleNote"));
    displayForm->addRow(scaleNote);
    lblScaleInUse = new QLabel(
        QStringLiteral("In use now: ") + DescribeScaleInUse(CurrentScaleInUse()), displayBox);
    lblScaleInUse->setObjectName(QStringLiteral("lblScaleInUse"));
    displayForm->addRow(lblScaleInUse);
    top->addWidget(displayBox);

    chkRememberName = new QCheckBox(QStringLiteral("Remember the account name"), this);
    chkRememberName->setObjectName(QStringLiteral("chkRememberName"));
    chkRememberName->setChecked(settings.RememberName());
    top->addWidget(chkRememberName);

    auto* buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &SettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SettingsDialog::reject);
    top->addWidget(buttons);

    connect(lstServers, &QListWidget::currentRowChanged, this, &SettingsDialog::OnServerPicked);
    connect(cmdAdd, &QPushButton::clicked, this, &SettingsDialog::OnAdd);
    connect(cmdChange, &QPushButton::clicked, this, &SettingsDialog::OnChange);
    connect(cmdRemove, &QPushButton::clicked, this, &SettingsDialog::OnRemove);
    connect(cmdUse, &QPushButton::clicked, this, &SettingsDialog::OnUse);
    connect(cmdForget, &QPushButton::clicked, this, &SettingsDialog::OnForget);
    // textEdited fires for the user's typing but not for setText, so filling the boxes from a
    // picked row does not count as an edit.
    connect(txtServerHost, &QLineEdit::textEdited, this, &SettingsDialog::OnHostEdited);
    ShowServers();
    // The new list has no current row, so ShowServers leaves none picked. This call picks the
    // server in use and, through currentRowChanged, fills the boxes; it needs the connection made
    // above.
    lstServers->setCurrentRow(current_);
}

// Rebuilds the list from servers_ and keeps the picked row. Callers must have current_ valid for
// servers_ before the call, since it is used as an index here.
void SettingsDialog::ShowServers() {
    const int row = lstServers->currentRow();
    // Clearing and refilling would otherwise report passing rows to OnServerPicked and overwrite
    // the boxes. The final setCurrentRow is silenced as well, hence the direct call at the end.
    const QSignalBlocker quiet(lstServers);
    lstServers->clear();
    for (qsizetype i = 0; i < servers_.size(); ++i) {
        auto* item = new QListWidgetItem(Describe(servers_[i]), lstServers);
        if (i == current_) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
    }
    // After the last of four rows is removed, row 3 becomes row 2. With no row picked, -1 stays
    // -1.
    lstServers->setCurrentRow(std::min<int>(row, lstServers->count() - 1));
    // A server given on the command line holds until another row is used.
    const bool given = serverInUse_ && current_ == currentAtOpen_;
    lblCurrent->setText(QStringLiteral("Log-ins go to: ") +
                        (given ? Describe(*serverInUse_) + QStringLiteral(", given with --server")
                               : Describe(servers_[current_])));
    OnServerPicked(lstServers->currentRow());
}

// Looks up the row that was current at opening, so call it before the list is edited. An address
// equal to that row's clears serverInUse_, and the line then names the row itself; the server's
// name plays no part in the comparison.
void SettingsDialog::ShowServerInUse(const ServerEntry& inUse) {
    serverInUse_.reset();
    const ServerEntry& chosen = servers_[currentAtOpen_];
    if (inUse.Host != chosen.Host || inUse.Port != chosen.Port || inUse.Secure != chosen.Secure) {
        serverInUse_ = inUse;
        // A row of the list with the same address lends its name.
        for (const ServerEntry& s : servers_)
            if (s.Host == inUse.Host && s.Port == inUse.Port && s.Secure == inUse.Secure)
                serverInUse_->Name = s.Name;
    }
    ShowServers();
}

// Reached from the list's signal and from the end of ShowServers. Row -1 means nothing is picked:
// the four buttons go grey and the boxes keep their text.
void SettingsDialog::OnServerPicked(int row) {
    // The local server stays as it is.
    const bool own = row > 0;
    cmdChange->setEnabled(own);
    cmdRemove->setEnabled(own);
    cmdUse->setEnabled(row >= 0 && row != current_);
    cmdForget->setEnabled(HasTrustedCertificate(row));
    if (row < 0)
        return;
    txtServerName->setText(servers_[row].Name);
    txtServerHost->setText(servers_[row].Host);
    txtServerPort->setValue(servers_[row].Port);
    chkSecure->setChecked(servers_[row].Secure);
}

// The local server's boxes are only where a new entry starts, and new
// entries are secure.
void SettingsDialog::OnHostEdited() {
    // With the local row picked and Secure clear, the first key typed in the host box ticks Secure
    // and moves the default port to 9410. The next key returns here because Secure is set, and a
    // port the user chose is kept.
    if (lstServers->currentRow() != 0 || chkSecure->isChecked())
        return;
    chkSecure->setChecked(true);
    if (txtServerPort->value() == Link::DEFAULT_PORT)
        txtServerPort->setValue(DEFAULT_TLS_PORT);
}

// The settings keep a fingerprint until OK, so the pending list is checked too. Trust goes by host
// and port alone: two rows with the same address share one certificate, and forgetting it for one
// does so for both.
bool SettingsDialog::HasTrustedCertificate(int row) const {
    if (row < 0 || row >= servers_.size())
        return false;
    const ServerEntry& s = servers_[row];
    const bool forgotten = std::any_of(forgotten_.begin(), forgotten_.end(), [&](const auto& f) {
        return f.Host == s.Host && f.Port == s.Port;
    });
    return !forgotten && !settings_.TrustedFingerprint(s.Host, s.Port).isEmpty();
}

void SettingsDialog::OnForget() {
    const int row = lstServers->currentRow();
    if (!HasTrustedCertificate(row))
        return;
    // A copy of the entry, so the request survives a later change or removal of the row.
    forgotten_.append(servers_[row]);
    cmdForget->setEnabled(false);
}

std::optional<ServerEntry> SettingsDialog::EnteredServer() {
    ServerEntry entry{txtServerName->text().trimmed(), txtServerHost->text().trimmed(),
                      static_cast<quint16>(txtServerPort->value()), chkSecure->isChecked()};
    // Done before the check, so that ServerProblem sees the name that would be stored.
    if (entry.Name.isEmpty())
        entry.Name = entry.Host;
    const QString problem = ClientSettings::ServerProblem(entry);
    if (!problem.isEmpty()) {
        prompter_.Inform(problem, ApplicationTitle());
        return std::nullopt;
    }
    return entry;
}

void SettingsDialog::OnAdd() {
    // servers_ includes the local server, which does not count towards the limit: the list may
    // hold MAX_SERVERS entries besides it.
    if (servers_.size() > ClientSettings::MAX_SERVERS) {
        prompter_.Inform(LIST_FULL, ApplicationTitle());
        return;
    }
    const std::optional<ServerEntry> entry = EnteredServer();
    if (!entry)
        return;
    servers_.append(*entry);
    ShowServers();
    // The new row exists in the widget only after ShowServers. Picking it refills the boxes with
    // the entry as stored, trimmed and named.
    lstServers->setCurrentRow(static_cast<int>(servers_.size() - 1));
}

void SettingsDialog::OnChange() {
    const int row = lstServers->currentRow();
    // Covers both no row (-1) and the local server (0). The greyed buttons do not suffice, because
    // these methods are public and can be called directly.
    if (row <= 0)
        return;
    const std::optional<ServerEntry> entry = EnteredServer();
    if (!entry)
        return;
    servers_[row] = *entry;
    ShowServers();
}

void SettingsDialog::OnRemove() {
    const int row = lstServers->currentRow();
    if (row <= 0)
        return;
    servers_.removeAt(row);
    // Keeps current_ on the same server. With current_ at 2, removing row 1 makes it 1, removing
    // row 2 falls back to the local server, and removing row 3 leaves it alone.
    if (current_ == row)
        current_ = 0;
    else if (current_ > row)
        --current_;
    ShowServers();
}

void SettingsDialog::OnUse() {
    const int row = lstServers->currentRow();
    // Unlike Change and Remove, this accepts row 0, as log-ins may go to the local server.
    if (row < 0)
        return;
    current_ = row;
    ShowServers();
}

// Runs on OK and is where the dialog writes to the settings. Sync comes before QDialog::accept, so
// the values are handed over before the dialog closes and reports its result.
void SettingsDialog::accept() {
    settings_.SetServers(servers_, current_);
    for (const ServerEntry& s : std::as_const(forgotten_))
        settings_.ForgetFingerprint(s.Host, s.Port);
    settings_.SetMusicOn(chkMusic->isChecked());
    settings_.SetMusicVolume(scrlVolume->value());
    settings_.SetAudioDriver(cmbDriver->currentData().toString());
    settings_.SetScale(cmbScale->currentData().toInt());
    settings_.SetRememberName(chkRememberName->isChecked());
    settings_.Sync();
    QDialog::accept();
}

} // namespace tolvar
