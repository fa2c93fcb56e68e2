// The throttle per account name: failed password checks lock a name for a
// growing time, whatever address they come from; a success clears it.

#include "net/AccountThrottle.h"
#include "ServerFixture.h"
#include "rules/Clock.h"

#include <QLoggingCategory>

using tolvar::server::AccountThrottle;
using tolvar::server::ManualClock;
using tolvar::server::ServerOptions;

namespace {

// One step of a script: a failure (true when it is to start a lock), a
// success, or time passing; then how long the name is locked.
struct Step {
    enum Kind { Fail, Succeed, Wait } kind;
    qint64 arg; // Fail: 1 when a lock starts; Wait: milliseconds
    qint64 lockedFor;
    const char* name = "alice";
};

TEST(AccountThrottle, LocksAfterTheFreeFailuresForAGrowingTime) {
    const struct Script {
        const char* what;
        std::vector<Step> steps;
    } scripts[] = {
        {"three free failures, then 1 s doubling to the 5 s limit",
         {{Step::Fail, 0, 0},
          {Step::Fail, 0, 0},
          {Step::Fail, 0, 0},
          {Step::Fail, 1, 1000},
          {Step::Wait, 999, 1},
          {Step::Wait, 1, 0},
          {Step::Fail, 1, 2000},
          {Step::Wait, 2000, 0},
          {Step::Fail, 1, 4000},
          {Step::Wait, 4000, 0},
          {Step::Fail, 1, 5000},
          {Step::Wait, 5000, 0},
          {Step::Fail, 1, 5000}}},
        {"a success clears the count",
         {{Step::Fail, 0, 0},
          {Step::Fail, 0, 0},
          {Step::Fail, 0, 0},
          {Step::Succeed, 0, 0},
          {Step::Fail, 0, 0},
          {Step::Fail, 0, 0},
          {Step::Fail, 0, 0},
          {Step::Fail, 1, 1000}}},
        {"a digest finishing inside a lock lengthens it without a lock of its own",
         {{Step::Fail, 0, 0},
          {Step::Fail, 0, 0},
          {Step::Fail, 0, 0},
          {Step::Fail, 1, 1000},
          {Step::Fail, 0, 2000}}},
        {"names are counted without regard to case, each on its own",
         {{Step::Fail, 0, 0, "Alice"},
          {Step::Fail, 0, 0, "ALICE"},
          {Step::Fail, 0, 0, "bob"},
          {Step::Fail, 0, 0, "alice"},
          {Step::Fail, 1, 1000, "aLiCe"},
          {Step::Wait, 0, 0, "bob"}}},
        {"failures are forgotten after a quiet hour",
         {{Step::Fail, 0, 0},
          {Step::Fail, 0, 0},
          {Step::Fail, 0, 0},
          {Step::Wait, AccountThrottle::FORGET_AFTER_MS, 0},
          {Step::Fail, 0, 0}}},
    };
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.what);
        ManualClock clock;
        AccountThrottle throttle({4, 1000, 5000}, clock);
        int n = 0;
        for (const Step& step : script.steps) {
            SCOPED_TRACE(++n);
            const QString name = QString::fromLatin1(step.name);
            switch (step.kind) {
            case Step::Fail:
                EXPECT_EQ(throttle.failed(name), step.arg == 1);
                break;
            case Step::Succeed:
                throttle.succeeded(name);
                break;
            case Step::Wait:
                clock.advance(step.arg);
                break;
            }
            EXPECT_EQ(throttle.lockedFor(name), step.lockedFor);
        }
    }
}

TEST(AccountThrottle, AFloodOfMadeUpNamesIsForgotten) {
    ManualClock clock;
    AccountThrottle throttle({5, 1000, 5000}, clock);
    for (int i = 0; i < 1000; ++i)
        throttle.failed(QStringLiteral("guess%1").arg(i));
    EXPECT_EQ(throttle.tracked(), 1000);
    clock.advance(AccountThrottle::FORGET_AFTER_MS);
    for (int i = 0; i < 24; ++i)
        throttle.failed(QStringLiteral("late%1").arg(i));
    EXPECT_EQ(throttle.tracked(), 24);
}

class AccountLock : public ServerTest {
protected:
    void SetUp() override {
        configure = [](ServerOptions& o) {
            o.limits.accountFailuresBeforeLock = 3;
            o.limits.accountLockMs = 60000;
        };
        ServerTest::SetUp();
    }
    // A log-in on a connection of its own; the server's first answer.
    QByteArray tryLogin(const QByteArray& name, const QByteArray& password) {
        auto c = connectClient();
        c->send("4\x01" + name + "\x01" + password +
                "\x01"
                "4\x01"
                "0\x01"
                "0\x02");
        return c->next().value_or("(nothing)");
    }
};

const QByteArray WRONG = "1\x01Wrong account name or password.";
const QByteArray LOCKED = "1\x01Too many failed log-ins for this account. Please try again later.";

// The warnings the server logs while one lives.
class LoggedWarnings {
public:
    LoggedWarnings() {
        QLoggingCategory::setFilterRules(QStringLiteral("tolvar.server.warning=true"));
        lines().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtWarningMsg)
                    lines().append(text);
            });
    }
    ~LoggedWarnings() {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QStringLiteral("tolvar.server.info=false\n"
                                                        "tolvar.server.warning=false"));
    }
    static QStringList& lines() {
        static QStringList all;
        return all;
    }
    int count(const QString& part) const {
        return int(std::count_if(lines().begin(), lines().end(),
                                 [&](const QString& l) { return l.contains(part); }));
    }

private:
    QtMessageHandler previous_ = nullptr;
};

TEST_F(AccountLock, ARightPasswordIsRefusedWhileLockedAndTakenAfter) {
    const LoggedWarnings log;
    auto setup = connectClient();
    createAccount(*setup, "alice", "secret");
    createAccount(*setup, "bob", "secret");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tryLogin("alice", "guess"), WRONG) << i;
    // Locked: right or wrong, the same answer, and no password is checked.
    EXPECT_EQ(tryLogin("alice", "secret"), LOCKED);
    EXPECT_EQ(tryLogin("Alice", "guess"), LOCKED);
    // Once per lock, however many attempts it refuses.
    EXPECT_EQ(log.count("account name alice locked for 60 s"), 1)
        << log.lines().join('\n').toStdString();
    // Other accounts, and names of no account, go on as before.
    EXPECT_EQ(packetNumber(tryLogin("bob", "secret")), 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tryLogin("nobody", "guess"), WRONG) << i;
    EXPECT_EQ(tryLogin("nobody", "guess"), LOCKED);
    // Deleting the account needs its password too, and is locked the same.
    setup->send("3\x01"
                "alice\x01secret\x02");
    EXPECT_EQ(setup->next(), LOCKED);

    clock.advance(59999);
    EXPECT_EQ(tryLogin("alice", "secret"), LOCKED);
    clock.advance(1);
    EXPECT_EQ(packetNumber(tryLogin("alice", "secret")), 2);
    // The success cleared the count: the next lock needs three more.
    EXPECT_EQ(tryLogin("alice", "guess"), WRONG);
    EXPECT_EQ(packetNumber(tryLogin("alice", "secret")), 2);
}

} // namespace
