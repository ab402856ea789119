// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "formrows.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace
{
// A form of four rows whose fields are layouts, like the page's: a value
// label and a button, one of them inside a nested layout.
struct Form {
    QWidget window;
    QFormLayout *layout = new QFormLayout(&window);
    QList<QLabel *> labels;
    QList<QLayout *> fields;
    QList<QList<QWidget *>> fieldWidgets;

    Form()
    {
        for (int row = 0; row < 4; ++row) {
            auto *label = new QLabel(QStringLiteral("Row %1:").arg(row), &window);
            auto *field = new QHBoxLayout;
            auto *value = new QLabel(QStringLiteral("value %1").arg(row), &window);
            auto *inner = new QHBoxLayout;
            auto *button = new QPushButton(QStringLiteral("..."), &window);
            field->addWidget(value);
            inner->addWidget(button);
            field->addLayout(inner);
            layout->addRow(label, field);
            labels << label;
            fields << field;
            fieldWidgets << QList<QWidget *>{value, button};
        }
    }

    QStringList rowTexts() const
    {
        QStringList texts;
        for (int row = 0; row < layout->rowCount(); ++row) {
            auto *label = qobject_cast<QLabel *>(layout->itemAt(row, QFormLayout::LabelRole)->widget());
            texts << (label ? label->text() : QString());
        }
        return texts;
    }
};
}

class FormRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The page takes rows out and puts them back both before it is first
    // shown and while it is on screen.
    void hideAndShow_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("never shown") << false;
        QTest::newRow("shown") << true;
    }

    void hideAndShow()
    {
        QFETCH(bool, shown);
        Form form;
        if (shown) {
            form.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form.window));
        }
        const QStringList all = form.rowTexts();

        // Putting back a row that is in changes nothing.
        showFormRow(form.layout, form.labels[1], form.fields[1], 1);
        QCOMPARE(form.rowTexts(), all);

        hideFormRow(form.layout, form.fields[1]);
        hideFormRow(form.layout, form.fields[2]);
        QCOMPARE(form.rowTexts(), (QStringList{all[0], all[3]}));
        for (int row : {1, 2}) {
            QVERIFY(form.labels[row]->isHidden());
            for (QWidget *widget : form.fieldWidgets[row]) {
                QVERIFY(widget->isHidden());
            }
        }
        QVERIFY(!form.fieldWidgets[0].last()->isHidden());

        // Taking out a row that is out changes nothing.
        hideFormRow(form.layout, form.fields[1]);
        QCOMPARE(form.rowTexts(), (QStringList{all[0], all[3]}));

        showFormRow(form.layout, form.labels[1], form.fields[1], 1);
        showFormRow(form.layout, form.labels[2], form.fields[2], 2);
        showFormRow(form.layout, form.labels[2], form.fields[2], 2);
        QCOMPARE(form.rowTexts(), all);
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(form.layout->labelForField(form.fields[row]), form.labels[row]);
            QVERIFY(!form.labels[row]->isHidden());
            for (QWidget *widget : form.fieldWidgets[row]) {
                QVERIFY(!widget->isHidden());
                QCOMPARE(widget->isVisible(), shown);
            }
        }

        // A row that is out again comes back where it is asked to.
        hideFormRow(form.layout, form.fields[3]);
        showFormRow(form.layout, form.labels[3], form.fields[3], 0);
        QCOMPARE(form.rowTexts(), (QStringList{all[3], all[0], all[1], all[2]}));
    }

    void unknownField()
    {
        Form form;
        QHBoxLayout stray;
        hideFormRow(form.layout, &stray);
        hideFormRow(form.layout, nullptr);
        QCOMPARE(form.layout->rowCount(), 4);
    }

    // A row left out when the page goes away goes with it, widgets and field.
    void rowOutAtDestruction()
    {
        auto *form = new Form;
        QPointer<QLayout> field = form->fields[2];
        QPointer<QLabel> label = form->labels[2];
        hideFormRow(form->layout, field);
        QVERIFY(field);
        delete form;
        QVERIFY(!field);
        QVERIFY(!label);
    }
};

QTEST_MAIN(FormRowsTest)

#include "formrowstest.moc"
