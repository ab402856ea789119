// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The page as the shell builds it: the plug-in's factory, the form, the rows
    kept for the running system's features, the filter, the lock of the list
    while edits are unsaved, and the shortcuts.
*/

#include <QAbstractProxyModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <KCModule>
#include <KLocalizedString>
#include <KPluginFactory>

#include <memory>

#include "userlistmodel.h"

// Loads the page through its plug-in factory, the way the desktop shell does, and checks the built
// widgets, slots, filter, edit lock and shortcuts. Mode settings are written into a temporary root
// before each page is built.
class UserManagementModuleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Creates the temporary root with an etc folder and exports it as QOR_STANDIN_ROOT. It fixes
    // the language to en_US so that texts such as "All" compare in English. It also writes modes
    // that turn on every optional row.
    void initTestCase();
    void pluginEntry();
    void slotTable();
    void formObjects_data();
    void formObjects();
    void formProperties();
    void rowsForModes_data();
    void rowsForModes();
    void filterItems();
    void editLocksUserList_data();
    void editLocksUserList();
    void shortcuts_data();
    void shortcuts();

private:
    void setModes(bool macEnabled, uint maxIntegrityLevel);
    std::unique_ptr<KCModule> createModule();

    QTemporaryDir m_root;
};

void UserManagementModuleTest::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("etc")));
    qputenv("QOR_STANDIN_ROOT", QFile::encodeName(m_root.path()));
    KLocalizedString::setLanguages({QStringLiteral("en_US")});
    setModes(true, 63);
}

// Overwrites etc/qor-standin.conf under the temporary root, so only the latest call's modes
// remain. The tests call it before createModule and expect the page built afterwards to follow
// these modes.
void UserManagementModuleTest::setModes(bool macEnabled, uint maxIntegrityLevel)
{
    QFile conf(m_root.filePath(QStringLiteral("etc/qor-standin.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    conf.write(QStringLiteral("[Modes]\nSpecialEdition=1\nMacEnabled=%1\nMaxIntegrityLevel=%2\n").arg(macEnabled ? 1 : 0).arg(maxIntegrityLevel).toUtf8());
}

// The way kcmshell5 and system settings build the page.
std::unique_ptr<KCModule> UserManagementModuleTest::createModule()
{
    // ACCOUNTS_KCM_PLUGIN is a macro naming the built plug-in file.
    QPluginLoader loader(QStringLiteral(ACCOUNTS_KCM_PLUGIN));
    auto *factory = qobject_cast<KPluginFactory *>(loader.instance());
    // A load failure is logged and gives a null pointer, which the callers check with QVERIFY.
    if (!factory) {
        qWarning() << loader.errorString();
        return nullptr;
    }
    return std::unique_ptr<KCModule>(factory->create<KCModule>());
}

// Checks the plug-in's IID and factory class name, and that no embedded metadata is present. It
// checks that the loader hands back one factory instance, and that this factory builds the page.
void UserManagementModuleTest::pluginEntry()
{
    QPluginLoader loader(QStringLiteral(ACCOUNTS_KCM_PLUGIN));
    const QJsonObject meta = loader.metaData();
    QCOMPARE(meta.value(QStringLiteral("IID")).toString(), QStringLiteral("org.kde.KPluginFactory"));
    QCOMPARE(meta.value(QStringLiteral("className")).toString(), QStringLiteral("UserManagementFactory"));
    // No embedded metadata: the shell finds the page through its desktop file.
    QVERIFY(!meta.contains(QStringLiteral("MetaData")));

    QObject *first = loader.instance();
    QVERIFY2(qobject_cast<KPluginFactory *>(first), qPrintable(loader.errorString()));
    // A second instance() call must return the very same factory object.
    QCOMPARE(loader.instance(), first);

    // A parent that is no widget gives a page without parent.
    QObject notAWidget;
    std::unique_ptr<KCModule> module(qobject_cast<KPluginFactory *>(first)->create<KCModule>(&notAWidget));
    QVERIFY(module);
    QCOMPARE(module->parentWidget(), nullptr);
    QCOMPARE(module->metaObject()->className(), "UserManagementModule");
}

// The shell, sibling modules and the form reach these slots by name.
void UserManagementModuleTest::slotTable()
{
    const auto module = createModule();
    QVERIFY(module);
    const QMetaObject *meta = module->metaObject();
    const QByteArrayList expected = {
        "access()",
        "change()",
        "selectUser(QString)",
        "on_gecosButton_clicked()",
        "on_groupsButton_clicked()",
        "on_passwordButton_clicked()",
        "on_addUserButton_clicked()",
        "on_removeUserButton_clicked()",
        "on_confidentialityButton_clicked()",
        "on_categoriesButton_clicked()",
        "on_micButton_clicked()",
        "on_kioskButton_clicked()",
        "on_capabilitiesButton_clicked()",
        "on_resetLogButton_clicked()",
        "on_lockSettingsButton_clicked()",
        "on_printUserCardButton_clicked()",
        "on_userIconButton_clicked()",
        "on_expirationButton_clicked()",
        "on_adminCheckBox_clicked(bool)",
        "onCurrentRowChanged(QModelIndex)",
        "readUserParameters(KAuth::Action)",
        "onReadUserParametersJobFinished(KJob*)",
        "onWriteUserParametersJobFinished(KJob*)",
    };
    QByteArrayList actual;
    // Starting at methodOffset skips the methods inherited from KCModule and its bases.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        actual << meta->method(i).methodSignature();
    }
    QCOMPARE(actual, expected);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(meta->method(meta->methodOffset() + i).access(), QMetaMethod::Public);
    }
    for (int i = 3; i < expected.size(); ++i) {
        QCOMPARE(meta->method(meta->methodOffset() + i).access(), QMetaMethod::Private);
    }
}

// One row per named form object with its exact class name. The names are the object names as the
// form sets them.
void UserManagementModuleTest::formObjects_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("className");
    const auto row = [](const char *name, const char *className) {
        QTest::newRow(name) << QString::fromLatin1(name) << QByteArray(className);
    };
    row("verticalLayout_2", "QVBoxLayout");
    row("splitter", "QSplitter");
    row("usersGroupBox", "QGroupBox");
    row("verticalLayout_3", "QVBoxLayout");
    row("horizontalLayout_3", "QHBoxLayout");
    row("userFilterComboBox", "QComboBox");
    row("usersListView", "QListView");
    row("horizontalLayout_2", "QHBoxLayout");
    row("addUserButton", "QPushButton");
    row("removeUserButton", "QPushButton");
    row("layoutWidget", "QWidget");
    row("verticalLayout", "QVBoxLayout");
    row("userGeneralGroupBox", "QGroupBox");
    row("formLayout", "QFormLayout");
    row("verticalLayout_4", "QVBoxLayout");
    row("userNameLabel", "QLabel");
    row("label_2", "QLabel");
    row("label_3", "QLabel");
    row("label_4", "QLabel");
    row("gridLayout", "QGridLayout");
    row("horizontalLayout_7", "QHBoxLayout");
    row("userNameLineEdit", "QLineEdit");
    row("label_7", "QLabel");
    row("uidSpinBox", "QSpinBox");
    row("adminCheckBox", "QCheckBox");
    row("horizontalLayout_9", "QHBoxLayout");
    row("primaryGroupComboBox", "QComboBox");
    row("primaryGroupLabel", "QLabel");
    row("createPrimaryGroupCheckBox", "QCheckBox");
    row("horizontalLayout_6", "QHBoxLayout");
    row("homePathLineEdit", "QLineEdit");
    row("moveHomeCheckBox", "QCheckBox");
    row("shellLineEdit", "QLineEdit");
    row("userIconButton", "QToolButton");
    row("label_5", "QLabel");
    row("horizontalLayout_4", "QHBoxLayout");
    row("gecosLineEdit", "QLineEdit");
    row("gecosButton", "QToolButton");
    row("passwordLabel", "QLabel");
    row("passwordLayout", "QHBoxLayout");
    row("passwordDescriptionLabel", "QLabel");
    row("passwordButton", "QToolButton");
    row("label_8", "QLabel");
    row("horizontalLayout_5", "QHBoxLayout");
    row("groupsLabel", "KSqueezedTextLabel");
    row("groupsButton", "QToolButton");
    row("expirationLabel", "QLabel");
    row("horizontalLayout_17", "QHBoxLayout");
    row("expirationDescriptionLabel", "KSqueezedTextLabel");
    row("expirationButton", "QToolButton");
    row("lastLoginLabel", "QLabel");
    row("lastLoginLayout", "QHBoxLayout");
    row("lastLoginDescriptionLabel", "QLabel");
    row("label_9", "QLabel");
    row("accountStatusLabel", "QLabel");
    row("extraSettingsGroupBox", "QGroupBox");
    row("additionalFormLayout", "QFormLayout");
    row("confidentialityLabel", "QLabel");
    row("horizontalLayout_14", "QHBoxLayout");
    row("confidentialityDescriptionLabel", "KSqueezedTextLabel");
    row("confidentialityButton", "QToolButton");
    row("categoriesLabel", "QLabel");
    row("horizontalLayout_13", "QHBoxLayout");
    row("categoriesDescriptionLabel", "KSqueezedTextLabel");
    row("categoriesButton", "QToolButton");
    row("micLabel", "QLabel");
    row("horizontalLayout_11", "QHBoxLayout");
    row("micDescriptionLabel", "KSqueezedTextLabel");
    row("micButton", "QToolButton");
    row("capabilitiesLabel", "QLabel");
    row("capabilitiesLayout", "QHBoxLayout");
    row("capabilitiesDescriptionLabel", "KSqueezedTextLabel");
    row("capabilitiesButton", "QToolButton");
    row("faileLoginsLabel", "QLabel");
    row("horizontalLayout_15", "QHBoxLayout");
    row("failLogDescriptionLabel", "KSqueezedTextLabel");
    row("resetLogButton", "QToolButton");
    row("lockSettingsButton", "QToolButton");
    row("maxLoginsLabel", "QLabel");
    row("maxLoginsLayout", "QHBoxLayout");
    row("maxLoginsDescriptionLabel", "KSqueezedTextLabel");
    row("maxLoginsButton", "QToolButton");
    row("kioskLabel", "QLabel");
    row("kioskLayout", "QHBoxLayout");
    row("kioskDescriptionLabel", "KSqueezedTextLabel");
    row("kioskButton", "QToolButton");
    row("horizontalLayout_8", "QHBoxLayout");
    row("printUserCardButton", "QPushButton");
}

// Each name must match exactly one child, so a duplicate or a missing object both fail. Modes 1
// and 63 keep every optional row, so their widgets exist.
void UserManagementModuleTest::formObjects()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, className);

    setModes(true, 63);
    const auto module = createModule();
    QVERIFY(module);
    const QList<QObject *> found = module->findChildren<QObject *>(name);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first()->metaObject()->className(), className.constData());
}

// Checks the form's fixed settings: the UID range and its "Auto" text for -1, the disabled name
// and UID fields, the icon sizes, and the list view with its proxy over UserListModel. It also
// checks the disabled limits button and how the primary-group checkbox swaps out the selector.
void UserManagementModuleTest::formProperties()
{
    setModes(true, 63);
    const auto module = createModule();
    QVERIFY(module);
    QCOMPARE(module->objectName(), QStringLiteral("UserManagementModule"));

    auto *uid = module->findChild<QSpinBox *>(QStringLiteral("uidSpinBox"));
    QCOMPARE(uid->minimum(), -1);
    QCOMPARE(uid->maximum(), 32767);
    // -1 is the spin box's minimum, and there it shows "Auto" instead of a number.
    uid->setValue(-1);
    QCOMPARE(uid->text(), QStringLiteral("Auto"));
    // Name and UID are editable only for a new account.
    QVERIFY(!uid->isEnabled());
    QVERIFY(!module->findChild<QLineEdit *>(QStringLiteral("userNameLineEdit"))->isEnabled());
    // Moving the home folder is preselected.
    QVERIFY(module->findChild<QCheckBox *>(QStringLiteral("moveHomeCheckBox"))->isChecked());

    auto *icon = module->findChild<QToolButton *>(QStringLiteral("userIconButton"));
    QCOMPARE(icon->minimumSize(), QSize(128, 128));
    QCOMPARE(icon->maximumSize(), QSize(128, 128));
    QCOMPARE(icon->iconSize(), QSize(120, 120));

    auto *list = module->findChild<QListView *>(QStringLiteral("usersListView"));
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(list->alternatingRowColors());
    QVERIFY(list->uniformItemSizes());
    // The list shows a proxy, and the page's own UserListModel sits behind it.
    auto *proxy = qobject_cast<QAbstractProxyModel *>(list->model());
    QVERIFY(proxy);
    QVERIFY(qobject_cast<UserListModel *>(proxy->sourceModel()));

    // The limits package is not installed here: the button stays, disabled.
    auto *maxLogins = module->findChild<QToolButton *>(QStringLiteral("maxLoginsButton"));
    QVERIFY(!maxLogins->isEnabled());

    // "New" replaces the group selector by the group to be created.
    module->show();
    auto *newGroup = module->findChild<QCheckBox *>(QStringLiteral("createPrimaryGroupCheckBox"));
    auto *groups = module->findChild<QComboBox *>(QStringLiteral("primaryGroupComboBox"));
    newGroup->setChecked(true);
    QVERIFY(groups->isHidden());
    newGroup->setChecked(false);
    QVERIFY(!groups->isHidden());
}

// The MacEnabled mode alone brings the confidentiality and categories rows. A non-zero
// MaxIntegrityLevel alone brings the mic row. The four rows in "always" appear in every mode,
// after the optional ones and in this order.
void UserManagementModuleTest::rowsForModes_data()
{
    QTest::addColumn<bool>("macEnabled");
    QTest::addColumn<uint>("maxIntegrityLevel");
    QTest::addColumn<QStringList>("rows");

    const QString conf = QStringLiteral("confidentialityLabel");
    const QString cat = QStringLiteral("categoriesLabel");
    const QString mic = QStringLiteral("micLabel");
    const QStringList always = {QStringLiteral("capabilitiesLabel"),
                                QStringLiteral("faileLoginsLabel"),
                                QStringLiteral("maxLoginsLabel"),
                                QStringLiteral("kioskLabel")};

    QTest::newRow("labels and integrity") << true << 63u << (QStringList{conf, cat, mic} + always);
    QTest::newRow("labels only") << true << 0u << (QStringList{conf, cat} + always);
    QTest::newRow("integrity only") << false << 7u << (QStringList{mic} + always);
    QTest::newRow("neither") << false << 0u << always;
}

// Rebuilds the page under each pair of modes and reads the object name of every label in
// additionalFormLayout, in row order. Each row must also have a field item.
void UserManagementModuleTest::rowsForModes()
{
    QFETCH(bool, macEnabled);
    QFETCH(uint, maxIntegrityLevel);
    QFETCH(QStringList, rows);

    setModes(macEnabled, maxIntegrityLevel);
    const auto module = createModule();
    QVERIFY(module);
    auto *form = module->findChild<QFormLayout *>(QStringLiteral("additionalFormLayout"));
    QVERIFY(form);

    QStringList shown;
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
        QVERIFY(label && label->widget());
        QVERIFY(form->itemAt(row, QFormLayout::FieldRole));
        shown << label->widget()->objectName();
    }
    QCOMPARE(shown, rows);

    // A dropped row takes its value label and button with it.
    const QList<QPair<QString, QStringList>> rowWidgets = {
        {QStringLiteral("confidentialityLabel"), {QStringLiteral("confidentialityDescriptionLabel"), QStringLiteral("confidentialityButton")}},
        {QStringLiteral("categoriesLabel"), {QStringLiteral("categoriesDescriptionLabel"), QStringLiteral("categoriesButton")}},
        {QStringLiteral("micLabel"), {QStringLiteral("micDescriptionLabel"), QStringLiteral("micButton")}},
    };
    // For each optional row, the label, the description label and the button must exist exactly
    // when the row is expected. So a dropped row's widgets are deleted, not merely hidden.
    for (const auto &[label, widgets] : rowWidgets) {
        for (const QString &name : widgets + QStringList{label}) {
            QCOMPARE(module->findChild<QWidget *>(name) != nullptr, rows.contains(label));
        }
    }
}

// The four items must read All, Ordinary, System, Administrators, each carrying its own index as
// data. The current item's data must match the model's filter, and choosing index 2 or 0 must set
// System or All on the model.
void UserManagementModuleTest::filterItems()
{
    const auto module = createModule();
    QVERIFY(module);
    auto *combo = module->findChild<QComboBox *>(QStringLiteral("userFilterComboBox"));
    auto *model = module->findChild<UserListModel *>();
    QVERIFY(combo && model);

    const QStringList texts = {QStringLiteral("All"), QStringLiteral("Ordinary"), QStringLiteral("System"), QStringLiteral("Administrators")};
    QCOMPARE(combo->count(), texts.size());
    for (int i = 0; i < combo->count(); ++i) {
        QCOMPARE(combo->itemText(i), texts.at(i));
        QCOMPARE(combo->itemData(i, Qt::UserRole).toInt(), i);
    }
    QCOMPARE(combo->currentData().toInt(), static_cast<int>(model->filter()));

    // Choosing an item filters the list.
    combo->setCurrentIndex(2);
    QCOMPARE(model->filter(), UserListModel::System);
    combo->setCurrentIndex(0);
    QCOMPARE(model->filter(), UserListModel::All);
}

// Each row names one editable field of the form.
void UserManagementModuleTest::editLocksUserList_data()
{
    QTest::addColumn<QString>("widget");
    for (const char *name :
         {"homePathLineEdit", "userNameLineEdit", "shellLineEdit", "gecosLineEdit", "moveHomeCheckBox", "createPrimaryGroupCheckBox", "primaryGroupComboBox"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

// One change to the named widget must emit changed(true) exactly once and disable usersGroupBox,
// so no other account can be selected with unsaved edits.
void UserManagementModuleTest::editLocksUserList()
{
    QFETCH(QString, widget);

    const auto module = createModule();
    QVERIFY(module);
    module->show();
    QVERIFY(QTest::qWaitForWindowExposed(module.get()));
    auto *usersBox = module->findChild<QGroupBox *>(QStringLiteral("usersGroupBox"));
    QVERIFY(usersBox->isEnabled());
    QSignalSpy changed(module.get(), QOverload<bool>::of(&KCModule::changed));

    QWidget *target = module->findChild<QWidget *>(widget);
    QVERIFY(target);
    // Some of these widgets are disabled or hidden for an existing account, so they are forced on
    // here to receive input.
    target->setEnabled(true);
    target->setVisible(true);
    if (auto *edit = qobject_cast<QLineEdit *>(target)) {
        QTest::keyClicks(edit, QStringLiteral("x"));
    } else if (auto *box = qobject_cast<QCheckBox *>(target)) {
        // The click goes 4 pixels from the box's left edge, halfway down, so it lands on the box
        // and toggles it.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    } else if (auto *combo = qobject_cast<QComboBox *>(target)) {
        // The combo box is empty without an account loaded. Two items are added so that Key_Down
        // can move the current item.
        combo->addItems({QStringLiteral("users"), QStringLiteral("staff")});
        QTest::keyClick(combo, Qt::Key_Down);
    }

    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toBool(), true);
    QVERIFY(!usersBox->isEnabled());
}

// The two keys the page binds: Ctrl+N and Delete.
void UserManagementModuleTest::shortcuts_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Ctrl+N") << QKeySequence(Qt::CTRL | Qt::Key_N);
    QTest::newRow("Delete") << QKeySequence(Qt::Key_Delete);
}

// Exactly one of the page's actions may carry the key. Pressing it on the active window must
// trigger that action once, even with the users group box disabled.
void UserManagementModuleTest::shortcuts()
{
    QFETCH(QKeySequence, keys);

    const auto module = createModule();
    QVERIFY(module);
    QAction *action = nullptr;
    for (QAction *candidate : module->actions()) {
        if (candidate->shortcut() == keys) {
            QVERIFY2(!action, "the key is bound twice");
            action = candidate;
        }
    }
    QVERIFY(action);

    // The keys work whenever the page's window is active, even while the
    // list and its buttons are locked.
    module->findChild<QGroupBox *>(QStringLiteral("usersGroupBox"))->setEnabled(false);
    module->show();
    module->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(module.get()));
    QSignalSpy triggered(action, &QAction::triggered);
    // Delete asks before it removes: the question is answered No.
    QTimer answerNo;
    connect(&answerNo, &QTimer::timeout, [&answerNo]() {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            answerNo.stop();
            dialog->reject();
        }
    });
    answerNo.start(10);
    // keys[0] holds the key and its modifiers in one int. They are split apart, so Ctrl+N is sent
    // as Key_N with ControlModifier.
    QTest::keyClick(module.get(), Qt::Key(keys[0] & ~Qt::KeyboardModifierMask), Qt::KeyboardModifiers(keys[0] & Qt::KeyboardModifierMask));
    QCOMPARE(triggered.count(), 1);
}

// The page's widgets need a full QApplication, so this test does not use the GUI-less main.
QTEST_MAIN(UserManagementModuleTest)

#include "usermanagementmoduletest.moc"
