// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The privileged helper of the accounts page. KAuth starts it as root over
    the system bus and calls one slot per action.
*/

#pragma once

#include <KAuth/ActionReply>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class UsersHelper : public QObject
{
    Q_OBJECT

public:
    explicit UsersHelper(QObject *parent = nullptr);

    // Runs one account tool with an empty stdin (ToolRunner::run). Returns
    // true only when it exited with code 0; otherwise errorText receives the
    // catalogue text that says why. output (when given) receives the trimmed
    // standard output on success.
    bool runTool(const QString &program, const QStringList &arguments, QString &errorText, QString *output = nullptr);

    // Adopts the caller's message locale and translation languages, after
    // dropping values that are not plausible locale names.
    void applyCallerLocale(const QVariantMap &args);

public Q_SLOTS:
    KAuth::ActionReply access(const QVariantMap &args);
    KAuth::ActionReply change(const QVariantMap &args);
    KAuth::ActionReply add(const QVariantMap &args);
    KAuth::ActionReply remove(const QVariantMap &args);

private:
    // The reply that ends an action with errorText.
    static KAuth::ActionReply errorReply(const QString &errorText);

    // Reading an account
    bool ensureShadowedPasswordField(const QString &name, QString &errorText);
    bool readLockAndFailureState(const QVariantMap &args, QVariantMap &reply, QString &errorText);
    bool readCapabilities(const QString &name, QVariantMap &reply, QString &errorText);
    bool readPasswordAging(const QString &name, QVariantMap &reply, QString &errorText);

    // Changing an account, in the order the change action runs them
    bool changeAccountFields(const QVariantMap &args, QString &errorText, QStringList &warnings);
    bool changeLockAndFailureState(const QVariantMap &args, QString &errorText);
    bool changePasswordLock(const QString &name, bool emptyPassword, bool lockPassword, QString &errorText);
    // Empty when the fail-log step of args can be carried out; else why not.
    static QString failLogProblem(const QVariantMap &args);
    bool writeCapabilities(const QVariantMap &args, QString &errorText);
    bool writeSecurityLabels(const QVariantMap &args, QString &errorText);
    // Empty when every label database the change may write can be used.
    static QString labelDatabasesProblem();
    bool changePasswordAging(const QVariantMap &args, QString &errorText);

    // Set by the account-lock step of one change when it rewrote the expiry
    // date, so that the aging step of the same change leaves it alone.
    bool expiryChangedByLock = false;
};
