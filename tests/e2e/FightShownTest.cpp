// The real client against the real tolvar-server: the two agree on the
// extension, the player strikes a slime in the fields, and the slime's
// health bar in the game view shows less than 100 %.

#include "RealServerFixture.h"
#include "support/EventWait.h"

#include "data/Enums.h"
#include "game/Game.h"
#include "game/GameWindow.h"
#include "game/PictureButton.h"
#include "render/CombatOverlay.h"
#include "render/GameView.h"
#include "shell/ClickLabel.h"
#include "shell/MenuScreens.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>

namespace tolvar::testing {
namespace {

// The fields (map 2): a slime stands at (11, 5) and the tile below it is open.
constexpr int FIELDS = 2;
constexpr int SLIME_X = 11;
constexpr int SLIME_Y = 5;

class FightShown : public RealServerFixture {
protected:
    // Arn, facing up on the tile below the slime: the server is stopped
    // while his place is written, then started again on the same port.
    void MakeArnBelowTheSlime() {
        {
            ScriptedClient raw(server.port());
            MakeAccount(raw, "alice", "Arn");
            if (HasFatalFailure())
                return;
            // The server offered the extension on this connection too.
            EXPECT_TRUE(raw.offer().startsWith("56\x01"));
        }
        server.Stop();
        const QString connection = QStringLiteral("e2e-place");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(QDir(dataDir).filePath(QStringLiteral("tolvar.db")));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            q.prepare(QStringLiteral(
                "UPDATE characters SET map = ?, x = ?, y = ?, dir = ? WHERE name = 'Arn'"));
            for (const QVariant& v : {QVariant(FIELDS), QVariant(SLIME_X), QVariant(SLIME_Y + 1),
                                      QVariant(int(DIR_UP))})
                q.addBindValue(v);
            ASSERT_TRUE(q.exec());
            ASSERT_EQ(q.numRowsAffected(), 1);
        }
        QSqlDatabase::removeDatabase(connection);
        QString error;
        server.SetConfig(STILL_NPCS_CONFIG);
        ASSERT_TRUE(server.Start(dataDir, QStringLiteral(TOLVAR_TEST_PROGRAM_DIR), &error))
            << error.toStdString();
    }
};

TEST_F(FightShown, AfterAHitTheSlimesBarShowsLessThanFull) {
    MakeArnBelowTheSlime();
    if (HasFatalFailure())
        return;
    LogInThroughTheMenus(QStringLiteral("alice"));
    if (HasFatalFailure())
        return;
    const MenuWindows& w = client->windows();
    GameState& s = client->state();
    GameWindow& game = client->gameWindow();

    const auto slimeSlot = [&] {
        for (int k = 1; k <= MAX_MAP_NPCS; ++k)
            if (s.MapNpc[k].Num != 0 && s.MapNpc[k].X == SLIME_X && s.MapNpc[k].Y == SLIME_Y)
                return k;
        return 0;
    };
    int slot = 0;
    int shownPercent = 100;
    QRgb barEnd = 0;
    bool ended = false;
    bool striking = false;
    QDeadlineTimer deadline(30000);
    QTimer script;
    script.setInterval(5);
    QObject::connect(&script, &QTimer::timeout, [&] {
        if (ended || !client->game().frameLoop().IsRunning())
            return;
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "no hit shown (slot " << slot << ")";
            ended = true;
        } else if (!striking) {
            slot = s.MovementEnabled && s.HasLocalPlayer() && s.LocalPlayer().Map == FIELDS
                       ? slimeSlot()
                       : 0;
            if (slot == 0 || QApplication::activeWindow() != &game)
                return;
            game.txtMyChat->setFocus();
            // Ctrl held: the attack key, at most one blow a second.
            QTest::keyPress(game.txtMyChat, Qt::Key_Control);
            striking = true;
        } else if (s.Ext.NpcHealthOn(slot, FIELDS) < 100) {
            QTest::keyRelease(game.txtMyChat, Qt::Key_Control);
            shownPercent = s.Ext.NpcHealthOn(slot, FIELDS);
            // Drawn into the next frame: the bar's empty end, at the right of
            // the bar above the slime's sprite.
            const QImage& frame = game.picScreen->Frame();
            const int left = SLIME_X * 32 + (32 - CombatOverlay::BAR_WIDTH) / 2;
            const int top = SLIME_Y * 32 - 4 - 3;
            const QPoint end(left + CombatOverlay::BAR_WIDTH - 2, top + 2);
            if (frame.isNull() || !frame.rect().contains(end))
                return;
            barEnd = frame.pixel(end) & 0xFFFFFF;
            if (barEnd != 0x501010)
                return; // not drawn yet
            ended = true;
        }
        if (ended)
            QTest::mouseClick(game.picQuitButton, Qt::LeftButton);
    });
    script.start();
    Click(w.chars->lblUseCharacter);
    EXPECT_TRUE(tolvar::test::waitUntil(
        [&] { return ended && !client->game().frameLoop().IsRunning(); }, 60000));

    EXPECT_TRUE(s.Ext.Answered);
    EXPECT_EQ(s.Ext.Agreed, CLIENT_FEATURES);
    EXPECT_LT(shownPercent, 100);
    EXPECT_EQ(barEnd, 0x501010u) << "the empty end of the bar";
    // The answer went to the server, after its offer.
    EXPECT_TRUE(tap->ClientPackets().contains("63\x01health\x01"
                                              "damage\x01target\x01itemdetails"));
    const QList<QByteArray> got = tap->ServerPackets();
    ASSERT_FALSE(got.isEmpty());
    EXPECT_EQ(got.first(), QByteArray("56\x01health\x01"
                                      "damage\x01target\x01itemdetails"));
}

} // namespace
} // namespace tolvar::testing
