/*
 * A settings window that edits one stored value, the number of days from receipt to the promised
 * delivery. The field is filled from the workshop settings when the window is built. The save
 * button and Enter in the field both call save(), which writes the text back and shows the done
 * notice only when the write succeeded.
 */
#include "ui/maintenance/TOptionCon_Form.h"

#include "core/Session.h"
#include "maintenance/WorkshopSettings.h"
#include "ui/catalogue/CardParts.h"
#include "ui/widgets/DoneNotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrix::ui {

TOptionCon_Form::TOptionCon_Form(Session& session, QWidget* parent) : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("TOptionCon_Form"));
    setWindowTitle(tr("اعدادات"));
    setLayoutDirection(Qt::RightToLeft);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("TePageControl1"));
    auto* general = new QWidget(tabs);
    general->setObjectName(QStringLiteral("TabSheet1"));
    tabs->addTab(general, tr("اعدادات عامة"));
    auto* row = new QHBoxLayout;
    m_days = new QLineEdit(general);
    m_days->setObjectName(QStringLiteral("TEndDate"));
    m_days->setLayoutDirection(Qt::LeftToRight);
    m_days->setMaximumWidth(90);
    // Digits only (Backspace and Enter work as ever).
    m_days->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_days));
    row->addWidget(new QLabel(tr("موعد التسليم الافتراضي بعد "), general));
    row->addWidget(m_days);
    row->addWidget(new QLabel(tr("ايام"), general));
    row->addStretch();
    auto* page = new QVBoxLayout(general);
    page->addLayout(row);
    page->addStretch();

    QPushButton* saveButton = makeButton(this, QStringLiteral("TeButton2"), tr("حفظ"));
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    // Enter in the days field saves just as the button does.
    connect(m_days, &QLineEdit::returnPressed, this, [this] { save(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(makeCardFoot(this, {saveButton}, QStringLiteral("TeButton1")));
    resize(460, 200);
    // If reading the setting fails, runCommand reports it and the field stays empty.
    runCommand(this, [&] { m_days->setText(QString::number(workshop_settings::deliveryDays(*m_session.db))); });
}

bool TOptionCon_Form::save() {
    // The text is passed on as typed. The validator allows digits only, but an empty field also
    // passes it, so the settings code sees the raw string.
    if (!runCommand(this, [&] { workshop_settings::setDeliveryDays(*m_session.db, m_days->text()); })) return false;
    DoneNotice::show(this);
    return true;
}

}  // namespace tavrix::ui
