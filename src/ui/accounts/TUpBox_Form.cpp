/*
 * Shows the cash box balance and records a manual increase or decrease. Two radio buttons choose
 * which of two amount edits is active. save() reads the active edit and passes the direction, the
 * amount text, the date, the notes and the session user to CashBox::adjust. After a successful
 * save, reset() clears the entries and reads the balance again.
 */
#include "ui/accounts/TUpBox_Form.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "accounts/CashBox.h"
#include "core/InputLimits.h"
#include "core/Numbers.h"
#include "core/Session.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/DateEdit.h"
#include "ui/widgets/DoneNotice.h"
#include "ui/widgets/MessageBox.h"

namespace tavrix::ui {

TUpBox_Form::TUpBox_Form(Session& session, const WindowModes&, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TUpBox_Form"));
    setWindowTitle(tr("زيادة / انقاص الصندوق"));
    setLayoutDirection(Qt::RightToLeft);
    resize(460, 260);

    auto* caption = new QLabel(tr("المبالغ المتواجدة في الصندوق"), this);
    m_amount = new QLabel(QStringLiteral("0"), this);
    m_amount->setObjectName(QStringLiteral("LAmount"));
    m_amount->setLayoutDirection(Qt::LeftToRight);
    m_amount->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The caption and the balance are both shown bold, at 1.2 times the font size, in red.
    for (QLabel* l : {caption, m_amount}) {
        QFont f = l->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.2);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: red"));
    }

    m_increase = new QRadioButton(tr("زيادة الصندوق"), this);
    m_increase->setObjectName(QStringLiteral("R1"));
    m_decrease = new QRadioButton(tr("انقاص الصندوق"), this);
    m_decrease->setObjectName(QStringLiteral("R2"));
    m_inc = makeNumberEdit(this, QStringLiteral("Inc"));
    m_dec = makeNumberEdit(this, QStringLiteral("Dec"));
    m_date = makeDateEdit(this, QStringLiteral("TDate"));
    m_notes = makeTextEdit(this, QStringLiteral("Notes"));
    m_notes->setMaxLength(int(limits::kMaxNotesLength));

    auto* grid = new QGridLayout;
    grid->addWidget(caption, 0, 0, 1, 2);
    grid->addWidget(m_amount, 0, 2, 1, 2);
    grid->addWidget(m_increase, 1, 0);
    grid->addWidget(m_inc, 1, 1);
    grid->addWidget(m_decrease, 1, 2);
    grid->addWidget(m_dec, 1, 3);
    grid->addWidget(new QLabel(tr("التاريخ"), this), 2, 0);
    grid->addWidget(m_date, 2, 1);
    grid->addWidget(new QLabel(tr("ملاحظات"), this), 3, 0);
    grid->addWidget(m_notes, 3, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* saveButton = makeButton(this, QStringLiteral("TeButton1"), tr("حفظ"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(makeCardFoot(this, {saveButton}, QStringLiteral("TeButton2")));

    // Only the increase button's toggle is connected. Both radios share this dialog as parent and
    // are auto-exclusive, so ticking decrease unticks increase and this runs with false.
    connect(m_increase, &QRadioButton::toggled, this, [this](bool on) {
        m_inc->setEnabled(on);
        m_dec->setEnabled(!on);
    });
    connect(saveButton, &QPushButton::clicked, this, &TUpBox_Form::save);
    reset();
}

void TUpBox_Form::reset() {
    // "0" is shown before the query, so a failed balance read leaves 0 rather than an older
    // balance.
    m_amount->setText(QStringLiteral("0"));
    m_inc->setText(QStringLiteral("0"));
    m_dec->setText(QStringLiteral("0"));
    m_increase->setChecked(true);
    // The enabled states are also set directly, because setChecked(true) on an already ticked
    // button emits no toggled signal.
    m_inc->setEnabled(true);
    m_dec->setEnabled(false);
    m_date->setDate(QDate::currentDate());
    m_notes->clear();
    runCommand(this, [this] {
        // The balance is read as of today, not as of the date chosen in m_date.
        m_amount->setText(formatNumber(CashBox(*m_session.db).balance(QDate::currentDate())));
    });
}

bool TUpBox_Form::save() {
    const bool increase = m_increase->isChecked();
    // Only the active edit is read; whatever the other one holds is ignored.
    const QString amount = (increase ? m_inc : m_dec)->text();
    // A blank amount stops here, before any database call. "0" is not blank and goes on to adjust.
    if (amount.trimmed().isEmpty()) {
        MessageBox::show(this, cashbox_messages::amountMissing(), MessageKind::Confirmation,
                         MessageButton::Ok | MessageButton::No);
        return false;
    }
    const User user = m_session.user.value_or(User{});
    const bool saved = runCommand(this, [&] {
        CashBox(*m_session.db)
            .adjust(increase ? CashAdjustment::Increase : CashAdjustment::Decrease, amount,
                    m_date->date(), m_notes->text(), user);
    });
    // After a failure the entries are kept, so the user can correct them and save again.
    if (!saved) return false;
    DoneNotice::show(this);
    reset();
    return true;
}

}  // namespace tavrix::ui
