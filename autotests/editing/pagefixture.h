// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Pieces the tests of the page's editors share: building the page the way
    the shell does, running one of its modal dialogs to its end, reading the
    form's texts, and printing the user card into a PDF from the preview.
*/

#pragma once

#include <KCModule>
#include <KPluginFactory>
#include <KSqueezedTextLabel>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPluginLoader>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace PageFixture
{
const QString absent = QStringLiteral("<no such row>");

inline std::unique_ptr<KCModule> createModule(const QString &pluginPath)
{
    QPluginLoader loader(pluginPath);
    auto *factory = qobject_cast<KPluginFactory *>(loader.instance());
    if (!factory) {
        qWarning() << loader.errorString();
        return nullptr;
    }
    return std::unique_ptr<KCModule>(factory->create<KCModule>());
}

// The whole text of a label of the form, absent when its row is gone.
inline QString textOf(QWidget *module, const QString &name)
{
    auto *widget = module->findChild<QLabel *>(name);
    if (!widget) {
        return absent;
    }
    if (auto *squeezed = qobject_cast<KSqueezedTextLabel *>(widget)) {
        return squeezed->fullText();
    }
    return widget->text();
}

template<typename T>
T *child(QObject *parent, const char *name)
{
    return parent->findChild<T *>(QLatin1String(name));
}

// What a run of an editor showed.
struct DialogRun {
    QString dialogName; // empty when no dialog opened
    bool parentIsPage = false;
};

// Builds the page, makes the account current and waits (up to 30 s) until the
// helper's values of it are on the form; null when it has no row. A read that
// never came leaves the page as it is, for the tests of that case.
inline std::unique_ptr<KCModule> showAccount(const QString &pluginPath, const QString &account)
{
    auto module = createModule(pluginPath);
    if (!module) {
        return nullptr;
    }
    module->resize(1000, 780);
    module->show();
    module->load();
    auto *list = child<QAbstractItemView>(module.get(), "usersListView");
    const QModelIndex row = list->model()->match(list->model()->index(0, 0), Qt::UserRole + 1, account, 1, Qt::MatchExactly).value(0);
    if (!row.isValid()) {
        qWarning() << "no row for" << account;
        return nullptr;
    }
    list->setCurrentIndex(row);
    // The editors of values only the helper knows come on with its reply.
    auto *lockButton = child<QWidget>(module.get(), "lockSettingsButton");
    auto *name = child<QLineEdit>(module.get(), "userNameLineEdit");
    QElapsedTimer timer;
    timer.start();
    while (!(lockButton->isEnabled() && name->text() == account) && timer.elapsed() < 30000) {
        QTest::qWait(5);
    }
    if (!lockButton->isEnabled()) {
        qWarning() << "the account was not read";
    }
    return module;
}

// Runs start (a button's click or a slot), and when a modal dialog comes up,
// hands it to work and then ends it with OK (accept) or Cancel as a person
// would. The dialog ends even when work failed a check.
inline DialogRun runDialog(QWidget *page, const std::function<void()> &start, const std::function<void(QDialog *)> &work, bool accept)
{
    DialogRun run;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        poll.stop();
        run.dialogName = dialog->objectName().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className()) : dialog->objectName();
        run.parentIsPage = dialog->parentWidget() == page;
        if (work) {
            work(dialog);
        }
        const auto *box = dialog->findChild<QDialogButtonBox *>();
        QPushButton *button = box ? box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel) : nullptr;
        if (button && dialog->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        if (dialog->isVisible()) {
            dialog->done(accept ? QDialog::Accepted : QDialog::Rejected);
        }
    });
    poll.start();
    start();
    poll.stop();
    return run;
}

inline DialogRun runSlot(QWidget *page, const char *slot, const std::function<void(QDialog *)> &work, bool accept)
{
    return runDialog(
        page,
        [page, slot]() {
            QVERIFY(QMetaObject::invokeMethod(page, slot));
        },
        work,
        accept);
}

// Prints the user card from the page's preview into a PDF and gives back its
// text as pdftotext reads it (one line per table row with -layout).
inline QString printCard(QWidget *page, const QString &pdfPath, bool fromButton)
{
    QFile::remove(pdfPath);
    const auto start = [page, fromButton]() {
        if (fromButton) {
            QTest::mouseClick(child<QPushButton>(page, "printUserCardButton"), Qt::LeftButton);
        } else {
            QVERIFY(QMetaObject::invokeMethod(page, "on_printUserCardButton_clicked"));
        }
    };
    const DialogRun run = runDialog(
        page,
        start,
        [&pdfPath](QDialog *dialog) {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(dialog);
            QVERIFY(preview);
            preview->printer()->setOutputFormat(QPrinter::PdfFormat);
            preview->printer()->setOutputFileName(pdfPath);
            auto *widget = preview->findChild<QPrintPreviewWidget *>();
            QVERIFY(widget);
            QCOMPARE(widget->pageCount(), 1);
            widget->print();
        },
        false);
    if (run.dialogName != QLatin1String("QPrintPreviewDialog") || !run.parentIsPage) {
        qWarning() << "no print preview of the page:" << run.dialogName;
        return QString();
    }
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitStatus() != QProcess::NormalExit || pdftotext.exitCode() != 0) {
        qWarning() << "pdftotext failed:" << pdftotext.readAllStandardError();
        return QString();
    }
    // The PDF's fonts join "fi" into one ligature glyph.
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).replace(QChar(0xfb01), QLatin1String("fi"));
}

// The labels of the card's rows in print order, each with its value.
inline QVector<QPair<QString, QString>> cardRows(const QString &text, const QStringList &knownLabels)
{
    QVector<QPair<QString, QString>> rows;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        for (const QString &label : knownLabels) {
            if (trimmed.startsWith(label + QLatin1Char(':'))) {
                rows.append({label, trimmed.mid(label.size() + 1).trimmed()});
                break;
            }
        }
    }
    return rows;
}

inline const QStringList &cardLabels()
{
    static const QStringList labels = {QStringLiteral("User"),
                                       QStringLiteral("Login"),
                                       QStringLiteral("UID"),
                                       QStringLiteral("Primary group"),
                                       QStringLiteral("Home path"),
                                       QStringLiteral("Shell"),
                                       QStringLiteral("GECOS"),
                                       QStringLiteral("Groups"),
                                       QStringLiteral("Last login"),
                                       QStringLiteral("Account status"),
                                       QStringLiteral("Confidentiality levels"),
                                       QStringLiteral("Categories"),
                                       QStringLiteral("Integrity level"),
                                       QStringLiteral("Capabilities"),
                                       QStringLiteral("Failed logins"),
                                       QStringLiteral("Kiosk mode")};
    return labels;
}
}
