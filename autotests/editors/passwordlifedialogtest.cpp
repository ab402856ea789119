// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The password-life editor: defaults for values that are not set, the
    bounds between minimum and maximum, the expiry date's range and the
    clamping of the day counts.
*/

#include "passwordlifedialog.h"
#include "editorfixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QSpinBox>

namespace
{
// Exercises PasswordLifeDialog, whose five values are qint64 day counts: the expiry date as days
// since this epoch, and the maximum, minimum, warning and inactive periods, with -1 meaning not
// set. Each slot fills all five through setAll before show(), then either inspects the widgets or
// accepts with Ok and reads the getters back. The cases pin down four rules. Unset values leave
// their box unticked and their field greyed. Periods are clamped to 99999 without 32-bit wrapping.
// A ticked minimum and maximum bound each other's spin box. No way of picking a date gets before
// the epoch.
const QDate epoch(1970, 1, 1);
}

class PasswordLifeDialogTest : public QObject
{
    Q_OBJECT

private:
    template<typename T>
    static T *child(PasswordLifeDialog &dialog, const char *name)
    {
        return dialog.findChild<T *>(QLatin1String(name));
    }

    // The setters run in a fixed order (expire, max, min, warn, inactive), which matches the index
    // order of the valuesSet lists; every slot calls this before show().
    static void setAll(PasswordLifeDialog &dialog, qint64 expire, qint64 max, qint64 min, qint64 warn, qint64 inactive)
    {
        dialog.setExpireDate(expire);
        dialog.setMaxDays(max);
        dialog.setMinDays(min);
        dialog.setWarnDays(warn);
        dialog.setInactiveDays(inactive);
    }

    static void accept(PasswordLifeDialog &dialog)
    {
        clickButton(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

private Q_SLOTS:
    void nothingSet()
    {
        PasswordLifeDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("PasswordLifeDialog"));
        QCOMPARE(dialog.size(), QSize(752, 242));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Expiration Settings"));
        setAll(dialog, -1, -1, -1, -1, -1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        auto *dateEdit = child<QDateEdit>(dialog, "expireAccountDateEdit");
        QVERIFY(!child<QCheckBox>(dialog, "expireAccountCheckBox")->isChecked());
        QVERIFY(!dateEdit->isEnabled());
        // An unset expiry still fills the greyed date edit with today's date, which
        // expiryTickedByHand later reads back.
        QCOMPARE(dateEdit->date(), QDate::currentDate());
        QVERIFY(dateEdit->calendarPopup());
        // Each unset period shows a default count in its greyed spin box, compared as text
        // including the days suffix; the getters still return -1 after Ok.
        const struct {
            const char *check;
            const char *spin;
            const char *text;
        } rows[] = {{"minCheckBox", "minSpinBox", "10 days"},
                    {"maxCheckBox", "maxSpinBox", "20 days"},
                    {"warningCheckBox", "warningSpinBox", "19 days"},
                    {"inactiveCheckBox", "inactiveSpinBox", "1000 days"}};
        for (const auto &row : rows) {
            QVERIFY2(!child<QCheckBox>(dialog, row.check)->isChecked(), row.check);
            QVERIFY2(!child<QSpinBox>(dialog, row.spin)->isEnabled(), row.spin);
            QCOMPARE(child<QSpinBox>(dialog, row.spin)->text(), QLatin1String(row.text));
        }

        accept(dialog);
        QCOMPARE(dialog.maxDays(), qint64(-1));
        QCOMPARE(dialog.minDays(), qint64(-1));
        QCOMPARE(dialog.warnDays(), qint64(-1));
        QCOMPARE(dialog.inactiveDays(), qint64(-1));
        QCOMPARE(dialog.expireDate(), qint64(-1));
    }

    void valuesSet_data()
    {
        QTest::addColumn<QList<qint64>>("in"); // expire, max, min, warn, inactive
        QTest::addColumn<QList<qint64>>("out"); // the same order

        QTest::newRow("typical") << QList<qint64>{19000, 90, 7, 14, 30} << QList<qint64>{19000, 90, 7, 14, 30};
        QTest::newRow("zeros") << QList<qint64>{0, 0, 0, 0, 0} << QList<qint64>{0, 0, 0, 0, 0};
        QTest::newRow("highest") << QList<qint64>{-1, 99999, 99999, 99999, 99999} << QList<qint64>{-1, 99999, 99999, 99999, 99999};
        // 100000 and 123456 lie above 99999 and come back as 99999; 5 is in range and is kept.
        QTest::newRow("clamped to 99999") << QList<qint64>{-1, 100000, 5, 123456, 100000} << QList<qint64>{-1, 99999, 5, 99999, 99999};
        // Cut to 32 bits, 2^32 + 5 would become 5 and 2^33 + 1 would become 1; the expected 99999
        // rules out such wrapping.
        QTest::newRow("beyond 32 bits, not wrapped") << QList<qint64>{-1, (Q_INT64_C(1) << 32) + 5, -1, (Q_INT64_C(1) << 33) + 1, -1}
                                                     << QList<qint64>{-1, 99999, -1, 99999, -1};
        // A minimum of 40 above a maximum of 30 reads back as 30, the same ceiling that
        // boundsFollowMinAndMax sees the max spin box put on the min one.
        QTest::newRow("minimum above maximum reads as the maximum") << QList<qint64>{-1, 30, 40, -1, -1} << QList<qint64>{-1, 30, 30, -1, -1};
        // 2^62 days is far beyond any date the editor holds, so it reads back as the day count
        // from the epoch to 9999-12-31.
        QTest::newRow("expiry beyond the calendar") << QList<qint64>{Q_INT64_C(1) << 62, -1, -1, -1, -1}
                                                    << QList<qint64>{epoch.daysTo(QDate(9999, 12, 31)), -1, -1, -1, -1};
    }

    void valuesSet()
    {
        QFETCH(QList<qint64>, in);
        QFETCH(QList<qint64>, out);
        PasswordLifeDialog dialog;
        setAll(dialog, in[0], in[1], in[2], in[3], in[4]);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        accept(dialog);
        QCOMPARE((QList<qint64>{dialog.expireDate(), dialog.maxDays(), dialog.minDays(), dialog.warnDays(), dialog.inactiveDays()}), out);
    }

    void boundsFollowMinAndMax_data()
    {
        QTest::addColumn<QByteArray>("ticked");
        QTest::addColumn<int>("days");
        QTest::addColumn<QByteArray>("bounded");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");

        // Ticking max and typing 30 lowers minSpinBox's maximum from 99999 to 30, while its
        // minimum stays 0.
        QTest::newRow("maximum 30 caps the minimum") << QByteArray("max") << 30 << QByteArray("minSpinBox") << 0 << 30;
        // Ticking min and typing 7 raises maxSpinBox's minimum to 7, while its maximum stays
        // 99999.
        QTest::newRow("minimum 7 floors the maximum") << QByteArray("min") << 7 << QByteArray("maxSpinBox") << 7 << 99999;
    }

    void boundsFollowMinAndMax()
    {
        QFETCH(QByteArray, ticked);
        QFETCH(int, days);
        QFETCH(QByteArray, bounded);
        QFETCH(int, minimum);
        QFETCH(int, maximum);

        PasswordLifeDialog dialog;
        setAll(dialog, -1, -1, -1, -1, -1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Each name is the row's prefix plus a suffix; for example, max gives maxCheckBox and
        // maxSpinBox.
        auto *check = child<QCheckBox>(dialog, QByteArray(ticked + "CheckBox").constData());
        auto *spin = child<QSpinBox>(dialog, QByteArray(ticked + "SpinBox").constData());
        auto *other = child<QSpinBox>(dialog, bounded.constData());

        clickBox(check);
        QVERIFY(spin->isEnabled());
        spin->setFocus();
        spin->selectAll();
        // No Enter is pressed, so the checks straight after typing rely on the value and the other
        // box's bound following each keystroke.
        QTest::keyClicks(spin, QString::number(days));
        QCOMPARE(spin->value(), days);
        QCOMPARE(other->minimum(), minimum);
        QCOMPARE(other->maximum(), maximum);

        // Unticking lifts the bound again.
        clickBox(check);
        QVERIFY(!spin->isEnabled());
        QCOMPARE(other->minimum(), 0);
        QCOMPARE(other->maximum(), 99999);
    }

    void minimumCannotPassMaximum()
    {
        PasswordLifeDialog dialog;
        setAll(dialog, -1, 30, 10, -1, -1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *minSpin = child<QSpinBox>(dialog, "minSpinBox");
        auto *maxSpin = child<QSpinBox>(dialog, "maxSpinBox");
        minSpin->setFocus();
        // Forty steps up from 10 would reach 50, but the minimum stops at the maximum's 30.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(minSpin, Qt::Key_Up);
        }
        QCOMPARE(dialog.minDays(), qint64(30));
        maxSpin->setFocus();
        // Forty steps down from 30 would reach -10, but the maximum stops at 30 because its own
        // minimum now follows the min box.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(maxSpin, Qt::Key_Down);
        }
        QCOMPARE(dialog.maxDays(), qint64(30));
        QCOMPARE(maxSpin->minimum(), 30);
    }

    void expiryEpoch()
    {
        PasswordLifeDialog dialog;
        // 0 is a real date, the epoch itself, not the not-set -1, so it ticks the expiry box.
        setAll(dialog, 0, -1, -1, -1, -1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *dateEdit = child<QDateEdit>(dialog, "expireAccountDateEdit");
        QVERIFY(child<QCheckBox>(dialog, "expireAccountCheckBox")->isChecked());
        QVERIFY(dateEdit->isEnabled());
        // The date edit shows day, month and year separated by dots, and its earliest selectable
        // date is the epoch.
        QCOMPARE(dateEdit->text(), QStringLiteral("01.01.1970"));
        QCOMPARE(dateEdit->minimumDate(), epoch);
        QCOMPARE(dialog.expireDate(), qint64(0));
    }

    // Before the epoch a day count turns negative, which reads as "never
    // expires": no way of choosing a date may get there.
    void noDateBeforeEpoch_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("typed");

        // End puts the cursor in the year section of the text; three Down steps from 1971 would
        // reach 1968.
        QTest::newRow("year down") << QDate(1971, 6, 1) << QList<int>{Qt::Key_End, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << QString();
        // PageDown steps ten units at once, so from 1975 the year would drop to 1965.
        QTest::newRow("ten years down") << QDate(1975, 5, 5) << QList<int>{Qt::Key_End, Qt::Key_PageDown} << QString();
        // Typed rows replace the whole text; 31.12.1969 is one day before the epoch.
        QTest::newRow("typed 1969") << QDate(2000, 1, 1) << QList<int>{} << QStringLiteral("31.12.1969");
        QTest::newRow("typed 1900") << QDate(2000, 1, 1) << QList<int>{} << QStringLiteral("01.01.1900");
    }

    void noDateBeforeEpoch()
    {
        QFETCH(QDate, start);
        QFETCH(QList<int>, keys);
        QFETCH(QString, typed);

        PasswordLifeDialog dialog;
        // The start date becomes a day count; for example, 1971-06-01 gives 365 + 151 = 516.
        setAll(dialog, epoch.daysTo(start), -1, -1, -1, -1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *dateEdit = child<QDateEdit>(dialog, "expireAccountDateEdit");
        dateEdit->setFocus();
        for (int key : keys) {
            QTest::keyClick(dateEdit, Qt::Key(key));
        }
        if (!typed.isEmpty()) {
            dateEdit->selectAll();
            QTest::keyClicks(dateEdit, typed);
            QTest::keyClick(dateEdit, Qt::Key_Enter);
        }
        // Leaving the field settles whatever was typed.
        child<QSpinBox>(dialog, "warningSpinBox")->setFocus();
        QVERIFY2(dateEdit->date() >= epoch, qPrintable(dateEdit->date().toString(Qt::ISODate)));
        accept(dialog);
        QVERIFY(dialog.expireDate() >= 0);
    }

    void expiryTickedByHand()
    {
        PasswordLifeDialog dialog;
        setAll(dialog, -1, -1, -1, -1, -1);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Ticking the box without touching the date keeps the preset today, so the expected value
        // is the day count from the epoch to today.
        clickBox(child<QCheckBox>(dialog, "expireAccountCheckBox"));
        QVERIFY(child<QDateEdit>(dialog, "expireAccountDateEdit")->isEnabled());
        accept(dialog);
        QCOMPARE(dialog.expireDate(), epoch.daysTo(QDate::currentDate()));
    }
};

QTEST_MAIN(PasswordLifeDialogTest)

#include "passwordlifedialogtest.moc"
