// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The page on a system with 100,000 accounts and 10,000 groups, each group
    listing ten accounts, in one run:
      - building the page (list filled, first row current and its read
        started), against the floor of enumerating the same databases with
        getent in the same run, and the memory it keeps per account;
      - one keystroke in the account search until the list is repainted;
      - one switch of the account filter until the list is repainted;
      - opening the group selection dialog, and one keystroke in its search.
    Each figure is checked against its target; the exit code is 1 when one
    misses.
*/

#include "groupselectdialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPluginLoader>
#include <QProcess>
#include <QTest>

#include <KCModule>
#include <KPluginFactory>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace
{
constexpr int accountCount = 100000;
constexpr int groupCount = 10000;
constexpr int membersPerGroup = 10;
constexpr int runs = 7;

// The targets.
constexpr double maxPageRatio = 2.0;
constexpr double maxBytesPerAccount = 700;
constexpr double maxKeystrokeMs = 16;
constexpr double maxFilterSwitchMs = 50;
constexpr double maxGroupDialogOpenMs = 100;

bool appendTo(const char *path, const QByteArray &lines)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::Append) && file.write(lines) == lines.size();
}

// Some full names carry letters beyond ASCII, as real ones do.
QByteArray fullName(int i)
{
    return (i % 7 == 0 ? QByteArray("J\xc3\xbcrgen \xc3\x96zt\xc3\xbcrk ") : QByteArray("Bench Account ")) + QByteArray::number(i);
}

// Accounts and groups written straight into the databases: useradd would
// take hours for this many.
bool populate()
{
    QByteArray passwd, shadow, group, gshadow;
    for (int i = 0; i < accountCount; ++i) {
        const QByteArray name = "bench" + QByteArray::number(i);
        const QByteArray uid = QByteArray::number(100000 + i);
        passwd += name + ":x:" + uid + ":100:" + fullName(i) + ",,,:/home/" + name + ":/bin/bash\n";
        shadow += name + ":!:19000:0:99999:7:::\n";
    }
    for (int g = 0; g < groupCount; ++g) {
        QByteArrayList members;
        for (int i = g * membersPerGroup; i < (g + 1) * membersPerGroup; ++i) {
            members << "bench" + QByteArray::number(i);
        }
        const QByteArray name = "benchgroup" + QByteArray::number(g);
        group += name + ":x:" + QByteArray::number(200000 + g) + ":" + members.join(',') + "\n";
        gshadow += name + ":!::" + members.join(',') + "\n";
    }
    return appendTo("/etc/passwd", passwd) && appendTo("/etc/shadow", shadow) && appendTo("/etc/group", group) && appendTo("/etc/gshadow", gshadow);
}

long rssKiB()
{
    long pages = 0, resident = 0;
    FILE *statm = fopen("/proc/self/statm", "r");
    if (!statm) {
        return -1;
    }
    const int read = fscanf(statm, "%ld %ld", &pages, &resident);
    fclose(statm);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double highest(const QVector<double> &values)
{
    return *std::max_element(values.cbegin(), values.cend());
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// getent passwd and getent group, their whole output read.
double floorRun()
{
    QElapsedTimer timer;
    timer.start();
    for (const char *database : {"passwd", "group"}) {
        QProcess getent;
        getent.start(QStringLiteral("getent"), {QString::fromLatin1(database)});
        if (!getent.waitForFinished(60000) || getent.exitCode() != 0 || getent.readAllStandardOutput().isEmpty()) {
            qFatal("getent %s failed", database);
        }
    }
    return msSince(timer);
}

std::unique_ptr<KCModule> buildPage(KPluginFactory *factory)
{
    std::unique_ptr<KCModule> page(factory->create<KCModule>());
    if (!page) {
        qFatal("the factory made no page");
    }
    QMetaObject::invokeMethod(page.get(), "access");
    auto *list = page->findChild<QAbstractItemView *>(QStringLiteral("usersListView"));
    if (!list || list->model()->rowCount() < accountCount || list->currentIndex().row() != 0) {
        qFatal("the list is not filled or has no current row");
    }
    return page;
}

// Runs the step, lets the events it queued run and paints the view: what
// the administrator waits for before the list is up to date.
double timedUpdate(QWidget *view, const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::processEvents();
    view->repaint();
    return msSince(timer);
}

// Every keystroke of typing each text into the edit and of deleting it
// again, one by one.
QVector<double> typeAndDelete(QLineEdit *edit, QWidget *view, const QStringList &texts)
{
    QVector<double> times;
    for (const QString &text : texts) {
        for (const QChar c : text) {
            times << timedUpdate(view, [&]() {
                // Letters beyond ASCII have no key code of their own.
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, c, Qt::NoModifier);
            });
        }
        for (int i = 0; i < text.size(); ++i) {
            times << timedUpdate(view, [&]() {
                QTest::keyClick(edit, Qt::Key_Backspace);
            });
        }
    }
    return times;
}

struct Verdict {
    bool allMet = true;
    void check(const char *what, double figure, double target, const char *unit)
    {
        const bool met = figure <= target;
        allMet = allMet && met;
        printf("  %-44s %9.2f %-5s (target %g) %s\n", what, figure, unit, target, met ? "met" : "MISSED");
    }
};
}

int main(int argc, char **argv)
{
    if (qgetenv("ACCOUNTS_SANDBOX") != "1") {
        fprintf(stderr, "modulebench writes /etc: run it inside scripts/sandbox.sh\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    if (!populate()) {
        qFatal("could not add the accounts");
    }

    QPluginLoader loader(QStringLiteral(ACCOUNTS_KCM_PLUGIN));
    auto *factory = qobject_cast<KPluginFactory *>(loader.instance());
    if (!factory) {
        qFatal("%s", qPrintable(loader.errorString()));
    }

    // Warm-up: libraries, icon theme, the name service's caches.
    buildPage(factory).reset();
    floorRun();

    QVector<double> floors, pages;
    for (int i = 0; i < runs; ++i) {
        floors << floorRun();
        QElapsedTimer timer;
        timer.start();
        auto page = buildPage(factory);
        pages << msSince(timer);
        page.reset();
        app.processEvents();
    }

    malloc_trim(0);
    const long before = rssKiB();
    auto page = buildPage(factory);
    app.processEvents();
    const long after = rssKiB();
    const double bytesPerAccount = (after - before) * 1024.0 / accountCount;

    // The page on screen, as the administrator uses it.
    page->resize(1200, 800);
    page->show();
    app.processEvents();
    auto *view = page->findChild<QAbstractItemView *>(QStringLiteral("usersListView"));
    auto *search = page->findChild<QLineEdit *>(QStringLiteral("userSearchLineEdit"));
    auto *filter = page->findChild<QComboBox *>(QStringLiteral("userFilterComboBox"));
    if (!view || !search || !filter) {
        qFatal("the page lacks its list, search or filter");
    }
    const QVector<double> keystrokes = typeAndDelete(search,
                                                     view->viewport(),
                                                     {QStringLiteral("bench4242"),
                                                      QStringLiteral("J\u00fcrgen \u00f6zt\u00fcrk 7"),
                                                      QStringLiteral("1777"),
                                                      QStringLiteral("ACCOUNT 99"),
                                                      QStringLiteral("no such account")});

    QVector<double> switches;
    for (int i = 1; i <= 4 * filter->count(); ++i) {
        switches << timedUpdate(view->viewport(), [&]() {
            filter->setCurrentIndex(i % filter->count());
        });
    }

    // The dialog for an account in a few groups, primary group among them.
    QVector<double> opens, groupKeystrokes;
    for (int i = 0; i < runs; ++i) {
        std::unique_ptr<GroupSelectDialog> dialog;
        opens << timedUpdate(page.get(), [&]() {
            dialog = std::make_unique<GroupSelectDialog>(QStringLiteral("benchgroup17"),
                                                         QStringList{QStringLiteral("benchgroup17"), QStringLiteral("benchgroup4711")},
                                                         page.get());
            dialog->show();
        });
        if (i == runs - 1) {
            auto *groupSearch = dialog->findChild<QLineEdit *>();
            auto *groupView = dialog->findChild<QAbstractItemView *>();
            groupKeystrokes = typeAndDelete(groupSearch, groupView->viewport(), {QStringLiteral("benchgroup99"), QStringLiteral("47")});
        }
    }

    const double floorMs = median(floors);
    const double pageMs = median(pages);
    printf("accounts %d, groups %d (each listing %d accounts)\n", accountCount, groupCount, membersPerGroup);
    printf("  floor (getent passwd + getent group), median of %d: %.1f ms\n", runs, floorMs);
    printf("  page built (create + access), median of %d:         %.1f ms\n", runs, pageMs);
    printf("  search keystrokes: %d, slowest %.2f ms; filter switches: %d, slowest %.2f ms\n",
           int(keystrokes.size()),
           highest(keystrokes),
           int(switches.size()),
           highest(switches));
    printf("  group dialog keystrokes: %d, slowest %.2f ms\n", int(groupKeystrokes.size()), highest(groupKeystrokes));
    Verdict verdict;
    verdict.check("page built / floor", pageMs / floorMs, maxPageRatio, "x");
    verdict.check("memory with the page alive, per account", bytesPerAccount, maxBytesPerAccount, "bytes");
    verdict.check("search keystroke, median", median(keystrokes), maxKeystrokeMs, "ms");
    verdict.check("filter switch, median", median(switches), maxFilterSwitchMs, "ms");
    verdict.check("group dialog open, median", median(opens), maxGroupDialogOpenMs, "ms");
    verdict.check("group dialog keystroke, median", median(groupKeystrokes), maxKeystrokeMs, "ms");
    return verdict.allMet ? 0 : 1;
}
