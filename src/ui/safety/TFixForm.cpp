/*
 * Builds the maintenance dialog: four buttons in a 2x2 grid, each running one repair or the data
 * check. Each button's handler passes its work to runCommand as a lambda. When runCommand returns
 * false, nothing is shown. Otherwise the handler formats the returned changes or findings into
 * lines and replaces the result box with them. The three repairs also show the done notice; the
 * check shows only its findings.
 */
#include "ui/safety/TFixForm.h"

#include "core/Numbers.h"
#include "core/ProgramHome.h"
#include "core/Session.h"
#include "safety/DataCheck.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/DoneNotice.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrix::ui {

using namespace tavrix::safety;

TFixForm::TFixForm(Session& session, QWidget* parent) : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TFixForm"));
    setWindowTitle(tr("صيانة"));
    setLayoutDirection(Qt::RightToLeft);
    auto* update = makeButton(this, QStringLiteral("Button3"), tr("تحديث قاعدة البيانات"));
    auto* numbers = makeButton(this, QStringLiteral("Button9"), tr("مطابقة ارقام الفواتير"));
    auto* stock = makeButton(this, QStringLiteral("ButtonStock"), tr("إعادة احتساب أرصدة المخزون"));
    auto* check = makeButton(this, QStringLiteral("ButtonCheck"), tr("فحص البيانات"));
    connect(update, &QPushButton::clicked, this, &TFixForm::updateDatabase);
    connect(numbers, &QPushButton::clicked, this, &TFixForm::matchNumbers);
    connect(stock, &QPushButton::clicked, this, &TFixForm::recountStock);
    connect(check, &QPushButton::clicked, this, &TFixForm::checkData);
    auto* buttons = new QGridLayout;
    buttons->addWidget(update, 0, 0);
    buttons->addWidget(numbers, 0, 1);
    buttons->addWidget(stock, 1, 0);
    buttons->addWidget(check, 1, 1);
    m_result = new QPlainTextEdit(this);
    m_result->setObjectName(QStringLiteral("Result"));
    m_result->setReadOnly(true);
    m_result->setMinimumSize(560, 220);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_result);
}

// Gives the current text of the result box.
QString TFixForm::resultText() const { return m_result->toPlainText(); }

// Each call replaces the previous result instead of appending to it.
void TFixForm::showLines(const QStringList& lines) { m_result->setPlainText(lines.join(u'\n')); }

void TFixForm::updateDatabase() {
    SchemaRepair r;
    if (!runCommand(this, [&] { r = repairSchema(*m_session.db, bootScriptPath()); })) return;
    // Reports the schema version reached and the version it started from.
    showLines({tr("اصدار بنية قاعدة البيانات: %1 (كان %2)").arg(r.toVersion).arg(r.fromVersion)});
    DoneNotice::show(this);
}

void TFixForm::matchNumbers() {
    QList<NumberChange> changes;
    if (!runCommand(this, [&] { changes = repairNumbers(*m_session.db); })) return;
    // The first line gives the number of changed documents, followed by one line per document
    // showing its new number before its old number.
    QStringList lines{tr("عدد المستندات التي تغير رقمها: %1").arg(changes.size())};
    for (const NumberChange& c : changes)
        lines << tr("%1: %2 ← %3").arg(c.guid.text(), c.newNumber, c.oldNumber);
    showLines(lines);
    DoneNotice::show(this);
}

void TFixForm::recountStock() {
    QList<BalanceChange> changes;
    if (!runCommand(this, [&] { changes = repairStock(*m_session.db); })) return;
    // The first line gives the number of changed balances, followed by one line per material and
    // depot pair showing the new amount before the old one.
    QStringList lines{tr("عدد ارصدة المخزون التي تغيرت: %1").arg(changes.size())};
    for (const BalanceChange& c : changes)
        lines << tr("مادة %1 مستودع %2: %3 ← %4")
                     .arg(c.material.text(), c.depot.text(), formatNumber(c.newAmount), formatNumber(c.oldAmount));
    showLines(lines);
    DoneNotice::show(this);
}

void TFixForm::checkData() {
    QList<CheckFinding> findings;
    if (!runCommand(this, [&] { findings = safety::checkData(*m_session.db); })) return;
    QStringList lines;
    // Each finding yields one line: "سليم" when its rule holds, otherwise the count of failures
    // and one example.
    for (const CheckFinding& f : findings)
        lines << (f.ok ? tr("%1: سليم").arg(f.invariant)
                       : tr("%1: %2 خطأ، مثال: %3").arg(f.invariant).arg(f.count).arg(f.example));
    // No done notice follows the check, so the findings in the box are the only report.
    showLines(lines);
}

}  // namespace tavrix::ui
