// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Cost of a save through the page, from Apply to the reply applied on the
    form, against the change action alone with the same values. Both are
    measured in one run, interleaved, on an account that does not change.

    Usage (root, inside scripts/sandbox.sh): savingbench [ROUNDS]
*/

#include "accountfixture.h"
#include "helperclient.h"
#include "kcmframework/messagesmanager.h"
#include "kcmframework/morvelkcmodule.h"
#include "kcmframework/statewidget.h"
#include "pagefixture.h"

#include <KAuth/ExecuteJob>
#include <KLocalizedString>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTextStream>
#include <QToolButton>

#include <algorithm>
#include <unistd.h>

// A fixed account name that is dropped first, so that an account left over from an earlier run
// does not make createAccount fail.
static const QString benchUser = QStringLiteral("savebench");

// Takes a copy so it can sort; an even count averages the middle two, e.g. {4, 1, 3, 2} sorts to 1
// 2 3 4 and gives (2 + 3) / 2 = 2.5.
static double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

int main(int argc, char **argv)
{
    // Runs offscreen unless the caller chose a platform, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QTextStream out(stdout);
    // Exits with 2 rather than 1, so a refusal to run can be told apart from a failed run.
    if (getuid() != 0 || qgetenv("ACCOUNTS_SANDBOX") != "1") {
        out << "savingbench changes an account: run it as root inside scripts/sandbox.sh\n";
        return 2;
    }
    // Defaults to 30 rounds; QByteArray::toInt gives 0 for a non-numeric argument.
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 30;
    KLocalizedString::setLanguages({QStringLiteral("en_US")});

    AccountFixture::dropAccount(benchUser);
    if (!AccountFixture::createAccount(benchUser, {QStringLiteral("--comment"), QStringLiteral(",,,")})) {
        return 1;
    }

    auto module = PageFixture::createModule(QStringLiteral(ACCOUNTS_KCM_PLUGIN));
    if (!module) {
        return 1;
    }
    auto *page = qobject_cast<KCMMV::MorvelKCModule *>(module.get());
    module->show();
    module->load();
    auto *list = PageFixture::child<QListView>(module.get(), "usersListView");
    // Selects the row whose Qt::UserRole + 1 value equals benchUser; value(0) gives an invalid
    // index when no row matches.
    list->setCurrentIndex(list->model()->match(list->model()->index(0, 0), Qt::UserRole + 1, benchUser, 1, Qt::MatchExactly).value(0));
    auto *lockButton = PageFixture::child<QToolButton>(module.get(), "lockSettingsButton");
    QElapsedTimer wait;
    wait.start();
    // An enabled lock button is taken as the sign that the account was read; polls for at most 30
    // seconds.
    while (!lockButton->isEnabled() && wait.elapsed() < 30000) {
        QTest::qWait(1);
    }
    if (!lockButton->isEnabled()) {
        out << "the account was not read\n";
        return 1;
    }

    // The map the page sends for the account as useradd left it.
    const QVariantMap arguments = AccountFixture::unchangedArguments(benchUser);

    QVector<double> pageMs;
    QVector<double> actionMs;
    QElapsedTimer timer;
    for (int round = -1; round < rounds; ++round) {
        timer.start();
        module->save();
        // The save counts as done once the state widget is back in NormalState, which is when the
        // reply has been applied.
        while (page->stateWidget()->state() != KCMMV::NormalState) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        const double pageTime = timer.nsecsElapsed() / 1e6;

        timer.start();
        KAuth::ExecuteJob *job = HelperClient::action(QStringLiteral("change"), arguments).execute();
        const bool done = job->exec();
        const double actionTime = timer.nsecsElapsed() / 1e6;
        if (!done) {
            out << "change failed: " << job->errorString() << "\n";
            return 1;
        }
        // Any Error message on the page fails the run, so a failed save is not timed as a fast
        // one.
        for (const auto &message : page->messagesManager()->messages()) {
            if (message.type == KCMMV::MessagesManager::Error) {
                out << "save failed: " << message.text << "\n";
                return 1;
            }
        }
        if (round >= 0) {
            pageMs.append(pageTime);
            actionMs.append(actionTime);
        }
    }

    const double pageMedian = median(pageMs);
    const double actionMedian = median(actionMs);
    out << "rounds: " << rounds << "\n";
    out << "Apply to reply applied on the page, median: " << QString::number(pageMedian, 'f', 2) << " ms\n";
    out << "change action alone, median:                " << QString::number(actionMedian, 'f', 2) << " ms\n";
    // This is the difference of the two medians, not the median of the per-round differences.
    out << "difference: " << QString::number(pageMedian - actionMedian, 'f', 2) << " ms (target: at most 20 ms)\n";
    return 0;
}
