// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "groupinfo.h"
#include "groupselectdialog.h"
#include "usericondialog.h"
#include "userutils.h"

#include <QAbstractItemView>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

class AccountDialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupSelection();
    void groupActivation();
    void faces();
    void iconDialog();
};

namespace
{
// Groups every Debian system has; no account changes needed.
const QString primary = QStringLiteral("daemon");

// Returns the first row in column 0 whose display text equals name exactly. With no match the list
// is empty, and QList::value then yields an invalid default index, so callers can test isValid().
QModelIndex rowOf(QAbstractItemModel *model, const QString &name)
{
    const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
    return found.value(0);
}
}

void AccountDialogsTest::groupSelection()
{
    // The dialog gets the primary group, the current supplementary list and no parent. gone-group
    // has no group entry, so the test sees how a listed name without a matching group is handled.
    GroupSelectDialog dialog(primary, {QStringLiteral("adm"), QStringLiteral("gone-group")}, nullptr);
    auto *view = dialog.findChild<QListView *>();
    QVERIFY(view);
    QAbstractItemModel *model = view->model();

    // Every group of the system plus the unknown one.
    QCOMPARE(model->rowCount(), GroupInfo::getGroups().size() + 1);
    QCOMPARE(rowOf(model, QStringLiteral("adm")).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(rowOf(model, QStringLiteral("sys")).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    const QModelIndex primaryRow = rowOf(model, primary);
    QCOMPARE(primaryRow.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The primary group appears ticked, but it lacks the user-checkable flag, so the view gives no
    // way to untick it.
    QVERIFY(!(primaryRow.flags() & Qt::ItemIsUserCheckable));

    // The primary group is not added to the supplementary list; the unknown
    // group is kept.
    QCOMPARE(dialog.selectedGroupNames(), (QStringList{QStringLiteral("adm"), QStringLiteral("gone-group")}));

    // Ticking and unticking go through the view's model with setData, as a click would. The result
    // afterwards shows sys taking adm's place while gone-group is kept.
    QVERIFY(model->setData(rowOf(model, QStringLiteral("sys")), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(model->setData(rowOf(model, QStringLiteral("adm")), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(dialog.selectedGroupNames(), (QStringList{QStringLiteral("sys"), QStringLiteral("gone-group")}));

    // The search line narrows the list, case-insensitively.
    auto *filter = dialog.findChild<QLineEdit *>();
    QVERIFY(filter);
    // "GONE" in capitals must still match gone-group. The model pointer was fetched before the
    // filter was set, so a row count of 1 shows that the view's own model does the filtering.
    filter->setText(QStringLiteral("GONE"));
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("gone-group"));
    // Neither ticking boxes nor filtering sets the activated name.
    QVERIFY(dialog.activatedGroupName().isEmpty());
}

void AccountDialogsTest::groupActivation()
{
    GroupSelectDialog dialog(primary, {}, nullptr);
    auto *view = dialog.findChild<QListView *>();
    // The spy must exist before the activation, so that the accepted signal raised during it is
    // counted.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    const QModelIndex sys = rowOf(view->model(), QStringLiteral("sys"));
    QVERIFY(sys.isValid());
    // Activating a row makes the dialog accept itself and record that row's group name.
    Q_EMIT view->activated(sys);
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(dialog.activatedGroupName(), QStringLiteral("sys"));
}

void AccountDialogsTest::faces()
{
    QTemporaryDir dir;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(dir.filePath(QStringLiteral(".default.face.icon")), "PNG"));

    // The faces directory is process-wide state that the other tests also read, so its old value
    // is saved and set back at the end.
    const QString previous = UserUtils::facesDirectory();
    UserUtils::setFacesDirectory(dir.path());
    // Only the default face: taken for everybody.
    QCOMPARE(UserUtils::getRandomUserIcon(false), dir.filePath(QStringLiteral(".default.face.icon")));

    QVERIFY(image.save(dir.filePath(QStringLiteral("a.png"))));
    QVERIFY(image.save(dir.filePath(QStringLiteral("admin-b.png"))));
    QFile notAPicture(dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(notAPicture.open(QIODevice::WriteOnly));
    notAPicture.close();
    // Four files now exist, and faces() reports three of them.
    QCOMPARE(UserUtils::faces().size(), 3);
    // The pick is random, so it is repeated ten times. Non-administrator requests must always give
    // a.png and administrator requests admin-b.png, so neither pool may contain the other file or
    // the default face.
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(UserUtils::getRandomUserIcon(false), dir.filePath(QStringLiteral("a.png")));
        QCOMPARE(UserUtils::getRandomUserIcon(true), dir.filePath(QStringLiteral("admin-b.png")));
    }

    UserUtils::setFacesDirectory(dir.filePath(QStringLiteral("missing")));
    // A faces directory that does not exist yields an empty path.
    QVERIFY(UserUtils::getRandomUserIcon(true).isEmpty());
    UserUtils::setFacesDirectory(previous);
}

void AccountDialogsTest::iconDialog()
{
    QTemporaryDir dir;
    QImage face(16, 16, QImage::Format_RGB32);
    face.fill(Qt::blue);
    QVERIFY(face.save(dir.filePath(QStringLiteral("blue.png"))));
    const QString previous = UserUtils::facesDirectory();
    UserUtils::setFacesDirectory(dir.path());

    UserIconDialog dialog(nullptr);
    // Before setPixmap there is no selection, so the pixmap is null.
    QVERIFY(dialog.selectedPixmap().isNull());
    QPixmap current(32, 32);
    current.fill(Qt::green);
    // setPixmap becomes the current selection: a 32x32 green pixmap comes back green.
    dialog.setPixmap(current);
    QCOMPARE(dialog.selectedPixmap().toImage().pixelColor(0, 0), QColor(Qt::green));

    auto *faces = dialog.findChild<QListWidget *>();
    QVERIFY(faces);
    // The list holds one entry per face file, here only blue.png.
    QCOMPARE(faces->count(), 1);
    faces->setCurrentRow(0);
    // Choosing a row replaces the selection with that face at its own 16x16 size, not scaled to
    // the earlier 32x32 picture.
    QCOMPARE(dialog.selectedPixmap().size(), QSize(16, 16));
    QCOMPARE(dialog.selectedPixmap().toImage().pixelColor(0, 0), QColor(Qt::blue));

    // selectFile on a file that does not exist returns false, and the blue selection stays as it
    // was.
    QVERIFY(!dialog.selectFile(dir.filePath(QStringLiteral("none.png"))));
    QCOMPARE(dialog.selectedPixmap().toImage().pixelColor(0, 0), QColor(Qt::blue));
    UserUtils::setFacesDirectory(previous);
}

QTEST_MAIN(AccountDialogsTest)

#include "accountdialogstest.moc"
