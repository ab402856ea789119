// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Time and memory to build the page (list filled, first row current) on a
    system with many accounts, against the floor of enumerating the same
    databases with getent in the same run.
*/

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPluginLoader>
#include <QProcess>

#include <KCModule>
#include <KPluginFactory>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace
{
constexpr int accountCount = 20000;
constexpr int groupCount = 2000;
constexpr int runs = 5;

bool appendTo(const char *path, const QByteArray &lines)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::Append) && file.write(lines) == lines.size();
}

// Accounts and groups written straight into the databases: useradd would
// take minutes for this many. Each group lists ten of the accounts.
bool populate()
{
    QByteArray passwd, shadow, group, gshadow;
    for (int i = 0; i < accountCount; ++i) {
        const QByteArray name = "bench" + QByteArray::number(i);
        const QByteArray uid = QByteArray::number(100000 + i);
        passwd += name + ":x:" + uid + ":100:Bench Account " + QByteArray::number(i) + ",,,:/home/" + name + ":/bin/bash\n";
        shadow += name + ":!:19000:0:99999:7:::\n";
    }
    for (int g = 0; g < groupCount; ++g) {
        QByteArrayList members;
        for (int i = g * (accountCount / groupCount); i < (g + 1) * (accountCount / groupCount); ++i) {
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

qint64 median(QVector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// getent passwd and getent group, their whole output read.
qint64 floorRun()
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
    return timer.nsecsElapsed();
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

    QVector<qint64> floors, pages;
    for (int i = 0; i < runs; ++i) {
        floors << floorRun();
        QElapsedTimer timer;
        timer.start();
        auto page = buildPage(factory);
        pages << timer.nsecsElapsed();
        page.reset();
        app.processEvents();
    }

    malloc_trim(0);
    const long before = rssKiB();
    auto page = buildPage(factory);
    app.processEvents();
    const long after = rssKiB();

    const double floorMs = median(floors) / 1e6;
    const double pageMs = median(pages) / 1e6;
    printf("accounts %d, groups %d, median of %d runs\n", accountCount, groupCount, runs);
    printf("floor (getent passwd + getent group): %.1f ms\n", floorMs);
    printf("page (create + access):              %.1f ms  (%.2fx the floor)\n", pageMs, pageMs / floorMs);
    printf("memory growth with the page alive:   %ld KiB  (%.0f bytes per account)\n", after - before, (after - before) * 1024.0 / accountCount);
    return 0;
}
