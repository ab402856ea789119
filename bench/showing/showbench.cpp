// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Selecting an account until its last label is filled, through the real
    stack (account list, account service, limits, KAuth, polkitd, the
    installed helper), against the floor: the same access action executed
    directly through KAuth in the same process. The helper is warm for both.

    Prints the median and the 90th percentile of each, in milliseconds.
*/

#include "kcmframework/morvelkcmodule.h"

#include <KAuth/Action>
#include <KAuth/ExecuteJob>
#include <KCModule>
#include <KLocalizedString>
#include <KPluginFactory>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QPluginLoader>
#include <QTextStream>

#include <algorithm>
#include <clocale>
#include <memory>
#include "actionkeys.h"

namespace
{
constexpr int rounds = 40;

double percentile(QVector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min(int(values.size() * p), values.size() - 1));
}

QModelIndex rowOf(QListView *list, const QString &name)
{
    return list->model()->match(list->model()->index(0, 0), Qt::UserRole + 1, name, 1, Qt::MatchExactly).value(0);
}

double directAccess(const QString &user)
{
    KAuth::Action action(QStringLiteral(ACCOUNTS_HELPER_ID ".access"));
    action.setHelperId(QStringLiteral(ACCOUNTS_HELPER_ID));
    action.setTimeout(135000);
    action.addArgument(ActionKey::user, user);
    action.addArgument(ActionKey::userIconPath, QStringLiteral("/home/%1/.face").arg(user));
    action.addArgument(ActionKey::languages, KLocalizedString::languages());
    action.addArgument(ActionKey::lcmessages, QString::fromLocal8Bit(setlocale(LC_MESSAGES, nullptr)));
    QElapsedTimer timer;
    timer.start();
    KAuth::ExecuteJob *job = action.execute();
    job->exec();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    if (job->error() != 0) {
        qFatal("access failed: %s", qPrintable(job->errorString()));
    }
    return elapsed;
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QStringList accounts{qEnvironmentVariable("SANDBOX_ADMIN_USER", QStringLiteral("sbadmin")),
                               qEnvironmentVariable("SANDBOX_PLAIN_USER", QStringLiteral("sbplain"))};

    QPluginLoader loader(QStringLiteral(ACCOUNTS_KCM_PLUGIN));
    auto *factory = qobject_cast<KPluginFactory *>(loader.instance());
    if (!factory) {
        qFatal("%s", qPrintable(loader.errorString()));
    }
    std::unique_ptr<KCModule> module(factory->create<KCModule>());
    module->load();
    auto *list = module->findChild<QListView *>(QStringLiteral("usersListView"));
    auto *password = module->findChild<QLabel *>(QStringLiteral("passwordDescriptionLabel"));

    // The reply handler fills every label in one go; the password text is
    // emptied when the row changes and set by that handler.
    const auto show = [&](const QString &name) {
        QElapsedTimer timer;
        timer.start();
        list->setCurrentIndex(rowOf(list, name));
        while (password->text().isEmpty()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return timer.nsecsElapsed() / 1e6;
    };

    // Warm: the helper, polkitd's cache, the account service.
    for (int i = 0; i < 5; ++i) {
        show(accounts.at(i % 2));
        directAccess(accounts.at(i % 2));
    }

    QVector<double> page;
    QVector<double> floor;
    for (int i = 0; i < rounds; ++i) {
        // Interleaved, so that both see the same state of the machine.
        page.append(show(accounts.at(i % 2)));
        floor.append(directAccess(accounts.at(i % 2)));
    }

    QTextStream out(stdout);
    out << QStringLiteral("rounds %1\n").arg(rounds);
    out << QStringLiteral("select to last label: median %1 ms, p90 %2 ms\n").arg(percentile(page, 0.5), 0, 'f', 2).arg(percentile(page, 0.9), 0, 'f', 2);
    out << QStringLiteral("access action alone:  median %1 ms, p90 %2 ms\n").arg(percentile(floor, 0.5), 0, 'f', 2).arg(percentile(floor, 0.9), 0, 'f', 2);
    out << QStringLiteral("page over floor:      median %1 ms\n").arg(percentile(page, 0.5) - percentile(floor, 0.5), 0, 'f', 2);
    return 0;
}
