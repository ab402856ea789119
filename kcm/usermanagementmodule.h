// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The user-account page: the account list with its filter on the left, the
    shown account's fields and security parameters on the right. Data comes
    from the account library and, for root-only values, from the privileged
    helper; nothing is written before the shell's Apply.
*/

#pragma once

#include <QIcon>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <KAuth/Action>

#include "kcmframework/securitykcmodule.h"
#include "newuserdefaults.h"

class HelperClient;
class HelperJobQueue;
class KJob;
class QPrinter;
struct UserCardValues;
class QModelIndex;
class UserInfo;
class UserListModel;
class UserSearchProxyModel;

namespace Ui
{
class UserManagementModule;
}

// The administrators group.
extern const QString adminGroupName;

class UserManagementModule : public KCMSS::SecurityKCModule
{
    Q_OBJECT

public:
    UserManagementModule(QWidget *parent, const QVariantList &args);
    ~UserManagementModule() override;

    // The shell and sibling modules invoke these three by name.
public Q_SLOTS:
    void access() override;
    void change() override;
    // Selects the account after the next successful read.
    void selectUser(const QString &userName);

    // Bound to the form's buttons by name: the names must match the form.
private Q_SLOTS:
    void on_gecosButton_clicked();
    void on_groupsButton_clicked();
    void on_passwordButton_clicked();
    void on_addUserButton_clicked();
    void on_removeUserButton_clicked();
    void on_confidentialityButton_clicked();
    void on_categoriesButton_clicked();
    void on_micButton_clicked();
    void on_kioskButton_clicked();
    void on_capabilitiesButton_clicked();
    void on_resetLogButton_clicked();
    void on_lockSettingsButton_clicked();
    void on_printUserCardButton_clicked();
    void on_userIconButton_clicked();
    void on_expirationButton_clicked();
    void on_adminCheckBox_clicked(bool checked);
    void onCurrentRowChanged(const QModelIndex &index);
    void readUserParameters(KAuth::Action action);
    void onReadUserParametersJobFinished(KJob *job);
    void onWriteUserParametersJobFinished(KJob *job);

private:
    // Connected without being slots, so that the slot table stays the one
    // the shell and the form rely on.
    void onUserFilterChanged(int index);
    void onHomePathEdited();
    void onNewUserNameEdited(const QString &text);
    void onMaxLoginsButtonClicked();
    void onSearchTextChanged(const QString &text);

    UserInfo *currentUser() const;
    // Rows of usersListView (view) and of userListModel (model). An account
    // asked for in the view is there: a search that hides it is cleared.
    QModelIndex viewIndex(const QModelIndex &modelIndex) const;
    QModelIndex modelIndex(const QModelIndex &viewIndex) const;
    // After the list changed under the view: the first row shown becomes
    // current and is read, or the form empties when no row is left.
    void showFirstRow();
    void setNewUserMode(bool on);
    void dropUnusedRows();

    // Showing an account.
    void updateDescriptions();
    // The label, integrity and capability texts of the values held now.
    void showParameterSummaries();
    void updateAdminCheckBox();
    // The account status' tooltip: what keeps the account from logging in.
    void updateLoginReasons();
    void clearForm();
    void addLocaleArguments(KAuth::Action &action) const;
    void fillPrimaryGroupComboBox(const UserInfo &user);
    // Forgets the helper's values of the account shown: parameters back to
    // their initial values, their texts empty.
    void forgetHelperValues();
    // The helper's values could not be read: their texts say so.
    void showHelperValuesUnknown();
    // Editors of values that only the helper knows; usable once they are read.
    void setHelperEditorsEnabled(bool enabled);
    void setIconFromPixmap(const QPixmap &pixmap);

    // Saving, adding and removing.
    // Refuses a save that cannot be sent, with the reason on the page.
    bool saveIsPossible();
    void onWriteAuthorized();
    // The helper's verdict on a save is unknown: the shown account is read
    // again from the system.
    void reloadShownAccount(const QString &name);
    void finishAdd(const QVariantMap &reply);
    void storeUserIcon(const QString &name);
    // Runs the password program for the account; true when it set a password.
    bool runPasswordProgram(const QString &name);

    // Editors and the user card.
    // Runs one editor: created with the page as parent and handed the current
    // values; only an accepted dialog gives its values back, and only then is
    // the page marked as changed.
    template<typename Dialog, typename HandIn, typename TakeBack, typename... Arguments>
    void runEditor(HandIn handIn, TakeBack takeBack, Arguments &&...arguments);
    // Keeps the picture to store with the next save and shows it.
    void showUserIcon(const QPixmap &picture);
    void takeRandomUserIcon(bool forAdministrator);
    // The card's values as the form shows them now.
    UserCardValues userCardValues() const;
    void printUserCard(QPrinter *printer);

    Ui::UserManagementModule *ui;
    // Runs the helper's actions; every job of the page goes through it.
    HelperClient *m_helperClient = nullptr;
    // The helper jobs in flight: reads, saves and removals.
    HelperJobQueue *m_jobs = nullptr;
    UserListModel *userListModel;
    UserSearchProxyModel *m_userProxyModel = nullptr;
    NewUserDefaults newUserDefaults;
    bool personal = false;
    bool newUserMode = false;
    QIcon systemGroupIcon;
    QIcon groupIcon;
    int maxFailLog = 0;
    int failLimit = 0;
    int failLog = 0;
    int maxFailLockLog = -1;
    bool resetFailLogCount = false;
    QString pendingUserName;
    QPixmap userIcon;
    // The account's maximum number of logins from the limits files; null
    // when none applies.
    QVariant m_maxLogins;

    // The shown account's parameters between a read and the next save.
    bool emptyPassword = false;
    bool lockPassword = false;
    bool lockAccount = false;
    quint32 iLevel = 0;
    quint64 linuxCapabilities = 0;
    quint32 tovralCapabilities = 0;
    quint8 minLevel = 0;
    quint8 maxLevel = 0;
    quint64 minCategory = 0;
    quint64 maxCategory = 0;
    qint64 maxInterval = -1;
    qint64 minInterval = -1;
    qint64 warningInterval = -1;
    qint64 inactiveInterval = -1;
    qint64 expireDate = -1;

    // The helper's values of the account shown were read: only then may a
    // save send them back.
    bool m_helperValuesRead = false;
    // The account whose save is in flight.
    QString m_savingUserName;
    // A failure text of the side services met while preparing that read.
    QString m_readWarning;
    // Counts onCurrentRowChanged calls, so the filter handler reads once.
    quint64 m_rowsShown = 0;
};
