// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Pieces the tests of saving through the page share: the page's messages,
    Apply and the wait for its answer, typing into the form, and what the
    system holds about accounts, byte for byte, with a comparison that says
    which lines changed.
*/

#pragma once

#include "accountfixture.h"
#include "kcmframework/messagesmanager.h"
#include "kcmframework/morvelkcmodule.h"
#include "kcmframework/statewidget.h"
#include "pagefixture.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QMap>

namespace PageSaveFixture
{
using PageFixture::child;

inline KCMMV::MorvelKCModule *pageOf(KCModule *module)
{
    return qobject_cast<KCMMV::MorvelKCModule *>(module);
}

inline QStringList messagesOf(KCModule *module, KCMMV::MessagesManager::MessageType type)
{
    QStringList texts;
    const auto messages = pageOf(module)->messagesManager()->messages();
    for (const auto &message : messages) {
        if (message.type == type) {
            texts.append(message.text);
        }
    }
    return texts;
}

// Apply as the shell does it, and the wait for the helper's answer.
inline void save(KCModule *module)
{
    module->save();
    QTRY_COMPARE_WITH_TIMEOUT(pageOf(module)->stateWidget()->state(), KCMMV::NormalState, 60000);
    // Queued work of the reply (a changed flag, a read) runs.
    QTest::qWait(50);
}

inline void typeInto(KCModule *module, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(module, name);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// What the system holds about accounts, byte for byte, file by file.
inline QMap<QString, QByteArray> systemState()
{
    QMap<QString, QByteArray> state = AccountFixture::accountFiles();
    state.insert(QStringLiteral("/var/log/faillog"), SandboxFixture::readAll(QStringLiteral("/var/log/faillog")));
    for (const char *path : {"/var/lib/qor-standin", "/run/faillock"}) {
        QDirIterator entries(QLatin1String(path), QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QString file = entries.next();
            state.insert(file, SandboxFixture::readAll(file));
        }
    }
    return state;
}

inline void compareStates(const QMap<QString, QByteArray> &now, const QMap<QString, QByteArray> &before)
{
    QCOMPARE(now.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (now.value(it.key()) == it.value()) {
            continue;
        }
        // The lines that differ, to say what changed.
        const QList<QByteArray> nowLines = now.value(it.key()).split('\n');
        const QList<QByteArray> beforeLines = it.value().split('\n');
        QByteArray difference;
        for (const QByteArray &line : nowLines) {
            if (!beforeLines.contains(line)) {
                difference += "+ " + line + '\n';
            }
        }
        for (const QByteArray &line : beforeLines) {
            if (!nowLines.contains(line)) {
                difference += "- " + line + '\n';
            }
        }
        QFAIL(qPrintable(it.key() + QLatin1String(" changed:\n") + QString::fromUtf8(difference)));
    }
}
}
