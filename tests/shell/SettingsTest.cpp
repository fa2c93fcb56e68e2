/*
 * Checks the client's settings at three levels: values read from an ini file, the settings dialog
 * on its own, and a whole client that uses what the dialog wrote. The reading tests write a file
 * as text, open it with QSettings and compare the result with a set of defaults in which only the
 * expected differences are changed. The dialog tests drive the real widgets and then look at the
 * settings or at the file's text. Each test has its own temporary directory, and a file written by
 * hand has to be complete before a QSettings is opened on it.
 */
#include "ClientFixture.h"

#include "audio/Music.h"
#include "shell/ClickLabel.h"
#include "shell/ClientSettings.h"
#include "shell/DebugWindow.h"
#include "shell/DisplayScale.h"
#include "shell/MenuScreens.h"
#include "shell/SettingsDialog.h"
#include "support/EventWait.h"
#include "support/WorldScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace tolvar {
// For the failure messages.
void PrintTo(const ServerEntry& s, std::ostream* os) {
    *os << s.Name.toStdString() << " " << s.Host.toStdString() << ":" << s.Port;
}
} // namespace tolvar

namespace tolvar::testing {
namespace {

// The entry that stands at index 0 of every server list, whatever the file holds. Its port is also
// the one an entry gets when the file names none.
const ServerEntry LOCAL{"Local server", "127.0.0.1", 9409};

// A failed ASSERT leaves only this helper, not the test that called it; the failure is recorded
// and the test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, so a comparison with the expected text fails and
// shows it.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything the settings give the client.
struct Values {
    // The defaults are what an empty file gives. Scale 0 stands for "fit the screen", and the
    // timeout is in milliseconds although the file gives seconds.
    int scale = 0;
    QList<ServerEntry> servers{LOCAL};
    int current = 0;
    bool musicOn = true;
    int volume = 100;
    QString driver;
    bool remember = true;
    QString lastName;
    int timeoutMs = 20000;
    // Compares every member, so a test that sets only what it expects to differ also checks that
    // all the rest kept its default.
    bool operator==(const Values&) const = default;
};

// The values fill the struct by position, so this order must follow that of its members.
Values Read(const ClientSettings& s) {
    return {s.Scale(),        s.Servers(),       s.CurrentServer(),
            s.MusicOn(),      s.MusicVolume(),   s.AudioDriver(),
            s.RememberName(), s.LastLoginName(), s.LoginAnswerTimeoutMs()};
}

// Lets the test library print a readable line when two of these differ.
std::ostream& operator<<(std::ostream& os, const Values& v) {
    os << "scale " << v.scale << ", current " << v.current << ", music " << v.musicOn << " "
       << v.volume << ", driver " << v.driver.toStdString() << ", remember " << v.remember << " "
       << v.lastName.toStdString() << ", timeout " << v.timeoutMs << ", servers";
    for (const ServerEntry& s : v.servers)
        os << " [" << s.Name.toStdString() << " " << s.Host.toStdString() << ":" << s.Port << "]";
    return os;
}

class SettingsFile : public ::testing::Test {
protected:
    QString Path() const { return dir.filePath("settings.ini"); }
    QTemporaryDir dir;
};

TEST_F(SettingsFile, UsableValuesAreReadWithoutANote) {
    // A QSettings array: the entries are numbered from 1 and "size" gives their count. The
    // backslash is how the ini format writes the "/" of a key.
    WriteFile(Path(), "[display]\nscale=3\n"
                      "[login]\nanswerTimeout=7.5\nname=alice\nremember=false\n"
                      "[music]\non=false\nvolume=40\n"
                      "[audio]\ndriver=pulseaudio\n"
                      "[server]\ncurrent=2\n"
                      "[servers]\n1\\name=Home\n1\\host=192.168.1.5\n1\\port=9500\n"
                      "2\\host=localhost\n2\\secure=true\nsize=2\n");
    QSettings store(Path(), QSettings::IniFormat);
    const ClientSettings s(store);
    Values want;
    want.scale = 3;
    // The second entry of the file has no name and no port. Its host becomes the name, and the
    // port is 9409 even though the entry is secure.
    want.servers = {LOCAL, {"Home", "192.168.1.5", 9500}, {"localhost", "localhost", 9409, true}};
    // Counts the local server as 0, so 2 is the second entry of the file.
    want.current = 2;
    want.musicOn = false;
    want.volume = 40;
    want.driver = "pulseaudio";
    // The file does hold the name "alice", but with remember off the last name is expected to read
    // as empty.
    want.remember = false;
    // 7.5 seconds in the file.
    want.timeoutMs = 7500;
    EXPECT_EQ(Read(s), want);
    EXPECT_EQ(s.CurrentServerEntry(), want.servers[2]);
    EXPECT_EQ(s.CheckValues(), QStringList());
}

// Each bad value is passed over with one note naming it; whatever else the
// file holds still counts.
TEST_F(SettingsFile, EachBadValueIsIgnoredWithANote) {
    // In the row that drops the file's entry 1, Home is entry 2 and moves up to index 1 here. Its
    // "current=1" still means the dropped entry, so the local server is used and not Home.
    const QList<ServerEntry> withHome{LOCAL, {"Home", "10.0.0.2", 9409}};
    // A note is given in full or only in part, since it is searched for inside the real one.
    // QSettings splits an unquoted "1,2" into a list, yet the note has to quote it whole. With
    // "size=100000" only one entry exists, and the other numbers read bring no notes of their own.
    const struct Row {
        const char* file;
        QStringList notes;
        QList<ServerEntry> servers{LOCAL};
        QString lastName{};
    } rows[] = {
        {
            "[display]\nscale=0\n",
            {"settings: display/scale = \"0\" is not a whole number from 1 to 4; the scale that "
             "fits "
             "the screen is used."},
        },
        {"[display]\nscale=5\n", {"display/scale = \"5\""}},
        {"[display]\nscale=big\n", {"display/scale = \"big\""}},
        {"[display]\nscale=1,2\n", {"display/scale = \"1,2\""}},
        {
            "[servers]\n1\\host=10.0.0.2\n1\\port=99999\nsize=1\n",
            {"settings: servers/1/port = \"99999\" is not a whole number from 1 to 65535; the "
             "entry "
             "is left out."},
        },
        {"[servers]\n1\\host=10.0.0.2\n1\\port=0\nsize=1\n", {"servers/1/port = \"0\""}},
        {
            "[servers]\n1\\host=10.0.0.2\n1\\port=ninety\nsize=1\n",
            {"servers/1/port = \"ninety\""},
        },
        {
            "[servers]\n1\\host=game_server.example.org\n1\\port=9000\nsize=1\n",
            {"settings: servers/1/host = \"game_server.example.org\" does not appear as a valid IP "
             "address; "
             "the entry is left out."},
        },
        {"[servers]\n1\\host=300.1.2.3\nsize=1\n", {"servers/1/host = \"300.1.2.3\""}},
        {"[servers]\n1\\name=No host\nsize=1\n", {"servers/1/host = \"\""}},
        // Read as plain, a secure entry would send its password in clear.
        {
            "[servers]\n1\\host=10.0.0.2\n1\\secure=perhaps\nsize=1\n",
            {"settings: servers/1/secure = \"perhaps\" is not true or false; the entry is left "
             "out."},
        },
        // An entry left out never sends a log-in to its neighbour.
        {"[server]\ncurrent=1\n[servers]\n1\\host=1.2.3\n2\\name=Home\n2\\host=10.0.0.2\nsize=2\n",
         {"servers/1/host = \"1.2.3\"",
          "settings: server/current = \"1\" is not a usable entry of the server list; the local "
          "server is used."},
         withHome},
        {"[server]\ncurrent=5\n[servers]\n1\\name=Home\n1\\host=10.0.0.2\nsize=1\n",
         {"server/current = \"5\""},
         withHome},
        {"[server]\ncurrent=-1\n", {"server/current = \"-1\""}},
        {"[servers]\n1\\name=Home\n1\\host=10.0.0.2\nsize=100000\n",
         {"settings: servers/size = \"100000\" is not a whole number from 0 to 32; the first 32 "
          "entries are read."},
         withHome},
        {"[music]\nvolume=101\n", {"music/volume = \"101\""}},
        {"[music]\nvolume=-1\n", {"music/volume = \"-1\""}},
        {
            "[music]\nvolume=loud\n",
            {"settings: music/volume = \"loud\" is not a whole number from 0 to 100; 100 is used."},
        },
        {
            "[music]\non=maybe\n",
            {"settings: music/on = \"maybe\" is not true or false; music plays."},
        },
        {"[login]\nremember=perhaps\nname=alice\n",
         {"login/remember = \"perhaps\""},
         {LOCAL},
         "alice"},
        {"[login]\nanswerTimeout=0\n", {"login/answerTimeout = \"0\""}},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // A file of its own: QSettings keeps what it read of a path.
        const QString path = dir.filePath(QStringLiteral("row%1.ini").arg(++n));
        WriteFile(path, row.file);
        QSettings store(path, QSettings::IniFormat);
        const ClientSettings s(store);
        // Only the servers and the name vary by row. The other values stay at their defaults,
        // which means that each bad value falls back to its default and that current is 0
        // throughout.
        Values want;
        want.servers = row.servers;
        want.lastName = row.lastName;
        EXPECT_EQ(Read(s), want);
        const QStringList notes = s.CheckValues();
        // Has to stop here on a difference, because the loop below uses the same index in both
        // lists.
        ASSERT_EQ(notes.size(), row.notes.size()) << notes.join('\n').toStdString();
        for (qsizetype i = 0; i < notes.size(); ++i)
            EXPECT_TRUE(notes[i].contains(row.notes[i])) << notes[i].toStdString();
    }
}

TEST_F(SettingsFile, ForgettingTheNameDropsTheOneKept) {
    QSettings store(Path(), QSettings::IniFormat);
    ClientSettings s(store);
    s.SetLastLoginName("alice");
    EXPECT_EQ(s.LastLoginName(), "alice");
    // Deletes the stored name at once, and does more than hide it: turning the setting on again
    // below does not bring it back.
    s.SetRememberName(false);
    EXPECT_EQ(s.LastLoginName(), "");
    // Ignored while remembering is off.
    s.SetLastLoginName("bob");
    s.SetRememberName(true);
    EXPECT_EQ(s.LastLoginName(), "");
    // QSettings writes to disk later by itself; the file is read directly below, so the write is
    // forced. No name key may be left in it.
    s.Sync();
    EXPECT_EQ(ReadFile(Path()), "[login]\nremember=true\n");
}

// The dialog alone, over a settings file of its own.
class SettingsDialogTest : public SettingsFile {
protected:
    // Built from the bottom up: the settings wrap the store, and the dialog works on the settings.
    void SetUp() override {
        store = std::make_unique<QSettings>(Path(), QSettings::IniFormat);
        settings = std::make_unique<ClientSettings>(*store);
        Open();
    }
    void Open() {
        // The driver names are given here, so the test does not depend on the sound system of the
        // machine. The old dialog is destroyed by the assignment, so a reference taken before a
        // call of Open must not be used after it.
        dialog = std::make_unique<SettingsDialog>(*settings, QStringList{"alsa", "jack", "none"},
                                                  prompter);
        dialog->show();
    }
    void Enter(const QString& name, const QString& host, int port) {
        dialog->txtServerName->setText(name);
        dialog->txtServerHost->setText(host);
        dialog->txtServerPort->setValue(port);
    }
    // An asterisk marks the row in bold, which is the server in use.
    QStringList Rows() const {
        QStringList rows;
        for (int i = 0; i < dialog->lstServers->count(); ++i)
            rows << (dialog->lstServers->item(i)->font().bold() ? "*" : "") +
                        dialog->lstServers->item(i)->text();
        return rows;
    }

    // Destroyed in reverse order, so the dialog goes before the prompter, the settings and the
    // store it depends on.
    std::unique_ptr<QSettings> store;
    std::unique_ptr<ClientSettings> settings;
    TestPrompter prompter;
    std::unique_ptr<SettingsDialog> dialog;
};

TEST_F(SettingsDialogTest, AddChangeRemoveAndUse) {
    SettingsDialog& d = *dialog;
    EXPECT_EQ(Rows(), QStringList{"*Local server (127.0.0.1:9409)"});
    // The local server can be used, never changed or removed.
    EXPECT_FALSE(d.cmdChange->isEnabled());
    EXPECT_FALSE(d.cmdRemove->isEnabled());

    // The steps build on each other: each starts from the list the one before left behind, so they
    // cannot be reordered or run alone. The button is a pointer to a member, looked up in the open
    // dialog when the step runs.
    const struct Step {
        const char* what;
        const char* name;
        const char* host;
        int port;
        QPushButton* SettingsDialog::*button;
        int row; // picked before the click; -1 leaves the pick as it is
        QStringList rows;
        const char* box;
    } steps[] = {
        {"a host that is no address",
         "Far",
         "300.1.2.3",
         9409,
         &SettingsDialog::cmdAdd,
         -1,
         {"*Local server (127.0.0.1:9409)"},
         "300.1.2.3 does not appear as a valid IP address!"},
        {"a name and address",
         "Home",
         "192.168.1.5",
         9500,
         &SettingsDialog::cmdAdd,
         -1,
         {"*Local server (127.0.0.1:9409)", "Home (192.168.1.5:9500)"},
         nullptr},
        {"no name: the host names it",
         "",
         " 10.0.0.7 ",
         9409,
         &SettingsDialog::cmdAdd,
         -1,
         {"*Local server (127.0.0.1:9409)", "Home (192.168.1.5:9500)", "10.0.0.7 (10.0.0.7:9409)"},
         nullptr},
        {"changed",
         "Home",
         "localhost",
         9600,
         &SettingsDialog::cmdChange,
         1,
         {"*Local server (127.0.0.1:9409)", "Home (localhost:9600)", "10.0.0.7 (10.0.0.7:9409)"},
         nullptr},
        {"changed to no address",
         "Home",
         "1.2.3",
         9600,
         &SettingsDialog::cmdChange,
         1,
         {"*Local server (127.0.0.1:9409)", "Home (localhost:9600)", "10.0.0.7 (10.0.0.7:9409)"},
         "1.2.3 does not appear as a valid IP address!"},
        {"used",
         "",
         "",
         1,
         &SettingsDialog::cmdUse,
         2,
         {"Local server (127.0.0.1:9409)", "Home (localhost:9600)", "*10.0.0.7 (10.0.0.7:9409)"},
         nullptr},
        {"removed above the one in use",
         "",
         "",
         1,
         &SettingsDialog::cmdRemove,
         1,
         {"Local server (127.0.0.1:9409)", "*10.0.0.7 (10.0.0.7:9409)"},
         nullptr},
        {"the one in use removed",
         "",
         "",
         1,
         &SettingsDialog::cmdRemove,
         1,
         {"*Local server (127.0.0.1:9409)"},
         nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Leaves only the boxes of this step to compare.
        prompter.boxes.clear();
        // The row is picked before the fields are filled, so that the click works on the text
        // Enter wrote.
        if (s.row >= 0)
            d.lstServers->setCurrentRow(s.row);
        // Steps that only use or remove a row leave both texts empty and skip the typing; their
        // port of 1 is never entered.
        if (s.host[0] || s.name[0])
            Enter(s.name, s.host, s.port);
        QPushButton* button = d.*(s.button);
        // A click on a disabled button does nothing, and would show up only as a puzzling
        // difference in the rows.
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(Rows(), s.rows);
        EXPECT_EQ(prompter.texts(), s.box ? QStringList{s.box} : QStringList());
    }
    // Cancel keeps the file as it was.
    QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    // The dialog has shown several changed lists by now, but the settings were never touched: its
    // edits reach them only through OK.
    EXPECT_EQ(settings->Servers(), QList<ServerEntry>{LOCAL});
}

TEST_F(SettingsDialogTest, NewEntriesAreSecureAndATrustedCertificateCanBeForgotten) {
    SettingsDialog& d = *dialog;
    // The local server is plain; another host typed over it starts a secure
    // entry on the TLS port.
    EXPECT_FALSE(d.chkSecure->isChecked());
    EXPECT_FALSE(d.cmdForget->isEnabled());
    d.txtServerName->setText("Guild");
    // Without the selection the keys would be added to the local server's address.
    d.txtServerHost->selectAll();
    // Typed and not set, because only keys make QLineEdit report an edit by the user. The other
    // tests set the host from code, and their entries stay plain.
    QTest::keyClicks(d.txtServerHost, "10.0.0.7");
    EXPECT_TRUE(d.chkSecure->isChecked());
    EXPECT_EQ(d.txtServerPort->value(), 9410);
    QTest::mouseClick(d.cmdAdd, Qt::LeftButton);
    EXPECT_EQ(Rows(),
              (QStringList{"*Local server (127.0.0.1:9409)", "Guild (tls://10.0.0.7:9410)"}));
    // An own entry may be made plain.
    d.chkSecure->setChecked(false);
    // No row is picked here: Add left the new entry as the current one, and Change works on that.
    QTest::mouseClick(d.cmdChange, Qt::LeftButton);
    EXPECT_EQ(Rows().value(1), "Guild (10.0.0.7:9410)");
    d.chkSecure->setChecked(true);
    QTest::mouseClick(d.cmdChange, Qt::LeftButton);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    EXPECT_EQ(settings->Servers().value(1), (ServerEntry{"Guild", "10.0.0.7", 9410, true}));

    // Stored under the same host and port as the entry, which is what makes the Forget button
    // available for it.
    settings->SetTrustedFingerprint("10.0.0.7", 9410, "AB:CD");
    // Cancel has to come first: it leaves the fingerprint in place for the second pass. After OK
    // there would be nothing left to forget, and the button would be disabled.
    for (const bool ok : {false, true}) {
        Open();
        dialog->lstServers->setCurrentRow(1);
        ASSERT_TRUE(dialog->cmdForget->isEnabled());
        QTest::mouseClick(dialog->cmdForget, Qt::LeftButton);
        // The entry already counts as forgotten inside the dialog, though the settings still hold
        // the fingerprint until OK.
        EXPECT_FALSE(dialog->cmdForget->isEnabled());
        QTest::mouseClick(ok ? dialog->cmdOK : dialog->cmdCancel, Qt::LeftButton);
        // Cancel keeps it, OK forgets it.
        EXPECT_EQ(settings->TrustedFingerprint("10.0.0.7", 9410), ok ? "" : "AB:CD");
    }
}

TEST_F(SettingsDialogTest, OKWritesEverySetting) {
    // Gives the cleared "remember" box something to delete: the file compared below has no name in
    // it. SetUp's dialog was opened before this, hence the second Open.
    settings->SetLastLoginName("alice");
    Open();
    SettingsDialog& d = *dialog;
    EXPECT_TRUE(d.chkMusic->isChecked());
    EXPECT_EQ(d.scrlVolume->value(), 100);
    EXPECT_EQ(d.cmbDriver->currentText(), "Automatic");
    EXPECT_EQ(d.cmbScale->currentText(), "Fit the screen");
    EXPECT_TRUE(d.chkRememberName->isChecked());
    // Looked up by its object name; findChild gives null if no label carries it.
    EXPECT_TRUE(d.findChild<QLabel*>("lblScaleNote")->isVisible());
    EXPECT_EQ(d.findChild<QLabel*>("lblScaleNote")->text(),
              "A new scale takes effect the next time Tolvar starts.");

    Enter("Home", "192.168.1.5", 9500);
    QTest::mouseClick(d.cmdAdd, Qt::LeftButton);
    // Works on the entry just added, which Add left picked.
    QTest::mouseClick(d.cmdUse, Qt::LeftButton);
    EXPECT_EQ(d.lblCurrent->text(), "Log-ins go to: Home (192.168.1.5:9500)");
    d.chkMusic->setChecked(false);
    EXPECT_FALSE(d.scrlVolume->isEnabled());
    // Disabling the slider only stops the user. The value is still taken and is written as
    // volume=30 with the music off.
    d.scrlVolume->setValue(30);
    EXPECT_EQ(d.lblVolume->text(), "30 %");
    d.cmbDriver->setCurrentText("none (no sound)");
    d.cmbScale->setCurrentText("2x");
    d.chkRememberName->setChecked(false);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    // Compares the whole file, so an extra key fails as well. It is read straight after the click,
    // so OK must have written it to disk by then. "current=1" and the array's entry 1 agree
    // because the local server takes index 0 and is not stored.
    EXPECT_EQ(ReadFile(Path()), "[audio]\ndriver=none\n\n"
                                "[display]\nscale=2\n\n"
                                "[login]\nremember=false\n\n"
                                "[music]\non=false\nvolume=30\n\n"
                                "[server]\ncurrent=1\n\n"
                                "[servers]\n1\\host=192.168.1.5\n1\\name=Home\n1\\port=9500\n"
                                "1\\secure=false\n"
                                "size=1\n");
    // Opened again, it shows what was kept.
    Open();
    EXPECT_FALSE(dialog->chkMusic->isChecked());
    EXPECT_EQ(dialog->scrlVolume->value(), 30);
    EXPECT_EQ(dialog->cmbDriver->currentText(), "none (no sound)");
    EXPECT_EQ(dialog->cmbScale->currentText(), "2x");
    EXPECT_FALSE(dialog->chkRememberName->isChecked());
    // The dialog opens with the server in use picked.
    EXPECT_EQ(dialog->lstServers->currentRow(), 1);
}

// The dialog from the main menu, in a whole client.
class SettingsFlow : public ClientFixture {
protected:
    const MenuWindows& w() { return client->windows(); }
    // May return null: a function with a result cannot use ASSERT, so the callers check the
    // pointer before they use it.
    SettingsDialog* OpenOptions() {
        Click(w().mainMenu->lblOptions);
        SettingsDialog* d = client->menus().OptionsDialog();
        EXPECT_NE(d, nullptr);
        EXPECT_TRUE(d && d->isVisible());
        return d;
    }
    // Waits until the menus have let go of the dialog. The pointer passed in must not be used
    // after this.
    void Ok(SettingsDialog* d) {
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        EXPECT_TRUE(
            tolvar::test::waitUntil([&] { return client->menus().OptionsDialog() == nullptr; }));
    }
};

TEST_F(SettingsFlow, TheChosenServerTakesTheNextLogIn) {
    // Set before the client starts. With no server stored yet, the saved choice is the local
    // server, as the two checks below show.
    options.UseSavedServer = true;
    options.ServerPort = 1; // not the one: only --server would bring it
    StartClient();
    EXPECT_EQ(client->link().Host(), "127.0.0.1");
    EXPECT_EQ(client->link().Port(), 9409);

    SettingsDialog* d = OpenOptions();
    ASSERT_NE(d, nullptr);
    d->txtServerName->setText("Peer");
    d->txtServerHost->setText("127.0.0.1");
    d->txtServerPort->setValue(peer.port());
    QTest::mouseClick(d->cmdAdd, Qt::LeftButton);
    QTest::mouseClick(d->cmdUse, Qt::LeftButton);
    Ok(d);
    EXPECT_EQ(VisibleWindows(), QStringList{"frmMainMenu"});

    Click(w().mainMenu->lblLogin);
    w().login->txtName->setText("ab");
    w().login->txtPassword->setText("cd");
    Click(w().login->lblConnect);
    // A log-in packet at the scripted peer proves that the link really moved there, and not just
    // the setting.
    EXPECT_TRUE(peer.waitForPacket([](const QByteArray& p) { return p.startsWith("4\x01"); }));

    // The next start goes there too; --server wins for its run.
    client.reset();
    MakeClient();
    StartClient();
    EXPECT_EQ(client->link().Port(), peer.port());
    client.reset();
    // The file still names the peer, but the port of 1 from the options now has to win.
    options.UseSavedServer = false;
    StartClient();
    EXPECT_EQ(client->link().Port(), 1);
}

// A server given on the command line holds while the dialog leaves the
// current entry alone, and gives way when another is chosen.
TEST_F(SettingsFlow, TheCommandLinesServerHoldsUntilAnotherIsChosen) {
    // Written as the plain keys of a QSettings array, before the client starts. The port is left
    // out, so this entry gets 9409.
    settings->setValue("servers/1/name", "Elsewhere");
    settings->setValue("servers/1/host", "10.9.9.9");
    settings->setValue("servers/size", 1);
    StartClient();
    SettingsDialog* d = OpenOptions();
    ASSERT_NE(d, nullptr);
    // Options names the server log-ins really go to.
    const QString given =
        QStringLiteral("Log-ins go to: 127.0.0.1:%1, given with --server").arg(peer.port());
    EXPECT_EQ(d->lblCurrent->text(), given);
    d->lstServers->setCurrentRow(1);
    QTest::mouseClick(d->cmdUse, Qt::LeftButton);
    EXPECT_EQ(d->lblCurrent->text(), "Log-ins go to: Elsewhere (10.9.9.9:9409)");
    // Back at the entry that was current when the dialog opened. Nothing has changed in effect, so
    // the command line's server stays in force after OK, although the Use button was pressed
    // twice.
    d->lstServers->setCurrentRow(0);
    QTest::mouseClick(d->cmdUse, Qt::LeftButton);
    EXPECT_EQ(d->lblCurrent->text(), given);
    d->chkMusic->setChecked(false);
    d->scrlVolume->setValue(25);
    Ok(d);
    EXPECT_EQ(client->link().Port(), peer.port());
    // The choices reach the music.
    EXPECT_FALSE(client->music().MusicOn());
    EXPECT_EQ(client->music().Volume(), 25);

    d = OpenOptions();
    ASSERT_NE(d, nullptr);
    d->lstServers->setCurrentRow(1);
    QTest::mouseClick(d->cmdUse, Qt::LeftButton);
    Ok(d);
    // The link takes the new server as soon as OK is done, without a restart.
    EXPECT_EQ(client->link().Host(), "10.9.9.9");
    EXPECT_EQ(client->link().Port(), 9409);
    d = OpenOptions();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->lblCurrent->text(), "Log-ins go to: Elsewhere (10.9.9.9:9409)");
    QTest::mouseClick(d->cmdCancel, Qt::LeftButton);
}

// Options says which factor this run shows and why.
TEST_F(SettingsDialogTest, TheScaleInUseIsNamed) {
    // The scale in use is shared by the whole process, so it is put back at the end for the tests
    // that follow. The EXPECT checks do not leave the function, so a failed one still gets there.
    const ScaleInUse before = CurrentScaleInUse();
    struct Case {
        ScaleInUse scale;
        const char* shown;
    };
    const Case cases[] = {
        {{2, ScaleSource::FitScreen}, "In use now: 2x, the largest that fits the screen"},
        {{3, ScaleSource::CommandLine}, "In use now: 3x, given with --scale for this run"},
        {{1, ScaleSource::Setting}, "In use now: 1x, as chosen here"},
    };
    for (const Case& c : cases) {
        // Noted before the dialog is built, so that the new dialog shows this case.
        NoteScaleInUse(c.scale);
        Open();
        EXPECT_EQ(dialog->lblScaleInUse->text(), c.shown);
        // The setting itself is what the list shows.
        EXPECT_EQ(dialog->cmbScale->currentText(), "Fit the screen");
        dialog.reset();
    }
    NoteScaleInUse(before);
}

TEST_F(SettingsFlow, BadValuesAreNotedInTheDebugWindow) {
    WriteFile(dir.filePath("settings.ini"), "[display]\nscale=0\n"
                                            "[servers]\n1\\host=10.0.0.2\n1\\port=99999\nsize=1\n"
                                            "[server]\ncurrent=1\n");
    // Replaces the fixture's settings after the file is written and before the client starts, so
    // that the client reads these values.
    settings = std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
    options.UseSavedServer = true;
    StartClient();
    // Bad values neither end the start nor raise a box; the notes in the debug window are the only
    // sign.
    EXPECT_EQ(exitCalls, 0);
    EXPECT_TRUE(prompter.boxes.isEmpty());
    EXPECT_TRUE(w().mainMenu->isVisible());
    ASSERT_TRUE(client->debugWindow().isVisible());
    // One bad value leads to another: port 99999 is above 65535, so entry 1 is dropped, and
    // "current=1" then points at nothing usable. That gives the second and third notes, and the
    // link falls back to port 9409.
    EXPECT_EQ(client->debugWindow().txtDebug->toPlainText().toStdString(),
              "settings: display/scale = \"0\" is not a whole number from 1 to 4; the scale that "
              "fits the screen is used.\n"
              "settings: servers/1/port = \"99999\" is not a whole number from 1 to 65535; the "
              "entry is left out.\n"
              "settings: server/current = \"1\" is not a usable entry of the server list; the "
              "local server is used.\n");
    EXPECT_EQ(client->link().Port(), 9409);
}

} // namespace
} // namespace tolvar::testing
