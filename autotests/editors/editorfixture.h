// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Shared pieces of the editor tests: a private configuration of the
    security-label services, and person-like clicks on item views and
    dialog buttons.
*/

#pragma once

#include <QAbstractItemView>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>

// Points the security-label services at a scratch root whose modes the test
// chooses. The services read their configuration on every query.
class StandinRoot
{
public:
    StandinRoot()
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("etc")));
        qputenv("QOR_STANDIN_ROOT", QFile::encodeName(m_dir.path()));
    }

    ~StandinRoot()
    {
        qunsetenv("QOR_STANDIN_ROOT");
    }

    bool isValid() const
    {
        return m_dir.isValid();
    }

    // The [Modes] lines and any further groups, as the file holds them.
    bool write(const QByteArray &contents)
    {
        QFile file(m_dir.filePath(QStringLiteral("etc/qor-standin.conf")));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
    }

    bool writeModes(bool tovralEnabled, int strictMode, const QByteArray &more = QByteArray())
    {
        return write("[Modes]\nSpecialEdition=1\nMacEnabled=1\nTovralEnabled=" + QByteArray::number(tovralEnabled ? 1 : 0)
                     + "\nStrictMode=" + QByteArray::number(strictMode) + "\nMaxIntegrityLevel=63\n" + more);
    }

private:
    QTemporaryDir m_dir;
};

// Clicks the check box of an item the way a person does: on its indicator.
inline void clickCheckIndicator(QAbstractItemView *view, const QModelIndex &index)
{
    view->scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = index.data().toString();
    const QRect indicator = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, indicator.center());
}

// Clicks a check box on its indicator: a box wider than its text takes no
// clicks beyond it.
inline void clickBox(QAbstractButton *box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

inline void clickButton(QDialogButtonBox *box, QDialogButtonBox::StandardButton which)
{
    QVERIFY(box);
    QPushButton *button = box->button(which);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Every form of these dialogs names its button box "buttonBox".
inline void clickButton(QDialog &dialog, QDialogButtonBox::StandardButton which)
{
    clickButton(dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox")), which);
}
